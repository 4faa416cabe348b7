#!/usr/bin/env bash
# The program on the demo packet under Xvfb at 1280 x 800 with the Fusion
# style and a light and a dark palette, as a desktop theme gives them.
# Saves docs/screenshots/light-theme.png and dark-theme.png. Needs a build
# (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/${BUILD_DIR:-build}"
out="$root/docs/screenshots"
mkdir -p "$out"
for scheme in light dark; do
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
    "$build/tools/screenshots/theme_screenshots" "$scheme" "$out/$scheme-theme.png"
done
