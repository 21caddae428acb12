#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in the normal build,
# then again in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a short, fixed time. The sanitizer build keeps
# line tables only: its reports need no more, and it builds a fifth faster.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

BUILD_DIR=$root/build CMAKE_EXTRA="-DQUILLO_WERROR=ON" "$root/scripts/setup.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE endtoend
# The end-to-end tests (label "endtoend") run afterwards, one at a time.
ctest --test-dir "$root/build" --output-on-failure -L endtoend

BUILD_DIR=$root/build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1" \
    "$root/scripts/setup.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" -LE endtoend
ctest --test-dir "$root/build-sanitize" --output-on-failure -L endtoend

"$root/scripts/fuzz.sh" "${QUILLO_FUZZ_SECONDS:-20}"
