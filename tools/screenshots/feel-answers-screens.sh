#!/usr/bin/env bash
# Before-and-after screenshots of the exchanges that answer, at 16:9 (1280x720) and a phone's 20:9
# (2400x1080): a plain block (the spark and the shake at the shield), the soul's and the wolf's
# wind-up before a charge and the hat's ready star, the after-image of a parry on the knight, two
# parry tips stacked over two stunned skeletons (stars above their bars) and a kill's "+1" beside
# its counter. Writes docs/screenshots/<shot>-after-<size>.png from build/release; each older
# binary given adds <shot>-before-<size>.png for its shots:
#   BEFORE_ANSWERS=<vantorel>    the block, the wind-ups and the HUD shots (a build without those fixes)
#   BEFORE_AFTERIMAGE=<vantorel> the parry's after-image
# Each moment is found in a headless replay of the same binary, so the shots follow its timing.
source "$(dirname "$0")/common.sh"

# shot BINARY SIZE FILE ARGS...: one launch in its own virtual screen, fresh data every time.
shot() {
  local bin=$1 size=$2 file=$3
  shift 3
  xvfb-run -a -s "-screen 0 ${size}x24" "$bin" --seed 11 --dt 0.016667 --log-level error --window "$size" \
    --data-dir "$(mktemp -d -p "$data")" "$@" --screenshot "${at:?}:$file"
}

# frame_of BINARY FILTER ARGS...: the first frame whose event matches FILTER (a Python expression
# over the event `e` and `seen`, the (who, state) pairs entered before it), in a headless replay of ARGS.
frame_of() {
  local bin=$1 filter=$2 dir
  shift 2
  dir=$(mktemp -d -p "$data")
  "$bin" --headless --seed 11 --dt 0.016667 --log-level error --data-dir "$dir" --events "$dir/events.jsonl" "$@"
  python3 - "$dir/events.jsonl" "$filter" <<'PY'
import json, sys
seen = set()
for line in open(sys.argv[1]):
    e = json.loads(line)
    if eval(sys.argv[2]):
        print(e["frame"]); break
    if e.get("kind") == "state":
        seen.add((e.get("who"), e.get("state")))
else:
    sys.exit("no event matches " + sys.argv[2])
PY
}

# Timelines of the training ground for a binary: TAG before closes the permission note that older
# builds opened over the training ground too (it waits for the title since).
timelines() {  # timelines TAG
  local note=""
  [ "$1" = before ] && note='8 click DialogPanel.btn_sure_one\n'
  mkdir -p "$data/$1"
  printf "${note}# nothing\n" > "$data/$1/none.txt"
  printf "${note}5 press shield\n" > "$data/$1/shield.txt"
  printf "${note}25 press shield\n" > "$data/$1/parry.txt"
}
printf '20 click DialogPanel.btn_sure_one\n220 click StartPanel.btn_startGame\n260 click DialogPanel.btn_cancel_double\n' \
  > "$data/run.txt"
run=(--bot --input "$data/run.txt")
# A charge from rest: its kind's first RUN after it has rested.
charge() { echo "e.get('kind')=='state' and e.get('who')=='$1' and e.get('state')=='RUN' and ('$1', 'IDLE') in seen"; }

answers() {  # answers BINARY TAG
  local bin=$1 tag=$2 size at
  local blockAt soulAt wolfAt killAt
  timelines "$tag"
  local in="$data/$tag"
  # The shield is up long before the skeleton's first blow: a block, well past a parry's window.
  local block=(--scene training --spawn Skeleton:4 --input "$in/shield.txt")
  local twoParries=(--scene training --spawn Skeleton:1.6 --spawn Skeleton:2.3 --input "$in/parry.txt")
  local soul=(--scene training --spawn Soul:5 --input "$in/none.txt")
  local wolf=(--scene training --spawn Wolf:6 --input "$in/none.txt")
  blockAt=$(frame_of "$bin" "e.get('kind')=='hit' and e.get('blocked')" "${block[@]}" --frames 200)
  soulAt=$(frame_of "$bin" "$(charge Soul)" "${soul[@]}" --frames 900)
  wolfAt=$(frame_of "$bin" "$(charge Wolf)" "${wolf[@]}" --frames 900)
  killAt=$(frame_of "$bin" "e.get('kind')=='kill'" "${run[@]}" --frames 3000)
  for size in 1280x720 2400x1080; do
    f() { echo "$out/$1-$tag-$size.png"; }
    at=$((blockAt + 2)) shot "$bin" "$size" "$(f plain-block)" "${block[@]}" --frames $((blockAt + 4))
    # A third of a second before the charge: the crouch of the wind-up, or (before) the plain rest.
    at=$((soulAt - 10)) shot "$bin" "$size" "$(f soul-windup)" "${soul[@]}" --frames "$soulAt"
    at=$((wolfAt - 10)) shot "$bin" "$size" "$(f wolf-windup)" "${wolf[@]}" --frames "$wolfAt"
    at=100 shot "$bin" "$size" "$(f hat-ready)" --scene training --spawn Hat:5 --input "$in/none.txt" --frames 104
    at=40 shot "$bin" "$size" "$(f parry-tips-stun)" "${twoParries[@]}" --frames 44
    at=$((killAt + 8)) shot "$bin" "$size" "$(f kill-counter)" "${run[@]}" --frames $((killAt + 10))
  done
}

afterimage() {  # afterimage BINARY TAG
  local bin=$1 tag=$2 size at
  timelines after  # the note already waits for the title in the older build
  for size in 1280x720 2400x1080; do
    at=33 shot "$bin" "$size" "$out/parry-afterimage-$tag-$size.png" --scene training --spawn Skeleton:1.6 --input "$data/after/parry.txt" --frames 36
  done
}

answers "$game" after
afterimage "$game" after
if [ -n "${BEFORE_ANSWERS:-}" ]; then answers "$BEFORE_ANSWERS" before; fi
if [ -n "${BEFORE_AFTERIMAGE:-}" ]; then afterimage "$BEFORE_AFTERIMAGE" before; fi
