#!/bin/sh
# Runs a widget test program on the xcb platform under Xvfb at 1280 x 800 with
# the openbox window manager, which frames windows with a border and a
# caption as a desktop does. Without xvfb-run or openbox it exits with 77
# (ctest counts the test as skipped).
command -v xvfb-run >/dev/null && command -v openbox >/dev/null || exit 77
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
# Run, not exec: the trap must remove the scratch directory afterwards.
export XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=xcb
# Under AddressSanitizer: libxkbcommon-x11 hands strndup() key names that are
# not terminated within their reply, which the strict string check reports.
if [ -n "${ASAN_OPTIONS:-}" ]; then ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The window manager is ready once it has claimed the screen.
  for i in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  "$@"; status=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $status' sh "$@"
status=$?
exit $status
