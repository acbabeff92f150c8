#!/usr/bin/env bash
# Regenerates docs/screenshots/layout-editor-mid-drag.png: the layout editor of the on-screen
# controls, opened from the title's settings on a first launch (the permission note closed),
# the controls grown to 1.2 and the stick already moved, caught while the attack button is
# being dragged (the finger is down from frame 111 to 118; the shot is after frame 114).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game="$root/build/release/vantorel"
out="$root/docs/screenshots"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cat > "$data/input.txt" <<'SCRIPT'
20 click DialogPanel.btn_sure_one
40 click StartPanel.btn_gameSetting
60 click SettingPanel.btn_uiSetting
80 slider VirtualSettingPanel.sld_scale 12
90 drag VirtualSettingPanel.img_vj 520 420
110 drag VirtualSettingPanel.img_atk 1400 640
SCRIPT
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --seed 11 --dt 0.016667 --log-level error --data-dir "$data/d" \
  --frames 120 --input "$data/input.txt" --screenshot 114:"$out/layout-editor-mid-drag.png"
