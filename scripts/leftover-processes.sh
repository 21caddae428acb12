#!/usr/bin/env bash
# Fails, listing them, when processes of a test run are still running: the
# programs of the build tree (quillo, the host, the tool, the test programs)
# and whatever was started with the run's mark in its environment (the X
# servers, window managers and buses the tests start). Processes that are
# ending get five seconds to be gone.
#   leftover-processes.sh BUILD_DIR MARK
set -uo pipefail
build=$(cd "$1" && pwd)
mark=$2

# The ids of the processes, each with its command line.
leftovers() {
  local pid
  {
    find /proc/[0-9]*/exe -maxdepth 0 -lname "$build/*" 2>/dev/null
    grep -lzF -- "$build/" /proc/[0-9]*/cmdline 2>/dev/null
    grep -lzxF -- "QUILLO_TEST_RUN=$mark" /proc/[0-9]*/environ 2>/dev/null
  } | cut -d/ -f3 | sort -un | while read -r pid; do
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    [[ -e /proc/$pid ]] && echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

for ((tenths = 50; tenths > 0; tenths--)); do
  left=$(leftovers)
  [[ -z $left ]] && exit 0
  sleep 0.1
done
echo "FAIL: the tests left these processes running:"
echo "$left"
exit 1
