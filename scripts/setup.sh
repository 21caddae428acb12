#!/usr/bin/env bash
# Installs every Debian package the project needs and configures + builds it
# (all of it, or the one target BUILD_TARGET names),
# saying what it does at each step (VERBOSE=1 also shows CMake's whole
# configure output and every build command). Idempotent: packages already
# present are skipped; the build is incremental.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6
  libsimdjson-dev libplist-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont
  libvips-tools time bc openssl libglib2.0-0 libglib2.0-dev xdg-utils
  xvfb xauth xdotool x11-utils x11-xserver-utils openbox picom hsetroot imagemagick dbus-daemon
  xfwm4 kwin-x11 mutter qt6-wayland
  at-spi2-core python3-pyatspi
  libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev
  libwayland-dev wayland-protocols librust-wayland-protocols-dev
  sway swaybg grim foot xwayland kwin-wayland
  clang libclang-rt-dev
  desktop-file-utils appstream dpkg-dev librsvg2-bin file lintian
)

step() { printf '==> %s\n' "$*"; }

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "Installing ${#missing[@]} missing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  step "Debian packages: none missing (all ${#PACKAGES[@]} the project needs are installed)"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
step "Configuring $build (CMake)"
log_level=${VERBOSE:+STATUS}
cmake -S "$root" -B "$build" -G Ninja --log-level="${log_level:-NOTICE}" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_EXTRA:-}
# Ninja shows its own progress: [done/total] on one line in a terminal.
if [[ -n ${BUILD_TARGET:-} ]]; then
  step "Building $BUILD_TARGET in $build (Ninja)"
  cmake --build "$build" --target "$BUILD_TARGET"
else
  step "Building $build (Ninja)"
  cmake --build "$build"
fi
step "Built $build"
