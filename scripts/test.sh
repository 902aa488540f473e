#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
# Tests that need a real peer (sound server, D-Bus, X server, time server)
# start their own; nothing here touches the machine's clock, power state or
# system bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIKVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$build"
# The tests never reach the real system bus or session services.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-system-bus
unset DBUS_SESSION_BUS_ADDRESS
ctest --output-on-failure -j "$(nproc)" --timeout 600
