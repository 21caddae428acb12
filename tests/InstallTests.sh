#!/usr/bin/env bash
# The installed tree and the Debian package: the build tree's RUNPATHs;
# `cmake --install` with DESTDIR into a temporary prefix, moved elsewhere,
# runs (the tool, the host's render command, the host and the app from the
# moved tree); every RUNPATH stays inside the tree; a build tree's app never
# takes the links or the menu from the installed one, and the installed app
# clears away what older builds left; the windows carry their desktop entry
# and icon (under Xvfb); the desktop files validate; `cpack -G DEB` makes the
# package with its files and dependencies, without maintainer scripts, and
# lintian finds no error and no warning in it.
#   InstallTests.sh BUILD_DIR SOURCE_DIR BUILD_TREE_HOST_PROGRAM BUILD_TREE_APP_PROGRAM
set -euo pipefail
build=$1
source=$2
build_host=$3
build_app=$4
tmp=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# What the person's session has: PATH, the data directories, the display
# (none: the programs run offscreen).
path=/usr/bin:/bin
data_dirs=/usr/local/share:/usr/share
display=

# Sets the array `as_person` to the command that runs a program as a person
# would, with nothing of the build: a private home and XDG directories under
# $tmp/NAME, no session bus.
person() {
  local home=$tmp/$1
  mkdir -p "$home"/{data/applications,config,cache,runtime}
  chmod 700 "$home"/runtime
  as_person=(env -i PATH="$path" HOME="$home" LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS=disabled:
             XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
             XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_DIRS="$data_dirs"
             ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}"
             QUILLO_HOST_TRACE=1 QUILLO_APP_TRACE=1)
  if [[ -n $display ]]; then
    as_person+=(DISPLAY="$display")
  else
    as_person+=(QT_QPA_PLATFORM=offscreen)
  fi
}

run_as_person() { # NAME PROGRAM ARGUMENT…
  person "$1"
  shift
  "${as_person[@]}" "$@"
}

# Starts PROGRAM as the person NAME, its output in $tmp/NAME.out; $started is
# the program's own process (env runs it in its place).
start_as_person() { # NAME PROGRAM ARGUMENT…
  local name=$1
  shift
  person "$name"
  "${as_person[@]}" "$@" >"$tmp/$name.out" 2>&1 &
  started=$!
  pids+=("$started")
}

