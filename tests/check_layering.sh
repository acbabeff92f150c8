#!/usr/bin/env bash
# The engine knows nothing of the game, and game code never talks to SDL, GL or Box2D itself.
set -u
root=$1
bad=0
if grep -rnE '#include "(game|content)/' "$root/engine"; then
  echo "engine/ includes from game/ or content/"; bad=1
fi
if grep -rnE '#include <(SDL|GLES|EGL|box2d)' "$root/game"; then
  echo "game/ calls SDL, GL or Box2D directly"; bad=1
fi
if grep -rnE '\b(SDL_[A-Z][A-Za-z]+|gl[A-Z][a-zA-Z]+|b2[A-Z][a-zA-Z]+)\(' "$root/game"; then
  echo "game/ calls SDL, GL or Box2D functions"; bad=1
fi
[ $bad -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $bad
