#!/usr/bin/env bash
# Regenerates the eye's and the returned bolt's shots of docs/screenshots in the training ground (seed 11, one eye placed
# at 8; the first-launch notice waits for the title): the gold eye the knight's shield turned,
# and an eye left to grow three times just after it split into two (`heal` keeps the knight up).
source "$(dirname "$0")/common.sh"
run() { rm -rf "$data/d"; shoot --seed 11 \
  --scene training --spawn Eye:8 --data-dir "$data/d" "$@"; }
# The eye's first dash meets the knight at frame 220: the shield raised 8 frames before parries it.
printf '212 press shield\n' > "$data/parry.txt"
run --frames 260 --input "$data/parry.txt" --screenshot 250:"$out/parried-eye.png"
# Growths at about 12, 17 and 23 s; the split's two children are flying by frame 1860.
{ echo '10 press shield'; for f in $(seq 200 200 1800); do echo "$f heal"; done; } > "$data/split.txt"
run --frames 1870 --input "$data/split.txt" --screenshot 1860:"$out/eye-split.png"
# The magican's bolt parried back at it, gold on its way home (the shield raised at frame 45).
rm -rf "$data/d"
printf '45 press shield\n' > "$data/bolt.txt"
shoot --seed 11 --scene training \
  --spawn Magican:8 --data-dir "$data/d" --frames 90 --input "$data/bolt.txt" --screenshot 78:"$out/bolt-returned.png"
