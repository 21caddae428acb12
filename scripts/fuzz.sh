#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) in build-fuzz/ and runs each for SECONDS (default 20), from its
# seeds: fuzz/seeds/<name>/, the samples and the bundles' property lists.
#   scripts/fuzz.sh [SECONDS] [NAME…]
# New inputs go to a temporary corpus; a crash is written to build-fuzz/crashes/.
# With QUILLO_FUZZ_BUILD_ONLY=1 it only builds them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(folders-json configure-link store-response property-list placement export-file)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

if [ ! -f "$build/build.ninja" ]; then
  # Optimised a little, with line tables for the reports: cheaper to build
  # than a full debug build, and Qt's assertions stay on.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DQUILLO_FUZZ=ON -DQUILLO_BENCH=OFF
fi
cmake --build "$build" --target fuzzers
[ "${QUILLO_FUZZ_BUILD_ONLY:-}" != 1 ] || exit 0

seeds_of() {
  case "$1" in
    folders-json) echo "$root/samples/folders.json,$root/samples/widget/folders.json" ;;
    property-list) echo "$root/QuilloApp/Info.plist,$root/QuilloApp/Entitlements.plist,$root/QuilloWidget/Info.plist,$root/QuilloWidget/Entitlements.plist" ;;
  esac
}

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$build/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export DBUS_SESSION_BUS_ADDRESS=disabled:
# One target to a core, as many at once as there are cores: each target is
# single-threaded, and one after the other they are a tenth of a CI run.
fuzz_one() { # NAME: exit status 0 when the target found nothing
  local name=$1 extra
  mkdir -p "$corpus/$name"
  extra=$(seeds_of "$name")
  "$build/bin/fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 \
      -artifact_prefix="$build/crashes/$name-" ${extra:+-seed_inputs="$extra"} \
      "$corpus/$name" "$root/fuzz/seeds/$name" >"$corpus/$name.log" 2>&1
}
slots=$(nproc)
declare -A pid_of
for name in "${names[@]}"; do
  while (( $(jobs -rp | wc -l) >= slots )); do wait -n || true; done
  echo "fuzz-$name: ${seconds} s"
  fuzz_one "$name" &
  pid_of[$name]=$!
done
failed=()
for name in "${names[@]}"; do
  if ! wait "${pid_of[$name]}"; then
    tail -n 60 "$corpus/$name.log"
    echo "fuzz-$name found a crash: see $build/crashes/"
    failed+=("$name")
  fi
  echo -n "fuzz-$name: "
  grep -E '^stat::number_of_executed_units' "$corpus/$name.log" || echo
done
[ ${#failed[@]} -eq 0 ] || { echo "crashes found by: ${failed[*]}"; exit 1; }
