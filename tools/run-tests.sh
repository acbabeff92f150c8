#!/usr/bin/env bash
# Runs the whole test suite of one build folder. Display tests get a virtual X server.
set -euo pipefail
dir=$1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Mesa's software rasteriser threads can still hold frame data at exit, which leak checks report.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Mesa's shader-cache thread may still be exiting when the leak check stops the world, which
# crashes the checker under load; tests gain nothing from the cache.
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
# A folder without tests (not built, or misconfigured) is an error, not a pass.
cmd=(ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${cmd[@]}"
else
  "${cmd[@]}"
fi
