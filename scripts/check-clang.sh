#!/usr/bin/env bash
# Builds the whole tree, tests included, with clang (warnings as errors) in
# build-clang and runs the tests but the slow ones, so that the code stays
# portable between the two compilers Debian offers; scripts/test.sh covers GCC.
#   JOBS  build and test parallelism (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-clang
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -LE slow
