#!/usr/bin/env bash
# Installs what building and running the program needs (through sudo when
# not root), builds only the program (no tests, no benchmarks) and starts
# it as the user who ran the script. Run it as your normal user.
# Never removes, stops or disables a service; ends no process.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh" run

# Started with sudo: the packages were the only part that needed root.
# Build and run as the user who asked, in that user's desktop session.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  uid=$(id -u "$SUDO_USER")
  session=()
  for name in DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP LANG LANGUAGE TIKVANE_BUILD_DIR; do
    [ -n "${!name:-}" ] && session+=("$name=${!name}")
  done
  if [ -d "/run/user/$uid" ]; then
    session+=(XDG_RUNTIME_DIR="/run/user/$uid")
    [ -S "/run/user/$uid/bus" ] && session+=(DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$uid/bus")
  fi
  echo "run: building and starting Tikvane as $SUDO_USER, not as root"
  # runuser (util-linux, always there) sets HOME, USER and LOGNAME for them.
  exec runuser -u "$SUDO_USER" -- env "${session[@]}" bash "$0" "$@"
fi

build=${TIKVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" -DTIKVANE_BUILD_TESTS=OFF -DTIKVANE_BUILD_BENCH=OFF \
  -DTIKVANE_SANITIZE= -DTIKVANE_WERROR=OFF
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: built $build/bin/tikvane, but there is no display to start it on (DISPLAY is not set)" >&2
  exit 1
fi
exec "$build/bin/tikvane" "$@"
