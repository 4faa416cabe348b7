#!/usr/bin/env bash
# Checks the walls between the layers: every product folder includes only the
# folders below it (so no include cycle between folders can form), the
# UI-free folders include no Qt header (scripts/check-layers.py), and they
# build (with their tests) with the desktop program switched off
# (ZYVQWK_GUI=OFF, in build-nogui).
#   JOBS        build parallelism (default: the number of processors)
#   SKIP_NOGUI  set: check the includes only
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

python3 scripts/check-layers.py
if [ -n "${SKIP_NOGUI:-}" ]; then exit 0; fi

cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZYVQWK_GUI=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-nogui --parallel "$jobs"
ctest --test-dir build-nogui --output-on-failure --parallel "$jobs" -LE slow
echo "walls: the UI-free folders include only what lies below them and build without the GUI"
