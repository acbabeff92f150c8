#!/usr/bin/env bash
# Regenerates the scenery and crow shots of docs/screenshots:
#   - the parallax arena at two camera positions: the training ground with the knight at the start
#     and after walking to the right wall (the mountains have moved less than the ruins);
#   - crows on the ground and in flight: an arena run (seed 7, nobody at the controls) where the
#     knight falls three times, each revive declined and the run restarted, then walks into the
#     three crows those deaths left.
# The deaths are found by headless replays of the script so far (the run is identical up to there),
# so the shots follow the tuning by themselves.
source "$(dirname "$0")/common.sh"
shot() { rm -rf "$data/d"; shoot --data-dir "$data/d" "$@"; }
headless() { rm -rf "$data/d"; "$game" --headless --dt 0.016667 --log-level error --data-dir "$data/d" "$@"; }

# Parallax: the same frame of the backdrop seen from x 0 and from the right end of the arena.
printf '30 stick 1\n' > "$data/walk.txt"
shot --seed 7 --scene training --frames 400 --input "$data/walk.txt" \
  --screenshot 20:"$out/scenery-parallax-start.png" --screenshot 390:"$out/scenery-parallax-right.png"

# Three deaths, each answered: no revive, restart, no tutorial (asked after the first two only).
: > "$data/crows.txt"
restart=0
for n in 1 2 3; do
  headless --seed 7 --scene arena --frames $((restart + 20000)) --input "$data/crows.txt" --events "$data/probe.jsonl"
  death=$(grep '"kind":"adOrEndGame"' "$data/probe.jsonl" | sed -n "${n}p" | grep -o '"frame":[0-9]*' | cut -d: -f2)
  [ -n "$death" ] || { echo "the knight did not die a ${n}th time" >&2; exit 1; }
  printf '%d click DialogPanel.btn_cancel_double\n%d click EndPanel.btn_restart\n' $((death + 30)) $((death + 90)) >> "$data/crows.txt"
  [ "$n" -eq 3 ] || printf '%d click DialogPanel.btn_cancel_double\n' $((death + 150)) >> "$data/crows.txt"
  restart=$((death + 150))
done
# Then to the right, where the crows stand (no heals: their green flash would hide the knight).
echo "$((restart + 20)) stick 1" >> "$data/crows.txt"
headless --seed 7 --scene arena --frames $((restart + 700)) --input "$data/crows.txt" --events "$data/walk.jsonl"
shout=$(grep '"kind":"crow"' "$data/walk.jsonl" | grep '"state":"Shout"' | head -1 | grep -o '"frame":[0-9]*' | cut -d: -f2)
fly=$(grep '"kind":"crow"' "$data/walk.jsonl" | grep '"state":"Fly"' | tail -1 | grep -o '"frame":[0-9]*' | cut -d: -f2)
[ -n "$shout" ] && [ -n "$fly" ] || { echo "the knight never walked into a crow" >&2; exit 1; }
shot --seed 7 --scene arena --frames $((fly + 80)) --input "$data/crows.txt" \
  --screenshot $((shout - 40)):"$out/crows-on-the-ground.png" --screenshot $((fly + 75)):"$out/crows-in-flight.png"
