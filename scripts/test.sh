#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in the normal build,
# then again in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a short, fixed time. The sanitizer build keeps
# line tables only: its reports need no more, and it builds a fifth faster.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Every process a ctest run starts carries this mark in its environment, so
# that what it leaves running is found afterwards.
mark=quillo-test-run-$$
run_tests() { # BUILD_DIR CTEST_ARGUMENT…
  local build=$1
  shift
  QUILLO_TEST_RUN=$mark ctest --test-dir "$build" --output-on-failure "$@"
  "$root/scripts/leftover-processes.sh" "$build" "$mark"
}

BUILD_DIR=$root/build CMAKE_EXTRA="-DQUILLO_WERROR=ON" "$root/scripts/setup.sh"
run_tests "$root/build" -j "$jobs" -LE endtoend
# The end-to-end tests (label "endtoend") run afterwards, one at a time.
run_tests "$root/build" -L endtoend

BUILD_DIR=$root/build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1" \
    "$root/scripts/setup.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_tests "$root/build-sanitize" -j "$jobs" -LE endtoend
run_tests "$root/build-sanitize" -L endtoend

"$root/scripts/fuzz.sh" "${QUILLO_FUZZ_SECONDS:-20}"
