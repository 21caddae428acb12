#!/usr/bin/env bash
# The main job: installs what is missing and builds (saying so as it goes),
# then runs the widget host (with the Quillo widget plug-in; its first start
# places one small widget) and the app together, on the embedded defaults
# (scripts/session.sh: without a display on a hidden X server, with
# screenshots in build/screenshots/ or $QUILLO_APP_SCREENSHOTS). Ctrl+C stops
# everything. Arguments go to the host alone (for example "render …").
#   BUILD_DIR=DIR          the build directory (build/ by default)
#   QUILLO_SKIP_SETUP=1    run what is already built in BUILD_DIR
#   QUILLO_RUN_SECONDS=N   end the session after N seconds
#   QUILLO_DISPLAY=:N      the hidden X server's display (the first free one by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
if [[ -z ${QUILLO_SKIP_SETUP:-} ]]; then
  # Only what runs: the test command builds the tests and benchmarks.
  BUILD_TARGET=quillo_programs "$root/scripts/setup.sh"
fi
if [[ $# -gt 0 ]]; then
  exec "$BUILD_DIR/bin/quillo-widget-host" "$@"
fi
exec "$root/scripts/session.sh"
