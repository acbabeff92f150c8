#!/usr/bin/env bash
# Regenerates the run screenshots of docs/screenshots: title with records, settings, a fight with
# a parry tip, a kill's score tips, the pause menu, the revive offer and the end panel. The bot
# plays seed 11; the frames below are where those moments fall in that run (check the events file
# and move them if tuning changes the run).
source "$(dirname "$0")/common.sh"
run() { shoot --seed 11 "$@"; }
run --bot --frames 2870 --data-dir "$data" --input "$here/run-flow.txt" --events "$data/events.jsonl" \
  --screenshot 175:"$out/run-settings.png" --screenshot 972:"$out/run-hud-parry.png" \
  --screenshot 1296:"$out/run-hud-kill-tips.png" --screenshot 1545:"$out/run-pause-menu.png" \
  --screenshot 2734:"$out/run-revive-dialog.png" --screenshot 2845:"$out/run-end-panel.png"
# A second launch on the same data: the title with the records of that run.
run --frames 125 --data-dir "$data" --screenshot 120:"$out/run-start-records.png"
# A desktop with no account: the login screen (the first launch's permission note closed).
login=$(mktemp -d)
trap 'rm -rf "$data" "$login"' EXIT
echo '{"loggedIn": false}' > "$login/platform.json"
echo '20 key escape' > "$login/input.txt"
run --frames 105 --data-dir "$login" --settings "$login/platform.json" --input "$login/input.txt" \
  --screenshot 100:"$out/run-login.png"
