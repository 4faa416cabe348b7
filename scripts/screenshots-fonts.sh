#!/usr/bin/env bash
# The read window at its default size under Xvfb at 1280 x 800 with large
# application fonts (14 and 18 points) and at QT_SCALE_FACTOR=2, reading a
# message with long UTF-8 fields in an area with a long name. Saves
# docs/screenshots/read-window-14pt.png, read-window-18pt.png and
# read-window-scale-2.png. Needs a build (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"
out="$root/docs/screenshots"
mkdir -p "$out"
shoot() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    "$build/tools/screenshots/font_screenshots" "$1" "$out/$2"
}
shoot 14 read-window-14pt.png
shoot 18 read-window-18pt.png
QT_SCALE_FACTOR=2 shoot 0 read-window-scale-2.png
