#!/usr/bin/env bash
# Takes the screenshots in docs/ from a real window under Xvfb (needs xvfb, openbox, xdotool and
# imagemagick). Usage: tools/screenshots.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=/tmp/yaroze-demo; rm -rf "$work"; mkdir -p "$work"
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

export DISPLAY=:77
Xvfb "$DISPLAY" -screen 0 900x620x24 >/dev/null 2>&1 &
sleep 1
openbox >/dev/null 2>&1 &
sleep 1

# A small program to show: a main file, one module with its header.
mkdir -p "$work/prog" "$work/demo"
cp "$build/bin/kelvane" "$work/prog/"
printf '#include <libps.h>\r\n#include "pad.h"\r\n\r\n/* A spinning square */\r\nint main(void)\r\n{\r\n    PadInit();\r\n    while (1) {\r\n        PadRead();\r\n    }\r\n    return 0;\r\n}\r\n' >"$work/demo/main.c"
printf '#include "pad.h"\r\n\r\nvoid PadInit(void)\r\n{\r\n}\r\n' >"$work/demo/pad.c"
printf 'void PadInit(void);\r\n' >"$work/demo/pad.h"

cd "$work/demo"
"$work/prog/kelvane" >/dev/null 2>&1 &
sleep 2
xdotool key Return # the about window
sleep 0.5
xdotool key alt+f Return
sleep 1
xdotool type --delay 10 "$work/demo/main.c"
xdotool key Return
sleep 1
shot() { import -window "$(xdotool getactivewindow)" -frame "$top/docs/$1"; }
shot main-window.png
echo "screenshots written to $top/docs"
