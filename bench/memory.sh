#!/usr/bin/env bash
# Memory of a windowed run under xvfb-run: the peak resident memory, and at the end the texture
# bytes on the GPU, the budget the atlas pages are held to, the pages evicted under it and read
# again, and the longest a frame waited for page reads (the dump's "memory" and "render" fields).
#   bash bench/memory.sh [BINARY] [FRAMES]               the arena fought by the bot (default 3000 frames)
#   bash bench/memory.sh --every-kind [BINARY] [FRAMES]  the training ground where every enemy and
#       creature kind walks up in turn, brought to its last blow, and the bot fells it: a run that
#       has drawn every kind's art (default 6000 frames)
set -euo pipefail
every=0
if [ "${1:-}" = "--every-kind" ]; then every=1; shift; fi
bin=${1:-build/release/vantorel}
frames=${2:-$([ $every = 1 ] && echo 6000 || echo 3000)}
command -v xvfb-run >/dev/null || { echo "memory.sh: needs xvfb-run (apt-get install xvfb)" >&2; exit 2; }
command -v jq >/dev/null || { echo "memory.sh: needs jq" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ $every = 1 ]; then
  bash "$(dirname "$0")/every-kind-timeline.sh" "$frames" > "$tmp/every.txt"
  run=(--scene training --bot 1 --input "$tmp/every.txt")
else
  run=(--scene arena --bot)
fi
xvfb-run -a "$bin" "${run[@]}" --frames "$frames" --dt 0.0166667 --data-dir "$tmp/data" \
  --events "$tmp/events.jsonl" --dump-state "$tmp/end.json" >/dev/null 2>&1 || { echo "memory.sh: the run failed" >&2; exit 1; }
felled=$(jq -r 'select(.kind == "kill" and .enemy != "None") | .enemy' "$tmp/events.jsonl" | sort -u | tr '\n' ' ')
jq -r --arg felled "$felled" '"frames \(.frame)  kills \(.kills // "?")  peak resident \(.memory.peakResidentBytes / 1e6 | round) MB  resident \(.memory.residentBytes / 1e6 | round) MB  textures \(.render.textures) \(.render.textureBytes / 1e6 | round) MB \(if .render.textureBudget then "(peak \(.render.peakTextureBytes / 1e6 | round) MB, budget \(.render.textureBudget / 1e6 | round) MB, \(.render.pagesEvicted) evicted, \(.render.pagesReloaded) read again, longest wait \(.render.longestPageWaitMs | round) ms)" else "" end)  felled: \($felled)"' "$tmp/end.json"
