#!/usr/bin/env bash
# Regenerates the treasure creatures' and pickups' shots of docs/screenshots in the training ground
# (seed 1, the scenario tests' own runs): a chick and a dragon dropping their pickups under the
# knight's combo, the dragon golden once empty, the five pickups lying on the ground; and the
# creatures' dissolve in the gallery.
source "$(dirname "$0")/common.sh"
run() { rm -rf "$data/d"; shoot --seed 1 \
  --scene training --data-dir "$data/d" "$@"; }
attack() { for f in $(seq "$1" "$2"); do echo "$f press attack"; done; }
# The chick comes from the right; two blows stun it (frame 58), the third drops its pickup (86).
attack 18 240 > "$data/chick.txt"
run --spawn Chick:12 --frames 110 --input "$data/chick.txt" --screenshot 100:"$out/creature-chick-drop.png"
# The dragon, stunned at frame 120, drops at 147 and 178 and then glows golden.
attack 80 400 > "$data/dragon.txt"
run --spawn Dragon:26 --frames 215 --input "$data/dragon.txt" --screenshot 184:"$out/creature-dragon-drop.png" \
  --screenshot 210:"$out/creature-dragon-golden.png"
# The five pickups at rest, out of the knight's reach.
run --spawn ArmorProp:2 --spawn SwordProp:3.5 --spawn MedicineProp:5 --spawn ScoreProp:6.5 --spawn KillProp:8 --frames 70 \
  --screenshot 60:"$out/pickups-on-ground.png"
# A creature dies beyond the arena's walls, out of the camera's reach: the dissolve is shown in the
# gallery, where the chick's and the dragon's restart every two seconds (frame 30: 0.5 s in).
rm -rf "$data/d"
shoot --seed 1 --scene gallery \
  --data-dir "$data/d" --frames 40 --screenshot 30:"$out/gallery-creature-dissolve.png"
