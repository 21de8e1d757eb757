#!/usr/bin/env bash
# Takes the layout pictures of docs/ (the menu, the armoury and level 1 at 1280x720 and 720x1280)
# with the game's own screenshots, under Xvfb when there is no display. Usage:
#   tools/layout_pictures.sh [path/to/sector-strike]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/sector-strike}")
docs=$(pwd)/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2000x1400x24" "$0" "$game"
fi
export XDG_STATE_HOME=$work

for size in 1280x720 720x1280; do
  profile=$work/$size.db
  # A player who has given consent and chosen a language.
  "$game" --headless --drive --profile "$profile" >/dev/null <<'IN'
{"op": "frames", "n": 1}
{"op": "setpref", "key": "IsFirstTime", "int": 1}
{"op": "setpref", "key": "LanguageSelectionT", "int": 1}
IN
  "$game" --window "$size" --dt 0.0166667 --frames 480 --profile "$profile" \
    --screenshot "$docs/layout_menu_$size.png" >/dev/null
  # The armoury, and level 1 once its card is read: in a window the mouse and keyboard layout, and
  # after a tap (a finger) the touch layout.
  "$game" --window "$size" --dt 0.0166667 --drive --profile "$profile" >"$work/replies" <<IN
{"op": "until", "scene": "MainMenu", "timeout": 15}
{"op": "frames", "n": 30}
{"op": "click", "path": "/MenuCanvas/MMPanel/BtnArmoury"}
{"op": "frames", "n": 60}
{"op": "screenshot", "file": "$docs/layout_armoury_$size.png"}
{"op": "click", "path": "/MenuCanvas/Armoury/BtnBack"}
{"op": "click", "path": "/MenuCanvas/MMPanel/BtnPlay"}
{"op": "click", "path": "/MenuCanvas/EnvPanel/Env1"}
{"op": "click", "path": "/MenuCanvas/LevelPanel/Pages/Page0/Level_1"}
{"op": "until", "scene": "1_scifi1", "timeout": 15}
{"op": "frames", "n": 5}
{"op": "click", "path": "/MainCanvas/Tutorial/BtnOk"}
{"op": "until", "path": "/Player", "active": true, "timeout": 30}
{"op": "frames", "n": 60}
{"op": "screenshot", "file": "$docs/layout_level_keys_$size.png"}
{"op": "tap", "x": 1, "y": 1}
{"op": "frames", "n": 2}
{"op": "screenshot", "file": "$docs/layout_level_touch_$size.png"}
{"op": "quit"}
IN
  if grep -q '"ok":false' "$work/replies"; then
    echo "layout_pictures: a step failed at $size:" >&2
    grep '"ok":false' "$work/replies" >&2
    exit 1
  fi
done
echo "layout_pictures: docs/layout_*.png written"
