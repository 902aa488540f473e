#!/usr/bin/env bash
# Installs the Debian packages one job needs, and nothing more:
#   run   build and run the program                 (scripts/run.sh)
#   test  run and fuzz, plus every peer and tool of the tests (scripts/test.sh)
#   fuzz  run, plus clang with libFuzzer             (scripts/fuzz.sh)
#   trial debootstrap, for a clean Debian 12 system (scripts/try-package.sh)
# Usage: scripts/install-deps.sh run|test|fuzz|trial   (no argument: test)
#
# Idempotent: packages already present are skipped. Runs apt-get through
# sudo when not root. It never installs a package whose installation would
# make apt remove another one (apt's own simulation is asked first), and it
# never starts, stops, enables or disables a service.
set -euo pipefail

RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  # a compiler cache: rebuilds of other checkouts and branches are cheap
  ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6
  # plural rules (the CLDR data Qt itself uses)
  libicu-dev
  libqt6dbus6 libgl-dev libx11-dev libxext-dev
  # how long the user has been idle (the popup takes the keyboard only then)
  libxss-dev
  # decoders for the shipped MP3, WAV and WMA sounds
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  # the font the shipped skins are drawn with
  fonts-dejavu-core
  # the sync password in the desktop's secret store (Secret Service)
  qtkeychain-qt6-dev libqt6keychain1
)

TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # real peers for the tests
  xvfb xauth xdotool x11-utils x11-xserver-utils xcompmgr imagemagick dbus
  # gdbus: a real caller of the program's session-bus interface
  libglib2.0-bin
  trayer openbox
  pulseaudio pulseaudio-utils
  # a faked wall clock for one process: clock steps and summer time
  libfaketime
  # chronyd itself is unpacked into the build folder, never installed
  # (the chrony package would replace the machine's systemd-timesyncd);
  # these are the libraries it runs on.
  libcap2 libgnutls30 libnettle8 libseccomp2
  # GLib's desktop-entry launcher checks the autostart entry
  python3-gi gir1.2-glib-2.0
  # test media
  sox libsox-fmt-all lame ffmpeg
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream
  # systemd-analyze rates the time service's unit (its sandbox test)
  systemd
  # CalDAV peers: a server run as the test's user (the module only, never
  # the radicale package and its service), a second client, and the
  # reference expansion of recurrence rules
  python3-radicale python3-caldav python3-recurring-ical-events
)

# clang with libFuzzer and the sanitizer runtimes; llvm-symbolizer names
# the functions in a report
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)

TRIAL_PACKAGES=(debootstrap)

set_name=${1:-test}
case "$set_name" in
  run)  wanted=("${RUN_PACKAGES[@]}") ;;
  test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  fuzz) wanted=("${RUN_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  trial) wanted=("${TRIAL_PACKAGES[@]}") ;;
  *) echo "usage: $0 run|test|fuzz|trial" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all $set_name packages present"
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and sudo is not available to install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Ask an administrator to run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
  echo "install-deps: installing ${#missing[@]} packages through sudo: ${missing[*]}"
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq

# apt's simulation lists every package it would remove ("Remv"): refuse
# rather than take anything away from the machine.
removals=$(apt-get -s install --no-install-recommends "${missing[@]}" | sed -n 's/^Remv \([^ ]*\).*/\1/p')
if [ -n "$removals" ]; then
  echo "install-deps: installing ${missing[*]} would remove: $(echo $removals)" >&2
  echo "install-deps: nothing was installed; install the packages by hand if you accept that." >&2
  exit 1
fi
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
