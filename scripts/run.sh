#!/usr/bin/env bash
# The main job: installs what is missing, builds, then checks the sample
# folders file and prints it as the app would write it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >/dev/null
sample=${1:-$root/samples/folders.json}
"$root/build/bin/quillo-tool" check "$sample"
"$root/build/bin/quillo-tool" normalize "$sample"
echo
