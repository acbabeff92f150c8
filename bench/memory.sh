#!/usr/bin/env bash
# Memory of a windowed arena fought by the bot under xvfb-run: the peak resident memory and the
# texture bytes on the GPU at the end (the dump's "memory" and "render" fields).
#   bash bench/memory.sh [BINARY] [FRAMES]      defaults: build/release/vantorel, 3000
set -euo pipefail
bin=${1:-build/release/vantorel}
frames=${2:-3000}
command -v xvfb-run >/dev/null || { echo "memory.sh: needs xvfb-run (apt-get install xvfb)" >&2; exit 2; }
command -v jq >/dev/null || { echo "memory.sh: needs jq" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xvfb-run -a "$bin" --scene arena --bot --frames "$frames" --dt 0.0166667 --data-dir "$tmp/data" \
  --dump-state "$tmp/end.json" >/dev/null 2>&1 || { echo "memory.sh: the run failed" >&2; exit 1; }
jq -r '"frames \(.frame)  kills \(.kills // "?")  peak resident \(.memory.peakResidentBytes / 1e6 | round) MB  resident \(.memory.residentBytes / 1e6 | round) MB  textures \(.render.textures) \(.render.textureBytes / 1e6 | round) MB"' "$tmp/end.json"
