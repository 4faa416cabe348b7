#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb: the main
# window with the demo packet open and a message list, the read window, and
# the compose dialog of a reply. Needs a build (scripts/test.sh or
# scripts/run-demo.sh); scripts/install-deps.sh installs xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"
out="${OUT_DIR:-$root/docs/screenshots}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source scripts/demo-settings.sh
mkdir -p "$work/data" "$work/replies" "$out"
cp "$build/demo/DEMO.QWK" "$work/"
write_demo_settings "$work/config" "$work/tmp" "$work/replies" <<INI
[Main Window]
X=0
Y=0
W=1000
H=740
[Message Area]
X=1
Y=1
W=300
H=420
[Display]
Show New Bulletins=0
INI

xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data"
  "$2" "$1/DEMO.QWK" &
  pid=$!
  sleep 3
  xdotool mousemove 30 136 click --repeat 2 --delay 80 1     # Go To "Main Board"
  sleep 1.5
  import -window root -crop 1000x740+0+0 "$3/main-window.png"
  xdotool mousemove 380 122 click --repeat 2 --delay 80 1    # read its second message
  sleep 1.5
  import -window root -crop 1000x740+0+0 "$3/read-window.png"
  xdotool key ctrl+r                                         # Reply
  sleep 1.5
  import -window root -crop 1000x740+0+0 "$3/compose.png"
  kill "$pid" 2>/dev/null || true
' screenshots "$work" "$build/app/zyvqwk" "$out"
echo "Screenshots saved in $out"
