#!/usr/bin/env bash
# Writes the input timeline of a training-ground run in which every enemy and creature kind walks
# up in turn from off-screen to the right, is brought to its last blow and left to the bot, the
# knight healed half-way through each turn: a run that draws every kind's art.
#   bash bench/every-kind-timeline.sh [FRAMES] > FILE      default 6000 frames
set -euo pipefail
frames=${1:-6000}
kinds=(Soul Wolf Skeleton Magican LightningMage Eye Hat Human Minoraur Chick Dragon)
gap=$((frames / (${#kinds[@]} + 1)))
f=30
for k in "${kinds[@]}"; do
  echo "$f spawn $k 24"
  for ((h = f + 2; h < f + gap; h += 30)); do echo "$h hp $k 1"; done
  echo "$((f + gap / 2)) heal"
  f=$((f + gap))
done
