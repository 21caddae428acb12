#!/usr/bin/env bash
# The main command as a person runs it on a machine without a display, from
# a copy of the scripts, on the programs already built: it names the hidden X
# server (and its picture command works, on the display the person chose
# with QUILLO_DISPLAY) and the screenshot directory, the window manager's own
# messages stay in its log, and however the session ends, nothing of it is
# left running. The main command builds the programs and nothing of the
# tests or benchmarks.
#   RunCommandTests.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
session=

# The session's processes: those in the session the command leads.
left_in() {
  ps -e -o sid=,pid=,args= | awk -v sid="$1" '$1 == sid { $1 = ""; print }'
}

cleanup() {
  if [[ -n $session ]]; then
    left_in "$session" | awk '{ print $1 }' | xargs -r kill -KILL 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($name): $*"
  echo "--- output of the main command:"
  cat "$dir/output" 2>/dev/null || true
  exit 1
}

# Waits up to SECONDS for the main command's output to have a line matching
# the extended regular expression.
await_line() {
  local pattern=$1 seconds=$2
  for ((tenths = seconds * 10; tenths > 0; tenths--)); do
    grep -Eq -- "$pattern" "$dir/output" && return 0
    kill -0 "$session" 2>/dev/null || fail "ended before printing /$pattern/"
    sleep 0.1
  done
  fail "no line /$pattern/ within $seconds s"
}

await_end() {
  for ((tenths = 600; tenths > 0; tenths--)); do
    kill -0 "$session" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "still running 60 s after it was told to stop"
}

check_picture_command() {
  local command
  command=$(sed -nE 's/.*A picture of it: (.*import -display :[0-9]+ -window root shot.png)$/\1/p' "$dir/output")
  (cd "$dir" && bash -c "$command") || fail "the picture command failed: $command"
  [[ $(head -c 4 "$dir/shot.png" | od -An -c | tr -d ' ') == '211PNG' ]] || fail "shot.png is no PNG"
}

# case, how the session is ended, its expected exit status, QUILLO_RUN_SECONDS
cases=(
  "ctrl-c     SIGINT to the terminal's process group  130 300"
  "sigterm    SIGTERM to the command                  143 300"
  "app-ends   the app ends                            143 300"
  "time-up    QUILLO_RUN_SECONDS                      0   4"
  "display    QUILLO_RUN_SECONDS, on QUILLO_DISPLAY   0   4"
)

# What the main command builds: the programs and the plug-in (their objects
# are among the inputs), none of the tests or benchmarks.
built=$(ninja -C "$build" -t inputs quillo_programs)
for wanted in quillo quillo-widget-host quillo-tool QuilloWidget; do
  grep -q -- "/$wanted\.dir/" <<<"$built" || { echo "FAIL: the main command does not build $wanted"; exit 1; }
done
extra=$(grep -E -- "Tests\.dir/|bench\.dir/|^tests/|^bench/" <<<"$built" | head -3 || true)
[[ -z $extra ]] || { echo "FAIL: the main command builds tests or benchmarks: $extra"; exit 1; }

# A display nobody uses, for the row that chooses one.
free_display() {
  local n
  for ((n = 340; n < 400; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] || { echo ":$n"; return; }
  done
}
for row in "${cases[@]}"; do
  read -r name _ <<<"$row"
  expected=$(awk '{ print $(NF - 1) }' <<<"$row")
  seconds=$(awk '{ print $NF }' <<<"$row")
  dir=$tmp/$name
  mkdir -p "$dir"/{home,data,config,cache,runtime}
  chmod 700 "$dir/runtime"
  cp -r "$source/scripts" "$dir/"
  : >"$dir/output"
  chosen=
  [[ $name == display ]] && chosen=$(free_display)
  # A command started with & in a script ignores SIGINT, unlike one started
  # from a terminal.
  env --default-signal=INT -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u XAUTHORITY \
      HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
      XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_DIRS=/usr/share TMPDIR="$dir" \
      BUILD_DIR="$build" QUILLO_SKIP_SETUP=1 QUILLO_RUN_SECONDS="$seconds" ${chosen:+QUILLO_DISPLAY=$chosen} \
      QUILLO_APP_SCREENSHOTS="$dir/screenshots" \
      setsid bash "$dir/scripts/run.sh" >"$dir/output" 2>&1 &
  session=$!

  await_line "Programs: +quillo-widget-host \(pid [0-9]+, .* quillo \(pid [0-9]+\)" 60
  await_line "Display: +the hidden X server ${chosen:-:[0-9]+} " 5
  await_line "Screenshots: +$dir/screenshots/ " 5
  await_line "Data: +$dir/data/quillo/ " 5
  await_line "Ctrl\+C stops everything" 5
  case $name in
    ctrl-c)
      await_line "quillo: screenshots $dir/screenshots: home.png, desktop.png" 120
      check_picture_command
      kill -INT -- "-$session"
      ;;
    sigterm)
      kill -TERM "$session"
      ;;
    app-ends)
      app=$(sed -nE 's/.*the app quillo \(pid ([0-9]+)\).*/\1/p' "$dir/output")
      kill -TERM "$app"
      ;;
  esac
  await_end
  status=0
  wait "$session" || status=$?
  [[ $status == "$expected" ]] || fail "exit status $status, expected $expected"
  grep -q "^All stopped\.$" "$dir/output" || fail "it did not say it stopped everything"
  ! grep -q "Openbox-Message" "$dir/output" || fail "the window manager's messages reached the person"
  left=$(left_in "$session")
  [[ -z $left ]] || fail "left running: $left"
  session=
  echo "ok: $name"
done
