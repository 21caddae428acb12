#!/usr/bin/env bash
# The main job: installs what is missing, builds, then runs the widget host
# (with the Quillo widget plug-in; its first start places one small widget)
# and the app together, on the embedded defaults. Without a display both run
# under Xvfb, and the app writes screenshots of its home screen and of the
# whole desktop into build/screenshots/ (or $QUILLO_APP_SCREENSHOTS); without
# Xvfb they run offscreen. Arguments go to the host alone (for example
# "render …").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >/dev/null
if [[ $# -gt 0 ]]; then
  exec "$root/build/bin/quillo-widget-host" "$@"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  if command -v xvfb-run >/dev/null; then
    export QUILLO_APP_SCREENSHOTS=${QUILLO_APP_SCREENSHOTS:-$root/build/screenshots}
    # A desktop of its own: session.sh starts a window manager and colours the root.
    export QUILLO_OWN_DESKTOP=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/session.sh"
  fi
  export QT_QPA_PLATFORM=offscreen
fi
exec "$root/scripts/session.sh"
