#!/usr/bin/env bash
# Installs what the tests need (through sudo when not root), builds
# everything and runs every test. Run it as your normal user.
# Tests that need a real peer (sound server, D-Bus, X server, time server)
# start their own as children and end only those; nothing here touches the
# machine's services, clock, power state or system bus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIKVANE_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" -DTIKVANE_BUILD_TESTS=ON -DTIKVANE_BUILD_BENCH=ON
# The time-server tests run this chronyd (see tests/timesync/CMakeLists.txt).
bash "$root/scripts/fetch-chronyd.sh" "$build/peers/chrony"
# Every fuzz target builds and runs a few seconds on its seeds and kept
# reproducers (scripts/fuzz.sh for long runs); a failure stops here.
rm -rf "$build/fuzz-smoke"
FUZZ_BUILD_DIR="$build/fuzz" FUZZ_WORK="$build/fuzz-smoke" bash "$root/scripts/fuzz.sh" "${FUZZ_SMOKE_SECONDS:-4}"
cd "$build"
# The tests never reach the real system bus or session services.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-system-bus
unset DBUS_SESSION_BUS_ADDRESS
ctest --output-on-failure -j "$(nproc)" --timeout 600
