#!/usr/bin/env bash
# Checks the walls between the layers: every product folder includes only the
# folders below it (so no include cycle between folders can form), the
# UI-free folders include no Qt header (scripts/check-layers.py), and they
# build (with their tests) with the desktop program switched off
# (ZYVQWK_GUI=OFF, in build-nogui). Also the rules of CONTRIBUTING.md that a
# tool can check: no class over 60 members (scripts/check-class-size.py), the
# windows' texts through ui::Text (scripts/check-texts.py), and the names
# (scripts/check-names.py, on the built tree in build).
#   JOBS        build parallelism (default: the number of processors)
#   SKIP_NOGUI  set: no build without the GUI, and the names only of what changed since main
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

python3 scripts/check-layers.py
python3 scripts/check-class-size.py
python3 scripts/check-texts.py
if [ -n "${SKIP_NOGUI:-}" ]; then
    # Before a landing: the names of what the branch changes.
    if git rev-parse --verify -q main >/dev/null; then python3 scripts/check-names.py --changed main; fi
    exit 0
fi
python3 scripts/check-names.py

cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZYVQWK_GUI=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-nogui --parallel "$jobs"
ctest --test-dir build-nogui --output-on-failure --parallel "$jobs" -LE slow
echo "walls: the UI-free folders include only what lies below them and build without the GUI"
