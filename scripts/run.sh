#!/usr/bin/env bash
# The main job: installs what is missing, builds, then runs the widget host
# with the Quillo widget plug-in on the desktop (its first start places one
# small widget). Without a display it runs under Xvfb, or offscreen when
# Xvfb is missing. Arguments go to the host (for example "render …").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >/dev/null
host="$root/build/bin/widget-host"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" && $# -eq 0 ]] \
    && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$host"
fi
exec "$host" "$@"
