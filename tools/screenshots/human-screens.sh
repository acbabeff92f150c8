#!/usr/bin/env bash
# Regenerates the shield boss's shots of docs/screenshots in the training ground (seed 2, the boss
# placed at 2 beside the knight): the glint of its first wind-up, the overhead chop of its combo,
# the stun two parried blows in a row bring it to, and its parry of the knight's swing and the bash.
source "$(dirname "$0")/common.sh"
run() { rm -rf "$data/d"; shoot --seed 2 \
  --scene training --spawn Human:2 --data-dir "$data/d" "$@"; }
# Behind its shield the knight watches the combo: the first swing starts at frame 54 and its glint
# swells half a second in; the second, the overhead chop, starts at 129 and strikes at 174.
printf '10 press shield\n' > "$data/guard.txt"
run --frames 180 --input "$data/guard.txt" --screenshot 84:"$out/boss-human-telegraph.png" --screenshot 176:"$out/boss-human-combo.png"
# The shield raised 8 frames before each of the first two blows parries both (frames 99 and 195):
# the second breaks its poise and it kneels for 3 s.
printf '91 press shield\n130 release shield\n187 press shield\n' > "$data/parry.txt"
run --frames 250 --input "$data/parry.txt" --screenshot 240:"$out/boss-human-stunned.png"
# Kneeling, it rises behind its shield at frame 392; the knight, walked up during the stun, swings
# into the raising shield and is parried at 403: the flare, then the bash's slam 0.65 s on.
printf '91 press shield\n130 release shield\n187 press shield\n226 release shield\n235 stick 1\n263 stick 0\n391 press attack\n' > "$data/bash.txt"
run --frames 450 --input "$data/bash.txt" --screenshot 405:"$out/boss-human-parry.png" --screenshot 443:"$out/boss-human-bash.png"
