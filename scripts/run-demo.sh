#!/usr/bin/env bash
# Opens the demo packet build/demo/DEMO.QWK (written by the build) on a fresh
# machine: installs the Debian packages, builds, and runs with a settings
# directory of its own (build/demo/config, build/demo/data), so the user's
# own settings stay untouched.
#
# The program opens the packet given on its command line; with the switch
# below at 0 the packet is shown as zyvqwk-dump prints it instead. Without a
# display the program runs under Xvfb and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"

# The switch: 1 once `zyvqwk PACKET.QWK` opens the packet.
program_opens_packets=1

# The set-up talks on standard error, so that standard output holds only the document.
{
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$build" --parallel
} >&2

demo="$build/demo"
packet="$demo/DEMO.QWK"

# The demo's own settings, rewritten on every run so that the archivers work.
# "ReplyPackets" stays empty: the old reply packet DEMO.REP lies beside the packet.
mkdir -p "$demo/config/zyvqwk" "$demo/data/zyvqwk" "$demo/tmp"
cat >"$demo/config/zyvqwk/zyvqwk.ini" <<EOF
[Directories]
tmp=$demo/tmp
ReplyPackets=
[Packers]
PKUNZIP=/usr/bin/unzip
PKUNZIP Args=-o
PKZIP=/usr/bin/zip
PKZIP Args=-j
EOF
export XDG_CONFIG_HOME="$demo/config"
export XDG_DATA_HOME="$demo/data"

# The program, wherever the build put it; empty when there is none yet.
find_program() {
  local candidate
  for candidate in "$build/session/zyvqwk"; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
}

show_with_dump() {
  "$build/tools/dump/zyvqwk-dump" --replies "$packet"
  echo "(The demo packet $packet and its old replies, as zyvqwk-dump prints them.)" >&2
}

show_in_program() {
  local program=$1
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$packet"
  fi
  local screenshot="$demo/screenshot.png"
  xvfb-run --auto-servernum --server-args="-screen 0 1280x960x24" bash -c '
    "$1" "$2" &
    pid=$!
    sleep 6
    import -window root "$3"
    # The first signal closes the program as the user would; a second one
    # ends it should a box still be waiting for an answer.
    kill "$pid" 2>/dev/null || true
    sleep 3
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' run-demo "$program" "$packet" "$screenshot"
  echo "No display: ran $program under Xvfb and saved a screenshot to $screenshot"
}

program=$(find_program)
if [ "$program_opens_packets" = 1 ] && [ -n "$program" ]; then
  show_in_program "$program"
else
  show_with_dump
fi
