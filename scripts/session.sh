#!/usr/bin/env bash
# One desktop session of Quillo: the widget host in the background and the
# app in front. When the app ends, the host (and the window manager this
# started) ends with it.
set -euo pipefail
bin=$(cd "$(dirname "$0")/../build/bin" && pwd)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
# On an X server of run.sh's own: a window manager and a coloured desktop,
# as a person's desktop has them.
if [[ -n "${QUILLO_OWN_DESKTOP:-}" ]] && command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  command -v hsetroot >/dev/null && hsetroot -solid "#3a6ea5" >/dev/null 2>&1 || true
fi
"$bin/quillo-widget-host" &
pids+=($!)
"$bin/quillo"
