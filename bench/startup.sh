#!/usr/bin/env bash
# Start to the first shown frame in a window, under xvfb-run: the median of RUNS launches of the
# arena, each step of the start-up apart (the dump's "startup" field), with the texture bytes and
# the resident memory after that frame.
#   bash bench/startup.sh [BINARY] [RUNS]      defaults: build/release/vantorel, 9
set -euo pipefail
bin=${1:-build/release/vantorel}
runs=${2:-9}
command -v xvfb-run >/dev/null || { echo "startup.sh: needs xvfb-run (apt-get install xvfb)" >&2; exit 2; }
command -v jq >/dev/null || { echo "startup.sh: needs jq" >&2; exit 2; }
[ -x "$bin" ] || { echo "startup.sh: no binary '$bin' (make release)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for i in $(seq 1 "$runs"); do
  xvfb-run -a "$bin" --scene arena --frames 1 --data-dir "$tmp/data" --dump-state "$tmp/run$i.json" >/dev/null 2>&1 ||
    { echo "startup.sh: run $i failed" >&2; exit 1; }
  jq -e '.startup.shown' "$tmp/run$i.json" >/dev/null || { echo "startup.sh: run $i shows no frame" >&2; exit 1; }
done
# One line per figure: median, then min and max.
jq -rs '
  def med: sort | .[(length - 1) / 2 | floor];
  def row(name; xs): "\(name)\t\(xs | med | round)\t\(xs | min | round)\t\(xs | max | round)";
  "figure\tmedian\tmin\tmax",
  row("start to first frame (ms)"; map(.startup.totalMs)),
  ((map(.startup.steps | keys[]) | unique)[] as $k | row("  \($k) (ms)"; map(.startup.steps[$k] // 0))),
  row("texture (MB)"; map((.render.textureBytes // 0) / 1e6)),
  row("resident (MB)"; map(.memory.residentBytes / 1e6)),
  row("peak resident (MB)"; map(.memory.peakResidentBytes / 1e6))
' "$tmp"/run*.json | column -t -s $'\t'
