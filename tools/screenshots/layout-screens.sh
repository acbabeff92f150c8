#!/usr/bin/env bash
# Regenerates docs/screenshots/layout-editor-mid-drag.png: the layout editor of the on-screen
# controls, opened from the title's settings on a first launch (the permission note closed),
# the controls grown to 1.2 and the stick already moved, caught while the attack button is
# being dragged (the finger is down from frame 111 to 118; the shot is after frame 114).
source "$(dirname "$0")/common.sh"
cat > "$data/input.txt" <<'SCRIPT'
20 click DialogPanel.btn_sure_one
40 click StartPanel.btn_gameSetting
60 click SettingPanel.btn_uiSetting
80 slider VirtualSettingPanel.sld_scale 12
90 drag VirtualSettingPanel.img_vj 520 420
110 drag VirtualSettingPanel.img_atk 1400 640
SCRIPT
shoot --seed 11 --data-dir "$data/d" \
  --frames 120 --input "$data/input.txt" --screenshot 114:"$out/layout-editor-mid-drag.png"
