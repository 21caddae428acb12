#!/usr/bin/env bash
# The installed tree and the Debian package: `cmake --install` with DESTDIR
# into a temporary prefix, moved elsewhere, runs (the tool, the host's render
# command, the host and the app from the moved tree); every RUNPATH stays
# inside the tree; the desktop files validate; `cpack -G DEB` makes the
# package with its files, dependencies and maintainer scripts.
#   InstallTests.sh BUILD_DIR SOURCE_DIR BUILD_TREE_HOST_PROGRAM
set -euo pipefail
build=$1
source=$2
build_host=$3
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

# Runs a program as a person would, with nothing of the build: a private
# home and XDG directories under $tmp/$1, no session bus, offscreen.
run_as_person() {
  local home=$tmp/$1
  shift
  mkdir -p "$home"/{data,config,cache,runtime}
  chmod 700 "$home"/runtime
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
      DBUS_SESSION_BUS_ADDRESS=disabled: XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
      QUILLO_HOST_TRACE=1 QUILLO_APP_TRACE=1 "$@"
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
    lib/quillo/Quillo.app/AppCatalog/catalog.json \
    lib/quillo/Quillo.app/Frameworks/libquillo_object_runtime.so \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/QuilloWidget.so \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/Info.plist \
    lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/Entitlements.plist \
    share/applications/com.tovren.quillo.desktop share/applications/com.tovren.quillo.widgethost.desktop \
    share/metainfo/com.tovren.quillo.metainfo.xml share/icons/hicolor/scalable/apps/com.tovren.quillo.svg \
    share/doc/quillo/copyright; do
  [[ -f $prefix/$file ]] || fail "not installed: $file"
done
icons=$(find "$bundle/AppCatalog/Icons" -name '*.png' | wc -l)
(( icons > 0 )) || fail "no catalog icons in the bundle"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/com.tovren.quillo.png
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file -b "$png" 2>&1)"
done

echo "== every RUNPATH of an installed ELF file stays in the tree"
elves=0
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  elves=$((elves + 1))
  paths=$(readelf -d "$file" | sed -nE 's/.*\((RUNPATH|RPATH)\).*\[(.*)\]/\2/p')
  IFS=: read -r -a entries <<<"$paths"
  for entry in "${entries[@]}"; do
    [[ $entry == '$ORIGIN'* ]] || fail "${file#"$prefix"/}: RUNPATH $entry is not relative to the file"
    resolved=$(realpath -m "$(dirname "$file")/${entry#'$ORIGIN'}")
    [[ $resolved == "$prefix"/* ]] || fail "${file#"$prefix"/}: RUNPATH $entry leaves the tree ($resolved)"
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
  run_as_person "$1" "$2" >"$tmp/$1.out" 2>&1 &
  local pid=$!
  pids+=("$pid")
  await "$pid" "$1 drawing its first widget" grep -qx all-current "$tmp/$1.out"
  stop "$pid"
}
autostart=config/autostart/com.tovren.quillo.widgethost.desktop
host_run installed-host "$prefix/bin/quillo-widget-host"
grep -qx "Exec=$prefix/bin/quillo-widget-host" "$tmp/installed-host/$autostart" ||
  fail "no autostart entry for the installed host: $(cat "$tmp/installed-host.out")"
desktop-file-validate "$tmp/installed-host/$autostart" || fail "the autostart entry does not validate"
host_run build-host "$build_host"
[[ ! -e $tmp/build-host/$autostart ]] || fail "the build tree's host switched on the start at login"

echo "== an installed app shows its window and relies on the installed desktop entry"
run_as_person app "$prefix/bin/quillo" >"$tmp/app.out" 2>&1 &
app=$!
pids+=("$app")
await "$app" "the installed app's first frame" grep -qx first-frame "$tmp/app.out"
await "$app" "the installed app answering intents" test -S "$tmp/app/runtime/quillo/app-intents"
stop "$app"
[[ ! -e $tmp/app/data/applications/com.tovren.quillo.desktop && ! -e $tmp/app/config/mimeapps.list ]] ||
  fail "the installed app registered a desktop entry of its own"

echo "== desktop files"
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
done
grep -qx 'MimeType=x-scheme-handler/quillo;x-scheme-handler/shortcuts;' \
  "$prefix/share/applications/com.tovren.quillo.desktop" ||
  fail "the app's entry does not handle quillo: and shortcuts: links"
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
    /usr/lib/quillo/Quillo.app/AppCatalog/catalog.json \
    /usr/lib/quillo/Quillo.app/Frameworks/libquillo_object_runtime.so \
    /usr/lib/quillo/Quillo.app/PlugIns/QuilloWidget.appex/QuilloWidget.so \
    /usr/share/applications/com.tovren.quillo.desktop /usr/share/applications/com.tovren.quillo.widgethost.desktop \
    /usr/share/metainfo/com.tovren.quillo.metainfo.xml /usr/share/icons/hicolor/scalable/apps/com.tovren.quillo.svg \
    /usr/share/icons/hicolor/512x512/apps/com.tovren.quillo.png /usr/share/doc/quillo/copyright; do
  grep -qxF "$file" "$tmp/files" || fail "the package lacks $file"
done
! grep -v '^/usr' "$tmp/files" | grep -q . || fail "the package has files outside /usr: $(grep -v '^/usr' "$tmp/files")"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6quick6 libqt6widgets6 libplist3 fonts-noto-cjk \
    fonts-noto-color-emoji fonts-material-design-icons-iconfont xdg-utils qml6-module-qtquick-controls; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
dpkg-deb -e "$deb" "$tmp/control"
for script in postinst postrm; do
  [[ -x $tmp/control/$script ]] || fail "no $script"
  grep -q update-desktop-database "$tmp/control/$script" && grep -q gtk-update-icon-cache "$tmp/control/$script" ||
    fail "$script does not refresh the desktop database and the icon cache"
done
echo "ok"