# Waits up to 60 s for the command to succeed while process PID runs.
await() {
  local pid=$1 what=$2
  shift 2
  for ((tenths = 600; tenths > 0; tenths--)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "$what: the program ended first"
    sleep 0.1
  done
  fail "$what: not within 60 s"
}

stop() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The RUNPATH (or RPATH) of an ELF file; empty when it has none.
runpath() {
  readelf -d "$1" | sed -nE 's/.*\((RUNPATH|RPATH)\).*\[(.*)\]/\2/p'
}

# Fails on an empty entry (the loader would search the working directory)
# and on a relative one that is not $ORIGIN's.
check_runpath_entries() { # FILE RUNPATH
  [[ -n $2 ]] || return 0
  [[ $2 != :* && $2 != *: && $2 != *::* ]] || fail "$1: RUNPATH [$2] has an empty entry"
  local entry
  IFS=: read -r -a entries <<<"$2"
  for entry in "${entries[@]}"; do
    [[ $entry == /* || $entry == '$ORIGIN'* ]] || fail "$1: RUNPATH entry $entry is relative to the working directory"
  done
}

is_elf() {
  [[ $(head -c 4 "$1" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]]
}

echo "== every RUNPATH of the build tree's programs and libraries"
elves=0
while IFS= read -r -d '' file; do
  is_elf "$file" || continue
  elves=$((elves + 1))
  check_runpath_entries "${file#"$build"/}" "$(runpath "$file")"
done < <(find "$build" \( -name CMakeFiles -o -name _CPack_Packages \) -prune -o \
  -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
(( elves >= 5 )) || fail "found only $elves ELF files in $build"

echo "== install with DESTDIR, then move the tree"
DESTDIR=$tmp/stage cmake --install "$build" --prefix /opt/quillo >"$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "cmake --install"; }
[[ -z $(find "$tmp/stage" -mindepth 1 -maxdepth 1 ! -name opt) ]] || fail "files outside DESTDIR/opt"
mkdir -p "$tmp/moved"
mv "$tmp/stage/opt/quillo" "$tmp/moved/prefix"
prefix=$tmp/moved/prefix
bundle=$prefix/lib/quillo/Quillo.app

for file in bin/quillo bin/quillo-widget-host bin/quillo-tool \
    lib/quillo/Quillo.app/Info.plist lib/quillo/Quillo.app/Entitlements.plist \
    lib/quillo/Quillo.app/AppCatalog/catalog.json lib/quillo/Quillo.app/AppIcon.png \
    lib/quillo/Quillo.app/Frameworks/libquillo_object_runtime.so \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/QuilloWidget.so \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/Info.plist \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/Entitlements.plist \
    share/applications/com.tovren.quillo.desktop share/applications/com.tovren.quillo.widgethost.desktop \
    share/metainfo/com.tovren.quillo.metainfo.xml share/icons/hicolor/scalable/apps/com.tovren.quillo.svg \
    share/mime/packages/com.tovren.quillo.mime.xml \
    share/man/man1/quillo.1.gz share/man/man1/quillo-widget-host.1.gz share/man/man1/quillo-tool.1.gz \
    share/doc/quillo/copyright share/doc/quillo/changelog.gz; do
  [[ -f $prefix/$file ]] || fail "not installed: $file"
done
icons=$(find "$bundle/AppCatalog/Icons" -name '*.png' | wc -l)
(( icons > 0 )) || fail "no catalog icons in the bundle"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/com.tovren.quillo.png
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file -b "$png" 2>&1)"
done
for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l - 2>&1 >/dev/null) ||
    fail "man cannot show $page"
  [[ -z $warnings ]] || fail "$page: $warnings"
done

echo "== every RUNPATH of an installed ELF file stays in the tree"
elves=0
while IFS= read -r -d '' file; do
  is_elf "$file" || continue
  elves=$((elves + 1))
  paths=$(runpath "$file")
  check_runpath_entries "${file#"$prefix"/}" "$paths"
  IFS=: read -r -a entries <<<"$paths"
  for entry in "${entries[@]}"; do
    [[ $entry == '$ORIGIN'* ]] || fail "${file#"$prefix"/}: RUNPATH $entry is not relative to the file"
    resolved=$(realpath -m "$(dirname "$file")/${entry#'$ORIGIN'}")
    [[ -d $resolved && $resolved == "$prefix"/* ]] || fail "${file#"$prefix"/}: RUNPATH $entry is not in the tree"
  done
done < <(find "$prefix" -type f -print0)
(( elves == 5 )) || fail "expected 5 ELF files (3 programs, the plug-in, the runtime), found $elves"

echo "== the moved tree runs"
link=$(run_as_person tool "$prefix/bin/quillo-tool" parse-link quillo://configure/0F4E26A4-4D3B-4C38-9F1E-2B7F0C2D6E11/3)
[[ $link == $'folder 0F4E26A4-4D3B-4C38-9F1E-2B7F0C2D6E11\nslot 3' ]] || fail "parse-link printed: $link"
picture=$bundle/AppCatalog/Icons/$(ls "$bundle/AppCatalog/Icons" | head -n 1)
icon=$(run_as_person tool "$prefix/bin/quillo-tool" --storage "$tmp/storage" import-icon "$picture" \
    --folder 0F4E26A4-4D3B-4C38-9F1E-2B7F0C2D6E11 --slot 5C1B9A7E-2F4D-4E8A-B6C3-9D0E1F2A3B4C)
file -b "$tmp/storage/Icons/$icon" | grep -q 'PNG image data, 240 x 240' || fail "import-icon gave $icon"
run_as_person render "$prefix/bin/quillo-widget-host" render --folder "$source/samples/widget/folders.json" \
    --family medium --out "$tmp/widget.png" || fail "quillo-widget-host render"
file -b "$tmp/widget.png" | grep -q 'PNG image data, 728 x 340' || fail "render drew $(file -b "$tmp/widget.png")"

echo "== an installed host switches on the start at login with its first widget; a build tree's does not"
host_run() { # NAME PROGRAM: runs the host until all its widgets are drawn
  start_as_person "$1" "$2"
  await "$started" "$1 drawing its first widget" grep -qx all-current "$tmp/$1.out"
  stop "$started"
}
autostart=config/autostart/com.tovren.quillo.widgethost.desktop
host_run installed-host "$prefix/bin/quillo-widget-host"
grep -qx "Exec=$prefix/bin/quillo-widget-host" "$tmp/installed-host/$autostart" ||
  fail "no autostart entry for the installed host: $(cat "$tmp/installed-host.out")"
desktop-file-validate "$tmp/installed-host/$autostart" || fail "the autostart entry does not validate"
host_run build-host "$build_host"
[[ ! -e $tmp/build-host/$autostart ]] || fail "the build tree's host switched on the start at login"

echo "== an installed app shows its window and relies on the installed desktop entry"
start_as_person app "$prefix/bin/quillo"
await "$started" "the installed app's first frame" grep -qx first-frame "$tmp/app.out"
await "$started" "the installed app answering intents" test -S "$tmp/app/runtime/quillo/app-intents"
stop "$started"
[[ -z $(ls -A "$tmp/app/data/applications" 2>/dev/null) && ! -e $tmp/app/config/mimeapps.list ]] ||
  fail "the installed app registered a desktop entry of its own"

echo "== a build tree's app never takes over the installed one"
# What the menus start for the desktop file ID as the person NAME: the first
# entry of that name in the data directories, and its program on PATH.
entry_program() { # NAME ID
  local dir entry="" exec
  IFS=: read -r -a dirs <<<"$tmp/$1/data:$data_dirs"
  for dir in "${dirs[@]}"; do
    [[ -f $dir/applications/$2 ]] && { entry=$dir/applications/$2; break; }
  done
  [[ -n $entry ]] || return 0
  exec=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
  exec=${exec%% %u}
  exec=${exec#\"}
  PATH=$path command -v "${exec%\"}" || true
}
# What xdg-open, without a desktop environment, starts for a link of SCHEME:
# the default handler's entry.
link_program() { # NAME SCHEME
  local id
  id=$(run_as_person "$1" xdg-mime query default "x-scheme-handler/$2") || true
  [[ -z $id ]] || entry_program "$1" "$id"
}
expect_links() { # NAME PROGRAM WHAT
  local scheme found
  for scheme in quillo shortcuts; do
    found=$(link_program "$1" "$scheme")
    [[ $found == "$2" ]] ||
      fail "$3: $scheme: links start '${found:-nothing}', not $2; the defaults: $(cat "$tmp/$1/config/mimeapps.list" 2>&1);" \
        "the entries: $(ls "$tmp/$1/data/applications" 2>&1);" \
        "xdg-mime: $(run_as_person "$1" env XDG_UTILS_DEBUG_LEVEL=4 xdg-mime query default "x-scheme-handler/$scheme" 2>&1 | tail -n 12)"
  done
}
entry_of() { # NAME DESKTOP-FILE
  echo "$tmp/$1/data/applications/$2"
}
installed_program=$prefix/bin/quillo
# As builds of earlier versions left them: an entry of the installed ID that
# starts a build tree's app, and the schemes' defaults naming it.
former_entry() { # PROGRAM
  printf '[Desktop Entry]\nType=Application\nName=澄屿\nExec=%s %%u\nNoDisplay=false\n' "$1"
  printf 'MimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;\n'
}
defaults() { # DESKTOP-FILE
  printf '[Default Applications]\nx-scheme-handler/quillo=%s\nx-scheme-handler/shortcuts=%s\n' "$1" "$1"
}
# Runs the app as the person NAME until it has registered with the desktop.
app_run() { # NAME PROGRAM
  start_as_person "$1" "$2"
  await "$started" "$1's app registering with the desktop" grep -qx registered "$tmp/$1.out"
  stop "$started"
}
person leftovers
former_entry "$build_app" >"$(entry_of leftovers com.tovren.quillo.desktop)"
defaults com.tovren.quillo.desktop >"$tmp/leftovers/config/mimeapps.list"
# A person's own entry of that ID, which is theirs to keep.
person own-entry
{ former_entry "$build_app"; echo 'Icon=/opt/mine/quillo.png'; } >"$(entry_of own-entry com.tovren.quillo.desktop)"
cp "$(entry_of own-entry com.tovren.quillo.desktop)" "$tmp/own-entry.desktop"

# The package is installed: its programs on PATH, its data in the data directories.
path=$prefix/bin:/usr/bin:/bin
data_dirs=$prefix/share:/usr/local/share:/usr/share
expect_links leftovers "$build_app" "an older build's leftovers"
[[ $(entry_program leftovers com.tovren.quillo.desktop) == "$build_app" ]] ||
  fail "the menu's 澄屿 does not start the older build"
app_run leftovers "$installed_program"
[[ ! -e $(entry_of leftovers com.tovren.quillo.desktop) ]] || fail "the older build's entry is still there"
expect_links leftovers "$installed_program" "after the installed app's start"
[[ $(entry_program leftovers com.tovren.quillo.desktop) == "$installed_program" ]] ||
  fail "the menu's 澄屿 does not start the installed app"
app_run own-entry "$installed_program"
cmp -s "$(entry_of own-entry com.tovren.quillo.desktop)" "$tmp/own-entry.desktop" ||
  fail "the installed app changed the person's own entry"

# A build tree's app before the package and after it.
path=/usr/bin:/bin
data_dirs=/usr/local/share:/usr/share
app_run developer "$build_app"
build_entry=$(entry_of developer com.tovren.quillo.build.desktop)
desktop-file-validate "$build_entry" || fail "the build tree's entry does not validate"
grep -qx "TryExec=$build_app" "$build_entry" || fail "the build tree's entry has no TryExec: $(cat "$build_entry")"
[[ ! -e $(entry_of developer com.tovren.quillo.desktop) ]] || fail "the build tree wrote the installed ID"
expect_links developer "$build_app" "a build tree's app alone"
path=$prefix/bin:/usr/bin:/bin
data_dirs=$prefix/share:/usr/local/share:/usr/share
app_run developer "$installed_program"
expect_links developer "$installed_program" "the installed app after a build tree's"
app_run developer "$build_app"
expect_links developer "$installed_program" "a build tree's app beside the package"
[[ -f $build_entry ]] || fail "the build tree's entry is gone"
path=/usr/bin:/bin
data_dirs=/usr/local/share:/usr/share

echo "== the windows carry their desktop entry and icon"
for ((attempt = 0; attempt < 20; attempt++)); do
  number=$((1000 + ($$ * 7 + attempt * 37) % 500))
  [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]] || continue
  Xvfb ":$number" -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" \
    >"$tmp/xvfb.out" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  until [[ -s $tmp/display ]] || ! kill -0 "$xvfb" 2>/dev/null; do sleep 0.05; done
  [[ -s $tmp/display ]] && break
  wait "$xvfb" 2>/dev/null || true
done
[[ -s $tmp/display ]] || fail "no X server: $(cat "$tmp/xvfb.out")"
display=:$(head -n 1 "$tmp/display")
path=$prefix/bin:/usr/bin:/bin
data_dirs=$prefix/share:/usr/local/share:/usr/share
windows_of() { # PID: its mapped windows
  DISPLAY=$display xdotool search --onlyvisible --pid "$1" 2>/dev/null
}
has_window() { # PID
  [[ -n $(windows_of "$1") ]]
}
check_windows() { # NAME PROGRAM ENTRY: the program's windows against its installed entry
  local wm_class window class
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$3")
  [[ -n $wm_class ]] || fail "$3 has no StartupWMClass"
  start_as_person "$1" "$2"
  await "$started" "a window of $1" has_window "$started"
  for window in $(windows_of "$started"); do
    class=$(DISPLAY=$display xprop -id "$window" WM_CLASS | sed -nE 's/^WM_CLASS\(STRING\) = "[^"]*", "([^"]*)"$/\1/p')
    [[ $class == "$wm_class" ]] || fail "$1: a window's WM_CLASS is '$class', $3 says $wm_class"
    # The first picture's width and height.
    DISPLAY=$display xprop -id "$window" -f _NET_WM_ICON 32c ' $0 $1\n' _NET_WM_ICON |
      grep -qE '^_NET_WM_ICON\(CARDINAL\) [1-9][0-9]* [1-9][0-9]*$' || fail "$1: a window without an icon"
  done
  stop "$started"
}
check_windows app-window "$installed_program" com.tovren.quillo.desktop
check_windows host-window "$prefix/bin/quillo-widget-host" com.tovren.quillo.widgethost.desktop
stop "$xvfb"
display=
path=/usr/bin:/bin
data_dirs=/usr/local/share:/usr/share

echo "== desktop files"
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
done
grep -qx 'MimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;application/x-quillo-folders;' \
  "$prefix/share/applications/com.tovren.quillo.desktop" ||
  fail "the app's entry does not handle quillo: and shortcuts: links and .quillo files"
appstreamcli validate --no-net "$prefix/share/metainfo/com.tovren.quillo.metainfo.xml" ||
  fail "the metainfo does not validate"

echo "== the Debian package"
cpack -G DEB -B "$tmp/package" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
version=$(sed -nE 's/^set\(CPACK_PACKAGE_VERSION "(.*)"\)$/\1/p' "$build/CPackConfig.cmake")
deb=$tmp/package/quillo_${version}_amd64.deb
[[ -f $deb ]] || fail "no $deb: $(ls "$tmp/package")"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | sort >"$tmp/files"
for file in /usr/bin/quillo /usr/bin/quillo-widget-host /usr/bin/quillo-tool \
    /usr/lib/quillo/Quillo.app/Info.plist /usr/lib/quillo/Quillo.app/Entitlements.plist \
    /usr/lib/quillo/Quillo.app/AppCatalog/catalog.json /usr/lib/quillo/Quillo.app/AppIcon.png \
    /usr/lib/quillo/Quillo.app/Frameworks/libquillo_object_runtime.so \
    /usr/lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/QuilloWidget.so \
    /usr/share/applications/com.tovren.quillo.desktop /usr/share/applications/com.tovren.quillo.widgethost.desktop \
    /usr/share/metainfo/com.tovren.quillo.metainfo.xml /usr/share/icons/hicolor/scalable/apps/com.tovren.quillo.svg \
    /usr/share/icons/hicolor/512x512/apps/com.tovren.quillo.png /usr/share/doc/quillo/copyright \
    /usr/share/doc/quillo/changelog.gz /usr/share/man/man1/quillo.1.gz /usr/share/man/man1/quillo-widget-host.1.gz \
    /usr/share/man/man1/quillo-tool.1.gz /usr/share/lintian/overrides/quillo; do
  grep -qxF "$file" "$tmp/files" || fail "the package lacks $file"
done
! grep -v '^/usr' "$tmp/files" | grep -q . || fail "the package has files outside /usr: $(grep -v '^/usr' "$tmp/files")"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6quick6 libqt6widgets6 libqt6svg6 qt6-image-formats-plugins \
    libplist3 fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont xdg-utils \
    qml6-module-qtquick-controls; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
# dpkg's triggers refresh the desktop database, the icon cache and the manual.
dpkg-deb -e "$deb" "$tmp/control"
for script in preinst postinst prerm postrm; do
  [[ ! -e $tmp/control/$script ]] || fail "the package has a $script"
done

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh installs it)"
lintian --pedantic --display-info --fail-on none "$deb" >"$tmp/lintian.out" 2>"$tmp/lintian.err" ||
  fail "lintian did not run: $(cat "$tmp/lintian.err")"
cat "$tmp/lintian.out"
! grep -qE '^[EW]: ' "$tmp/lintian.out" || fail "lintian reports errors or warnings"
echo "ok"
