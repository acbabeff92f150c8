#!/usr/bin/env bash
# Draw calls of a busy frame in a 1920x1080 window under xvfb-run, from the dump's
# `render.drawCalls`: the fight of bench/busy-fight.txt (20 mixed enemies around the swinging
# knight, every 30th frame of 600) and an arena fought by the bot (every 60th frame of FRAMES).
# Each frame's picture depends only on the seed and the fixed --dt, so the figures repeat exactly.
#   bash bench/drawcalls.sh [BINARY] [FRAMES]      defaults: build/release/vantorel, 2400
set -euo pipefail
bin=${1:-build/release/vantorel}
frames=${2:-2400}
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null || { echo "drawcalls.sh: needs xvfb-run (apt-get install xvfb)" >&2; exit 2; }
command -v jq >/dev/null || { echo "drawcalls.sh: needs jq" >&2; exit 2; }
[ -x "$bin" ] || { echo "drawcalls.sh: no binary '$bin' (make release)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# run NAME EVERY LAST ARGS...: dumps every EVERY frames up to LAST into $tmp/NAME.
run() {
  local name=$1 every=$2 last=$3
  shift 3
  local dumps=()
  for f in $(seq "$every" "$every" "$last"); do dumps+=(--dump-at "$f:$tmp/$name/$f.json"); done
  mkdir -p "$tmp/$name"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" --window 1920x1080 --dt 0.016667 --frames "$last" \
    --data-dir "$tmp/$name/data" --log-level error "${dumps[@]}" "$@" >"$tmp/$name/log" 2>&1 ||
    { echo "drawcalls.sh: the $name run failed:" >&2; cat "$tmp/$name/log" >&2; exit 1; }
}
run busy 30 600 --scene training --seed 1 --input "$here/busy-fight.txt"
run arena 60 "$frames" --scene arena --seed 1 --bot

# One line per run: median, min and max of the draw calls, and the sprites drawn at most.
summary() {
  jq -rs --arg name "$1" '
    def med: sort | .[(length - 1) / 2 | floor];
    map(.render) as $r
    | "\($name)\t\($r | map(.drawCalls) | med)\t\($r | map(.drawCalls) | min)\t\($r | map(.drawCalls) | max)\t\($r | map(.sprites) | max)\t\($r | length)"
  ' "$tmp/$2"/*.json
}
{
  printf 'run\tmedian\tmin\tmax\tsprites (max)\tframes\n'
  summary "20 mixed enemies" busy
  summary "arena, bot" arena
} | column -t -s $'\t'
