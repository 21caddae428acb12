#!/usr/bin/env bash
# One desktop session of Quillo: the widget host in the background and the
# app in front. When the app ends, the host ends with it.
set -euo pipefail
bin=$(cd "$(dirname "$0")/../build/bin" && pwd)
"$bin/quillo-widget-host" &
host=$!
trap 'kill "$host" 2>/dev/null || true' EXIT
"$bin/quillo"
