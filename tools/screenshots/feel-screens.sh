#!/usr/bin/env bash
# Before-and-after screenshots of the feel and readability work, each at 16:9 (1280x720) and at a
# phone's 20:9 (2400x1080): bodies apart at rest (a crowd of skeletons, a skeleton after a clash),
# the knight's fall with its mask behind the fighters (as authored and with reduced flashes), the
# settings page, the help slides, the review tip, the start flash and a wolf's wind-up straight
# after its spawn. Writes docs/screenshots/<shot>-after-<size>.png from build/release; with
# BEFORE=/path/to/an/older/vantorel also <shot>-before-<size>.png from that binary. The moments
# that depend on the run (the fall) are found in each binary's own events.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot BINARY SIZE NAME ARGS...: one launch under its own virtual screen, fresh data every time.
shoot() {
  local game=$1 size=$2 name=$3
  shift 3
  local data
  data=$(mktemp -d -p "$work")
  xvfb-run -a -s "-screen 0 ${size}x24" "$game" --seed 11 --dt 0.016667 --log-level error --window "$size" \
    --data-dir "$data" "$@"
}


crowd=()
for x in 4 4.2 4.4 4.6 5 6 -4 -4.3 -4.6 -6; do crowd+=(--spawn "Skeleton:$x"); done
printf '20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_gameSetting\n' > "$work/settings.txt"
printf '20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_tips\n' > "$work/help.txt"
printf '20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_tips\n180 click GameTipsPanel.btn_nextSlide\n183 click GameTipsPanel.btn_nextSlide\n186 click GameTipsPanel.btn_nextSlide\n' > "$work/help-parry.txt"
printf '20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_review\n' > "$work/review.txt"
printf '18 press attack\n' > "$work/clash.txt"
run_flow='20 click DialogPanel.btn_sure_one
220 click StartPanel.btn_startGame
260 click DialogPanel.btn_cancel_double'
printf '%s\n' "$run_flow" > "$work/run.txt"
# The same run with reduced flashes switched on from the settings page first.
printf '20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_gameSetting\n150 click SettingPanel.btn_reducedFlash\n190 click SettingPanel.btn_close\n220 click StartPanel.btn_startGame\n260 click DialogPanel.btn_cancel_double\n' > "$work/run-reduced.txt"

# The frame the knight falls in: the first hurt that leaves it no health, from a headless replay.
fall_frame() {
  local game=$1 script=$2 data
  data=$(mktemp -d -p "$work")
  "$game" --headless --seed 11 --dt 0.016667 --log-level error --bot --frames 20000 --data-dir "$data" \
    --input "$script" --events "$data/events.jsonl"
  python3 - "$data/events.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("kind") == "hurt" and e.get("target") == "Knight_Girls" and e.get("hp", 1) <= 0:
        print(e["frame"]); break
PY
}

shots() {  # shots BINARY TAG
  local game=$1 tag=$2 size f
  local fall fallReduced=""
  fall=$(fall_frame "$game" "$work/run.txt")
  if [ "$tag" = after ]; then fallReduced=$(fall_frame "$game" "$work/run-reduced.txt"); fi
  for size in 1280x720 2400x1080; do
    f() { echo "$out/$1-$tag-$size.png"; }
    shoot "$game" "$size" crowd --scene training "${crowd[@]}" --frames 245 --screenshot 240:"$(f separation-crowd)"
    shoot "$game" "$size" clash --scene training --spawn Skeleton:1.6 --input "$work/clash.txt" --frames 105 \
      --screenshot 100:"$(f clash-apart)"
    shoot "$game" "$size" fall --bot --input "$work/run.txt" --frames $((fall + 12)) \
      --screenshot $((fall + 4)):"$(f death-mask)"
    if [ -n "$fallReduced" ]; then
      shoot "$game" "$size" fall --bot --input "$work/run-reduced.txt" --frames $((fallReduced + 12)) \
        --screenshot $((fallReduced + 4)):"$(f death-mask-reduced-flashes)"
    fi
    shoot "$game" "$size" settings --input "$work/settings.txt" --frames 180 --screenshot 175:"$(f settings-page)"
    shoot "$game" "$size" help --input "$work/help.txt" --frames 180 --screenshot 175:"$(f help-page)"
    if [ "$tag" = after ]; then  # the slides are new: nothing to page before
      shoot "$game" "$size" help --input "$work/help-parry.txt" --frames 200 --screenshot 195:"$(f help-page-parry)"
    fi
    shoot "$game" "$size" review --input "$work/review.txt" --frames 150 --screenshot 140:"$(f review-tip)"
    shoot "$game" "$size" flash --input "$work/run.txt" --frames 225 --screenshot 222:"$(f start-flash)"
    shoot "$game" "$size" windup --scene training --spawn Wolf:7 --frames 20 --screenshot 12:"$(f wolf-spawn-windup)"
  done
}

shots "$root/build/release/vantorel" after
if [ -n "${BEFORE:-}" ]; then shots "$BEFORE" before; fi
