#!/usr/bin/env bash
# The busy fight of bench/busy-fight.txt (20 mixed enemies around the swinging knight) at
# 1920x1080, at the frames the draw-call scenario checks: 30 (the focus blur and the colour split
# on) and 90 (the swing landing, fighters flashing, sparks). Writes
# docs/screenshots/busy-fight-<frame>-after.png from build/release; with BEFORE=/path/to/an/older/
# vantorel also busy-fight-<frame>-before.png from that binary, and says how many pixels differ.
source "$(dirname "$0")/common.sh"
frames=(30 90)

# shoot_fight BINARY LABEL: one launch at 1920x1080, a shot at each frame.
shoot_fight() {
  local shots=()
  for f in "${frames[@]}"; do shots+=(--screenshot "$f:$out/busy-fight-$f-$2.png"); done
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" "$1" --scene training --seed 1 --dt 0.016667 \
    --log-level error --window 1920x1080 --frames "${frames[-1]}" --data-dir "$data/$2" \
    --input "$root/bench/busy-fight.txt" "${shots[@]}"
}
shoot_fight "$game" after
if [ -n "${BEFORE:-}" ]; then
  shoot_fight "$BEFORE" before
  for f in "${frames[@]}"; do python3 "$here/pngdiff.py" "$out/busy-fight-$f-before.png" "$out/busy-fight-$f-after.png"; done
fi
