#!/usr/bin/env bash
# Runs the whole test suite of one build folder. Display tests get a virtual X server.
set -euo pipefail
dir=$1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cmd=(ctest --test-dir "$dir" --output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${cmd[@]}"
else
  "${cmd[@]}"
fi
