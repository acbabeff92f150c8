#!/usr/bin/env bash
# Regenerates the texture budget's shots of docs/screenshots at 1920x1080: the training-ground run
# of bench/every-kind-timeline.sh, where each kind comes in after pages of the kinds before it were
# evicted, at the human boss (its four pages, the largest kind) and at the minotaur.
# BEFORE=/path/to/vantorel adds the same shots from a build that keeps every page it drew.
source "$(dirname "$0")/common.sh"
bash "$root/bench/every-kind-timeline.sh" 6000 > "$data/every.txt"
frames=(3538 4100)
names=(human minotaur)
shots() {  # shots BINARY SUFFIX
  local args=()
  for i in "${!frames[@]}"; do args+=(--screenshot "${frames[$i]}:$out/texture-budget-${names[$i]}-$2.png"); done
  rm -rf "$data/d"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$1" --dt 0.016667 --log-level error --window 1920x1080 \
    --scene training --bot 1 --input "$data/every.txt" --data-dir "$data/d" --frames "${frames[-1]}" "${args[@]}"
}
shots "$game" after
if [ -n "${BEFORE:-}" ]; then shots "$BEFORE" before; fi
