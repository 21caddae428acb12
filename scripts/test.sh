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

# The end-to-end tests (label "endtoend") run one at a time and mostly wait
# on the programs they drive; the next build runs beside them at the lowest
# priority, its output shown once they are done.
in_background() { # LOG COMMAND…: runs it niced in a process group of its own
  local log=$1
  shift
  setsid nice -n 19 "$@" >"$log" 2>&1 &
  background=$!
}
# A failure on the way ends what still builds beside it.
trap '[[ -z ${background:-} ]] || kill -TERM -- "-$background" 2>/dev/null || true' EXIT
finish_background() { # LOG
  local status=0
  wait "$background" || status=$?
  background=
  cat "$1"
  return "$status"
}

BUILD_DIR=$root/build CMAKE_EXTRA="-DQUILLO_WERROR=ON" "$root/scripts/setup.sh"
run_tests "$root/build" -j "$jobs" -LE endtoend
in_background "$root/build/sanitizer-build.log" env BUILD_DIR="$root/build-sanitize" BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1" \
    "$root/scripts/setup.sh"
run_tests "$root/build" -L endtoend
finish_background "$root/build/sanitizer-build.log"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_tests "$root/build-sanitize" -j "$jobs" -LE endtoend
in_background "$root/build-sanitize/fuzz-build.log" env QUILLO_FUZZ_BUILD_ONLY=1 "$root/scripts/fuzz.sh"
run_tests "$root/build-sanitize" -L endtoend
finish_background "$root/build-sanitize/fuzz-build.log"

"$root/scripts/fuzz.sh" "${QUILLO_FUZZ_SECONDS:-20}"
