#!/usr/bin/env bash
# Opens the demo packet build/demo/DEMO.QWK (written by the build) on a fresh
# machine: installs the Debian packages, builds, and runs the program with a
# settings directory of its own (build/demo/config, build/demo/data), so the
# user's own settings stay untouched. Without a display the program runs
# under Xvfb and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"
source scripts/demo-settings.sh

bash scripts/install-deps.sh
# The same configuration as scripts/test.sh, so that the two share one build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build" --parallel

demo="$build/demo"
packet="$demo/DEMO.QWK"
program="$build/app/zyvqwk"

# Rewritten on every run so that the archivers work. The reply directory stays
# empty: the old reply packet DEMO.REP lies beside the packet.
write_demo_settings "$demo/config" "$demo/tmp" "" </dev/null
mkdir -p "$demo/data"
export XDG_CONFIG_HOME="$demo/config"
export XDG_DATA_HOME="$demo/data"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$packet"
fi

screenshot="$demo/screenshot.png"
xvfb-run --auto-servernum --server-args="-screen 0 1280x960x24" bash -c '
  "$1" "$2" &
  pid=$!
  # Answers the question about the old reply packet DEMO.REP (Yes: its replies
  # are loaded), opens the first area and its first message with Return, and
  # tiles the windows (Window > Tile), so that the picture shows them all.
  box=$(timeout 30 xdotool search --sync --onlyvisible --name "^Old Reply Packet Exists\$" | head -1)
  xdotool windowfocus --sync "$box" key Return
  sleep 2
  frame=$(xdotool search --onlyvisible --name "^Zyv QWK" | head -1)
  xdotool windowfocus --sync "$frame"
  for keys in Return Return alt+w t; do sleep 1; xdotool key "$keys"; done
  sleep 2
  import -window root "$3"
  # The signal closes the program as the user would, a box still waiting for
  # an answer included, within a few seconds.
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' run-demo "$program" "$packet" "$screenshot"
# A program that crashed leaves its unpacked packet behind.
find "$demo/tmp" -mindepth 1 -delete
echo "No display: ran $program under Xvfb and saved a screenshot to $screenshot"
