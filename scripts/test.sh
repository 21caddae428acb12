#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal
# build, then in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

BUILD_DIR=$root/build CMAKE_EXTRA="-DQUILLO_WERROR=ON" "$root/scripts/setup.sh"
# The end-to-end tests (label "endtoend") run afterwards, one at a time; a
# first failure of one of them is run once more (see the README).
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" -LE endtoend
  ctest --test-dir "$1" --output-on-failure -L endtoend --repeat until-pass:2
}
run_tests "$root/build"

BUILD_DIR=$root/build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF" "$root/scripts/setup.sh"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    run_tests "$root/build-sanitize"
