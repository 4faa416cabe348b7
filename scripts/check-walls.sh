#!/usr/bin/env bash
# Checks the walls between the layers: the UI-free folders include nothing
# from the windows, the dialogs or Qt, and they build (with their tests) with
# the desktop program switched off (ZYVQWK_GUI=OFF, in build-nogui).
#   JOBS  build parallelism (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# folder: the project folders its files may include from.
declare -A allowed=(
  [platform]="platform"
  [packet]="packet platform"
  [text]="text platform"
  [find]="find packet platform text"
  [transfer]="transfer packet platform"
)
faults=0
for folder in "${!allowed[@]}"; do
  pattern=$(printf '%s/|' ${allowed[$folder]})
  while IFS= read -r line; do
    echo "wall: $line" >&2
    faults=$((faults + 1))
  done < <(find "$folder" \( -name '*.h' -o -name '*.cpp' \) -not -path 'platform/ui/*' -print0 |
           xargs -0 grep -HnE '^\s*#\s*include\s*[<"]' |
           grep -vE "#\s*include\s*\"(${pattern%|})" |
           grep -E '#\s*include\s*("|<Q)' || true)
  # platform/ui is the one part of platform/ that the core never includes.
  while IFS= read -r line; do
    echo "wall: $line" >&2
    faults=$((faults + 1))
  done < <(find "$folder" \( -name '*.h' -o -name '*.cpp' \) -not -path 'platform/ui/*' -print0 |
           xargs -0 grep -HnE '#\s*include\s*"platform/ui/' || true)
done
if ((faults)); then
  echo "$faults include(s) through a wall: UI-free code includes only the folders below it" >&2
  exit 1
fi

cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZYVQWK_GUI=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-nogui --parallel "$jobs"
ctest --test-dir build-nogui --output-on-failure --parallel "$jobs" -LE slow
echo "walls: the UI-free folders include only what lies below them and build without the GUI"
