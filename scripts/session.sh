#!/usr/bin/env bash
# One desktop session of Quillo: the widget host (with the Quillo widget
# plug-in) and the app. Without a display both run on a hidden X server of
# the session's own (Xvfb, with a private session bus when there is none),
# and the app writes screenshots. It says what runs and where, and stops
# everything it started when the app or the host ends, on Ctrl+C, SIGTERM or
# SIGHUP, or after $QUILLO_RUN_SECONDS seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
names=()
pids=()

fail() {
  printf 'session: %s\n' "$*" >&2
  exit 1
}

# Each program gets a process group of its own, so Ctrl+C reaches only this
# script, which then stops them in order: the last started first.
start() {
  local name=$1
  shift
  set -m
  "$@" </dev/null &
  set +m
  names+=("$name")
  pids+=("$!")
}

# Sets VARIABLE to the first line a program just started writes to FILE;
# fails if the program ends before.
first_line() {
  local -n line=$1
  local file=$2 pid=$3
  until IFS= read -r line <"$file"; do
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
}

# Ends a program and whatever it started that stayed in its process group.
end_program() {
  local group=-$1 tenths=50
  kill -TERM -- "$group" 2>/dev/null || return 0
  while kill -0 -- "$group" 2>/dev/null && ((tenths-- > 0)); do
    sleep 0.1
  done
  kill -KILL -- "$group" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

finish() {
  trap '' INT TERM HUP
  local i stopping=
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    [[ -z ${names[i]} ]] || stopping+="${stopping:+, }${names[i]}"
  done
  if ((${#pids[@]} > 0)); then
    echo "Stopping $stopping."
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
      end_program "${pids[i]}"
    done
    echo "All stopped."
  fi
  rm -rf "$work"
}

start_x_server() {
  command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/setup.sh installs it)"
  export XAUTHORITY=$work/Xauthority
  local cookie number
  cookie=$(mcookie)
  touch "$XAUTHORITY"
  # -noreset: the server would start over whenever its last client leaves,
  # dropping one that connects just then (the window manager after xprop).
  # The server takes every cookie in the file at its start, whichever display
  # an entry names; the entry for clients follows once the display is known.
  xauth -q add :0 . "$cookie"
  # The first free display, or the one the person chose.
  local display=(-displayfd 3)
  if [[ -n ${QUILLO_DISPLAY:-} ]]; then
    [[ ! -e /tmp/.X${QUILLO_DISPLAY#:}-lock && ! -e /tmp/.X11-unix/X${QUILLO_DISPLAY#:} ]] ||
        fail "the display $QUILLO_DISPLAY (QUILLO_DISPLAY) is in use"
    display=("$QUILLO_DISPLAY")
    echo "${QUILLO_DISPLAY#:}" >"$work/display"
  fi
  start Xvfb Xvfb "${display[@]}" -noreset -nolisten tcp -auth "$XAUTHORITY" -screen 0 1280x1024x24 \
      3>>"$work/display" 2>"$work/Xvfb.log"
  first_line number "$work/display" "${pids[-1]}" || fail "Xvfb did not start: $(cat "$work/Xvfb.log")"
  export DISPLAY=:$number
  xauth -q add "$DISPLAY" . "$cookie"
  # -displayfd says when the server is ready; a chosen display is asked.
  if [[ -n ${QUILLO_DISPLAY:-} ]]; then
    local tenths=100
    until xprop -root >/dev/null 2>&1; do
      kill -0 "${pids[-1]}" 2>/dev/null && ((tenths-- > 0)) ||
          fail "Xvfb did not start on $QUILLO_DISPLAY (QUILLO_DISPLAY): $(cat "$work/Xvfb.log")"
      sleep 0.1
    done
  fi
  names[-1]="Xvfb $DISPLAY"
}

# Without any session bus, the programs' D-Bus library would start one bound
# to the X server that outlives the session.
start_session_bus() {
  [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} && ! -S ${XDG_RUNTIME_DIR:-/nonexistent}/bus ]] || return 0
  start dbus-daemon dbus-daemon --session --nofork --nopidfile --print-address=3 \
      3>"$work/bus" 2>"$work/bus.log"
  first_line DBUS_SESSION_BUS_ADDRESS "$work/bus" "${pids[-1]}" ||
      fail "the session bus did not start: $(cat "$work/bus.log")"
  export DBUS_SESSION_BUS_ADDRESS
  names[-1]="the private session bus"
  private_bus=1
}

# A window manager and a coloured root, as a person's desktop has them, so
# that the widgets show what they look like on a desktop.
start_desktop() {
  command -v openbox >/dev/null || return 0
  # Its own words (a missing Debian menu file, say) go to its log, not to the person.
  start openbox openbox >"$work/openbox.log" 2>&1
  local tenths=100
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 "${pids[-1]}" 2>/dev/null && ((tenths-- > 0)) || fail "openbox did not start: $(cat "$work/openbox.log")"
    sleep 0.1
  done
  names[-1]="the window manager openbox"
  if command -v hsetroot >/dev/null; then
    hsetroot -solid "#3a6ea5" >/dev/null 2>&1 || true
  fi
  window_manager="openbox on a coloured desktop"
}

describe() {
  echo "==> Quillo is running"
  echo "  Programs:    quillo-widget-host (pid ${pids[-2]}, with the Quillo widget plug-in) and the app quillo (pid ${pids[-1]})."
  if [[ -n ${hidden_x:-} ]]; then
    echo "  Display:     the hidden X server $DISPLAY (Xvfb, ${window_manager:-no window manager}${private_bus:+, a private session bus})."
    echo "               A picture of it: XAUTHORITY=$XAUTHORITY import -display $DISPLAY -window root shot.png"
  elif [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "  Display:     yours (${DISPLAY:-$WAYLAND_DISPLAY})."
  else
    echo "  Display:     none (Qt platform $QT_QPA_PLATFORM)."
  fi
  if [[ -n ${QUILLO_APP_SCREENSHOTS:-} ]]; then
    echo "  Screenshots: $QUILLO_APP_SCREENSHOTS/ (home.png and desktop.png, a few seconds after the app starts)."
  fi
  echo "  Data:        ${XDG_DATA_HOME:-$HOME/.local/share}/quillo/ (see \"Where your data lives\" in the README)."
  if [[ -n ${QUILLO_RUN_SECONDS:-} ]]; then
    echo "  The session ends by itself after $QUILLO_RUN_SECONDS seconds (QUILLO_RUN_SECONDS)."
  fi
  echo "  Ctrl+C stops everything (as does kill $$)."
}

bin=$build/bin
[[ -x $bin/quillo && -x $bin/quillo-widget-host ]] || fail "no programs in $bin: build first (scripts/run.sh does)"
[[ ${QUILLO_RUN_SECONDS:-1} =~ ^[0-9]+$ ]] || fail "QUILLO_RUN_SECONDS is not a number of seconds"
[[ -z ${QUILLO_DISPLAY:-} || $QUILLO_DISPLAY =~ ^:[0-9]+$ ]] || fail "QUILLO_DISPLAY is not a display such as :5"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillo-session.XXXXXX")
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  hidden_x=1
  start_x_server
  start_session_bus
  start_desktop
  export QUILLO_APP_SCREENSHOTS=${QUILLO_APP_SCREENSHOTS:-$build/screenshots}
fi
start quillo-widget-host "$bin/quillo-widget-host"
start quillo "$bin/quillo"
watched=("${pids[@]: -2}")
describe
if [[ -n ${QUILLO_RUN_SECONDS:-} ]]; then
  start "" sleep "$QUILLO_RUN_SECONDS"
  watched+=("${pids[-1]}")
fi

status=0
wait -n -p ended "${watched[@]}" || status=$?
if [[ $ended == "${pids[-1]}" && -n ${QUILLO_RUN_SECONDS:-} ]]; then
  echo "$QUILLO_RUN_SECONDS seconds are up."
  exit 0
fi
for i in "${!pids[@]}"; do
  [[ ${pids[i]} == "$ended" ]] && echo "${names[i]} ended (exit status $status)."
done
exit "$status"
