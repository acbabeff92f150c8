#!/usr/bin/env bash
# Regenerates the minotaur's and the boss kill's shots of docs/screenshots in the training
# ground: its telegraph (horns lowered, the bar swept up under the phase), mid-combo (the
# sweep's rip), stunned after the knight broke its poise, and the grey mask of its death.
source "$(dirname "$0")/common.sh"
run() { rm -rf "$data/d"; shoot \
  --scene training --spawn Minoraur:8 --data-dir "$data/d" "$@"; }
# Seed 11: it telegraphs from frame 8 to 182, then swings; step 1's second strike lands at 332.
printf '150 press shield\n' > "$data/guard.txt"
run --seed 11 --frames 345 --input "$data/guard.txt" --screenshot 120:"$out/boss-minotaur-telegraph.png" \
  --screenshot 334:"$out/boss-minotaur-combo.png"
# Seed 1: the knight walks in swinging and breaks its poise at frame 679; a second into the stun
# it is brought to its last blow, which the knight lands at 757.
{ echo "1 stick 1"; for f in $(seq 10 8 679); do echo "$f press attack"; done
  for f in $(seq 60 60 900); do echo "$f heal"; done
  echo "680 stick 0"; echo "740 hp Minoraur 1"; echo "745 press attack"; } > "$data/stun.txt"
run --seed 1 --frames 780 --input "$data/stun.txt" --screenshot 720:"$out/boss-minotaur-stunned.png" \
  --screenshot 775:"$out/boss-kill-mask.png"
