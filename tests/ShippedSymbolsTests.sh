#!/usr/bin/env bash
# The programs, the plug-in and the libraries they are made of carry none of
# the tests' process-wide hooks (a log counter, a message handler, a state a
# test sets): those live in the test support or come in as arguments.
#   ShippedSymbolsTests.sh FILE...
set -euo pipefail
defined='FolderDecodeCounter|ApplicationStates::[a-z]+ForTesting'
used='qInstallMessageHandler|QLoggingCategory::installFilter'
status=0
for file in "$@"; do
  found=$({ nm -C --defined-only "$file" | grep -E "$defined"; nm -C --undefined-only "$file" | grep -E "$used"; } || true)
  if [[ -n $found ]]; then
    echo "FAIL: $(basename "$file") carries test hooks:"
    echo "$found"
    status=1
  fi
done
exit $status
