#!/usr/bin/env bash
# Regenerates the tutorial's shots of docs/screenshots: three phases of the tutorial played by
# tutorial-flow.txt from the title screen, each with its instruction card over the fight: the
# attack on the soul, the shield raised against the wolf, the perfect dash through the skeleton.
# FRAME:FILE arguments take other shots of the same run instead.
source "$(dirname "$0")/common.sh"
shots=()
for s in "$@"; do shots+=(--screenshot "$s"); done
if [ ${#shots[@]} -eq 0 ]; then
  shots=(--screenshot 806:"$out/tutorial-attack.png" --screenshot 2916:"$out/tutorial-shield.png"
         --screenshot 7187:"$out/tutorial-perfect-dash.png")
fi
last=7200
for s in "${shots[@]}"; do [[ $s =~ ^([0-9]+): ]] && [ "${BASH_REMATCH[1]}" -ge "$last" ] && last=$((BASH_REMATCH[1] + 1)); done
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --dt 0.016666667 --log-level error --data-dir "$data/d" \
  --frames "$last" --input "$here/tutorial-flow.txt" --events "$data/ev.jsonl" "${shots[@]}"
# The shots are only worth keeping if the windowed run played the same tutorial.
grep -o '"kind":"tutorialState","phase":"[A-Za-z]*","state":"Finish"' "$data/ev.jsonl" | sort -u | wc -l | grep -qx 7 ||
  { echo "the windowed run did not play the tutorial as the timeline expects" >&2; grep tutorialState "$data/ev.jsonl" >&2; exit 1; }
