#!/usr/bin/env bash
# Takes the pictures of docs/ with the game's own screenshots, under Xvfb when there is no display:
# the main menu (in English and German) and the armoury, level 1 under its how-to-play card and in
# play, a level of each environment a few seconds in with its enemies about, and environment 1's
# boss level with its boss and with a guard in the crosshair. Usage:
#   tools/screenshots.sh [path/to/sector-strike]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/sector-strike}")
docs=$(pwd)/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$game"
fi
export XDG_STATE_HOME=$work

# check_replies FILE: stops the script if a driver step of the picture FILE failed.
check_replies() {
  if grep -q '"ok":false' "$work/replies"; then
    echo "screenshots: a step failed for $1:" >&2
    grep '"ok":false' "$work/replies" >&2
    exit 1
  fi
}

# shot ENV LEVEL SECONDS FILE [OPS]: plays the level from the menu for SECONDS, runs the driver
# lines OPS (to stage the picture) and saves the frame.
shot() {
  local env=$1 level=$2 seconds=$3 file=$4 ops=${5:-} profile=$work/p$1_$2.db
  local page=$(((level - 1) / 18))
  # A player who has given consent, chosen a language and opened every level used here.
  "$game" --headless --drive --profile "$profile" >/dev/null <<'IN'
{"op": "frames", "n": 1}
{"op": "setpref", "key": "IsFirstTime", "int": 1}
{"op": "setpref", "key": "LanguageSelectionT", "int": 1}
{"op": "setpref", "key": "PoolEnvProgress", "int": 12}
{"op": "setpref", "key": "TurrenEnvProgress", "int": 12}
{"op": "setpref", "key": "ForestEnvProgress", "int": 12}
IN
  "$game" --window 1280x720 --dt 0.0166667 --seed 3 --drive --profile "$profile" >"$work/replies" <<IN
{"op": "until", "scene": "MainMenu", "timeout": 15}
{"op": "frames", "n": 30}
{"op": "click", "path": "/MenuCanvas/MMPanel/BtnPlay"}
{"op": "click", "path": "/MenuCanvas/EnvPanel/Env$env"}
{"op": "frames", "n": 2}
{"op": "click", "path": "/MenuCanvas/LevelPanel/Pages/Page$page/Level_$level"}
{"op": "until", "path": "/Player", "active": true, "timeout": 30}
{"op": "wait", "seconds": $seconds}
$ops
{"op": "screenshot", "file": "$docs/$file"}
{"op": "quit"}
IN
  check_replies "$file"
}

# menu_shot FILE [OPS] [LANGUAGE]: the main menu of such a player (in LANGUAGE, 0 English), after the
# driver lines OPS.
menu_shot() {
  local file=$1 ops=${2:-} language=${3:-0} profile=$work/menu_$1.db
  "$game" --headless --drive --profile "$profile" >/dev/null <<IN
{"op": "frames", "n": 1}
{"op": "setpref", "key": "IsFirstTime", "int": 1}
{"op": "setpref", "key": "LanguageSelectionT", "int": 1}
{"op": "setpref", "key": "languageID", "int": $language}
IN
  "$game" --window 1280x720 --dt 0.0166667 --seed 3 --drive --profile "$profile" >"$work/replies" <<IN
{"op": "until", "scene": "MainMenu", "timeout": 15}
{"op": "frames", "n": 60}
$ops
{"op": "screenshot", "file": "$docs/$file"}
{"op": "quit"}
IN
  check_replies "$file"
}

menu_shot menu.png
menu_shot menu_de.png "" 1
# The armoury once its stat bars have filled.
menu_shot armoury.png '{"op": "click", "path": "/MenuCanvas/MMPanel/BtnArmoury"}
{"op": "wait", "seconds": 1.5}'
# Level 1 under its how-to-play card, and in play once the card is closed and the opening is over.
shot 1 1 0.5 level_tutorial.png
shot 1 1 0.5 level.png '{"op": "click", "path": "/MainCanvas/Tutorial/BtnOk"}
{"op": "wait", "seconds": 5}'
shot 1 2 6 level_with_enemies.png
shot 2 3 6 environment2.png
shot 3 3 6 environment3.png
# The walking boss comes out with its guards later in the level; bring them out now, the boss a few
# metres in front of the player (who starts at (0, 0, -18) facing +z), and give it a moment to aim.
boss='{"op": "set", "path": "/LevelPlacementManager/Level_10/Guards", "field": "active", "value": true}
{"op": "set", "path": "/LevelPlacementManager/Level_10/Guards/Boss", "field": "position", "value": [-2, 0, -10]}
{"op": "wait", "seconds": 0.6}'
shot 1 10 3 boss.png "$boss"
# One of the boss's guards in the crosshair, 10 m ahead, the boss sent off to the side.
sight='{"op": "set", "path": "/LevelPlacementManager/Level_10/Guards", "field": "active", "value": true}
{"op": "set", "path": "/LevelPlacementManager/Level_10/Guards/Guard1", "field": "position", "value": [0.2, 0, -8]}
{"op": "set", "path": "/LevelPlacementManager/Level_10/Guards/Boss", "field": "position", "value": [9, 0, 4]}
{"op": "wait", "seconds": 0.6}'
shot 1 10 3 level_enemy_in_sight.png "$sight"
echo "screenshots: docs/menu.png, menu_de.png, armoury.png, level_tutorial.png, level.png, level_with_enemies.png," \
  "environment2.png, environment3.png, boss.png, level_enemy_in_sight.png written"
