#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and runs
# each one for a short fixed time on its seeds and corpus, so that a regression
# in a reader shows. Fails when any target finds a crash, a leak, a hang, an
# input that takes too much memory, or a broken property. The mutations come
# from a fixed seed, so that a run is repeatable: a slower machine runs a
# shorter stretch of the same inputs. Fuzzing to find new faults is a longer
# run with FUZZ_SEED set to another number.
#   FUZZ_SEED     libFuzzer's seed (default 1)
#   FUZZ_SECONDS  seconds per target (default 12)
#   JOBS          build parallelism (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
seconds=${FUZZ_SECONDS:-12}
seed=${FUZZ_SEED:-1}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZYVQWK_FUZZ=ON -DZYVQWK_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target zyvqwk_fuzzers

# The targets write their packet files anew for every input: a memory file
# system spares the disk.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
failed=()
for target in "$build"/fuzz/fuzz_*; do
  [[ -f $target && -x $target ]] || continue
  name=${target##*/fuzz_}
  dict=fuzz/$name.dict
  [[ -f $dict ]] || dict=fuzz/qwk.dict
  mkdir -p "$build/fuzz/corpus/$name"
  log="$build/fuzz/$name.log"
  if "$target" "$build/fuzz/corpus/$name" "$build/fuzz/seeds/$name" -dict="$dict" \
       -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/$name-" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -1)"
  else
    echo "fuzz $name: FAILED, see $log; the input is in $artifacts" >&2
    grep -E 'ERROR|SUMMARY|property violated' "$log" | head -5 >&2 || true
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
