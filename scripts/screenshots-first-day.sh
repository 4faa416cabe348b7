#!/usr/bin/env bash
# The first day with the program, under Xvfb at 1280 x 800: no settings file
# at all (the built-in archiver unpacks), the demo packet opened with its
# bulletins, framed by openbox where it is installed; once at scale 1 and once with
# QT_SCALE_FACTOR=2. Saves docs/screenshots/first-day.png and
# first-day-scale-2.png. Needs a build (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"
out="$root/docs/screenshots"
mkdir -p "$out"

for scale in 1 2; do
  work=$(mktemp -d)
  mkdir -p "$work/config" "$work/data" "$work/tmp"
  cp "$build/demo/DEMO.QWK" "$work/"
  name=first-day.png
  [ "$scale" = 1 ] || name=first-day-scale-$scale.png
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" bash -c '
    export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" TMPDIR="$1/tmp" QT_SCALE_FACTOR="$4"
    # A window manager frames the window as a desktop does, where there is one.
    if command -v openbox >/dev/null; then
      openbox --sm-disable >/dev/null 2>&1 &
      sleep 1
    fi
    "$2" "$1/DEMO.QWK" &
    pid=$!
    sleep 5
    import -window root "$3"
    kill "$pid" 2>/dev/null || true
    # Its files go before the scratch directory does.
    wait "$pid" 2>/dev/null || true
  ' shot "$work" "$build/app/zyvqwk" "$out/$name" "$scale"
  rm -rf "$work"
done
echo "Screenshots saved in $out"
