#!/usr/bin/env bash
# The engine knows nothing of the game, game code never talks to SDL, GL or Box2D itself, and the
# folders of game/ stand in layers: each includes only its own folder and the layers below it.
set -u
root=$1
passed=0
failed=0
rule() {  # rule NAME STATUS: counts one rule, naming it when it is broken
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "broken: $1"; fi
}

grep -rnE '#include "(game|content)/' "$root/engine"
rule "engine/ includes from game/ or content/" $((1 - $?))
grep -rnE '#include <(SDL|GLES|EGL|box2d)' "$root/game"
rule "game/ includes SDL, GL or Box2D" $((1 - $?))
grep -rnE '\b(SDL_[A-Z][A-Za-z]+|gl[A-Z][a-zA-Z]+|b2[A-Z][a-zA-Z]+)\(' "$root/game"
rule "game/ calls SDL, GL or Box2D functions" $((1 - $?))
grep -rn 'vt::Log::' "$root/game" | grep -v '^[^:]*game/Foundation/MyDebug.h:'
rule "game/ writes the log other than through MyDebug" $((1 - $?))

# The layers of game/, lowest first. A folder may include its own files and those of every folder
# on a lower line. Folders that share a line know nothing of each other, but for the pairs below.
# Whatever flows upward is an event or an interface declared down here, never an include.
layers=(
  "Foundation"              # state machine, generic pool, event bus, loading, small utilities
  "Systems"                 # what characters call on: time, audio, camera, screen effects, Screens
  "Character Services"      # the fighter base; the platform link (login, review, ads)
  "Player Enemies Effects"  # the knight; the enemy kinds; effects that follow a character
  "GameFlow"                # the run: score, kills, revive, records, waves
  "UI"                      # panels, the HUD, the bar over each enemy
  "Boot"                    # starts every manager in order and shows the first panel
)
# Includes between folders of one line that are allowed: the knight reads the kind of what it
# fells (score, boss feedback); no enemy knows the knight beyond CharacterBase.
allowed=" Player>Enemies "

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

bad=0
for dir in "$root"/game/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+x}" ]; then
    echo "game/$folder/ stands on no layer: give it a line in tests/check_layering.sh"
    bad=1
  fi
done
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  from=${file#"$root"/game/}
  from=${from%%/*}
  if [[ $text == *'"../'* ]]; then
    echo "game/${file#"$root"/game/}:$line: an include that climbs out of its folder: name it from the root"
    bad=1
    continue
  fi
  [[ $text =~ \"game/([A-Za-z_]+)/ ]] || continue
  to=${BASH_REMATCH[1]}
  [ "$to" = "$from" ] && continue
  [ -n "${rank[$from]+x}" ] || continue  # reported above
  if [ -z "${rank[$to]+x}" ]; then
    echo "game/${file#"$root"/game/}:$line: includes game/$to/, which is no folder of game/"
    bad=1
  elif [ "${rank[$to]}" -lt "${rank[$from]}" ] || [[ $allowed == *" $from>$to "* ]]; then
    continue
  elif [ "${rank[$to]}" -eq "${rank[$from]}" ]; then
    echo "game/${file#"$root"/game/}:$line: $from includes $to, which stands beside it (${layers[${rank[$from]}]})"
    bad=1
  else
    echo "game/${file#"$root"/game/}:$line: $from includes $to, which stands above it"
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/game" --include='*.h' --include='*.cpp')
rule "game/ folders include only their own layer's folder and lower layers" $bad

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
