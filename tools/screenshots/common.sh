# Sourced by the screenshot scripts: where the game and the shots live, a scratch folder removed
# on exit, and `shoot`, the game in a virtual 1280x720 screen stepping a fixed 1/60 s a frame (so a
# windowed run matches its headless replays frame for frame).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
root=$(cd "$here/../.." && pwd)
game="$root/build/release/vantorel"
out="$root/docs/screenshots"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shoot() { xvfb-run -a -s "-screen 0 1280x720x24" "$game" --dt 0.016667 --log-level error "$@"; }
