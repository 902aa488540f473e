#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6
  libqt6dbus6 libgl-dev libx11-dev libxext-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # fuzzing
  clang-14 libclang-rt-14-dev
  # real peers for the tests
  xvfb xauth xdotool x11-utils x11-xserver-utils xcompmgr imagemagick dbus
  trayer openbox
  pulseaudio pulseaudio-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  chrony
  # GLib's desktop-entry launcher checks the autostart entry
  python3-gi gir1.2-glib-2.0
  # test media and asset generators
  sox libsox-fmt-all lame ffmpeg
  # fonts so that drawn texts look the same everywhere
  fonts-dejavu-core
  # systemd-analyze rates the time service's unit (its sandbox test)
  systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# chrony's package starts a system daemon; the tests run their own on loopback.
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now chrony >/dev/null 2>&1 || true; fi
pkill -x chronyd 2>/dev/null || true
