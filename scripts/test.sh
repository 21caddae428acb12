#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal
# build, then in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

BUILD_DIR=$root/build CMAKE_EXTRA="-DQUILLO_WERROR=ON" "$root/scripts/setup.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

BUILD_DIR=$root/build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF" "$root/scripts/setup.sh"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
