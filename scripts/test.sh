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
# Every test runs under UndefinedBehaviorSanitizer (a report ends the test),
# and the program's sources must be free of the warnings we watch for.
bash "$root/scripts/build.sh" -DTIKVANE_BUILD_TESTS=ON -DTIKVANE_BUILD_BENCH=ON \
  -DTIKVANE_SANITIZE=undefined -DTIKVANE_WERROR=ON
# The time-server tests run this chronyd (see tests/timesync/CMakeLists.txt).
bash "$root/scripts/fetch-chronyd.sh" "$build/peers/chrony"
# Every fuzz target builds and runs a few seconds on its seeds and kept
# reproducers (scripts/fuzz.sh for long runs); a failure stops here. The
# fuzz build (clang, AddressSanitizer and UndefinedBehaviorSanitizer) also
# holds the engine's tests, run below a second time under those sanitizers.
engine_tests="common;alarms;app;timesync"
fuzz_build=$build/fuzz
export FUZZ_CONFIGURE="-DTIKVANE_BUILD_TESTS=ON -DTIKVANE_TEST_FOLDERS=$engine_tests -DTIKVANE_CHRONYD=$build/peers/chrony/usr/sbin/chronyd"
rm -rf "$build/fuzz-smoke"
FUZZ_BUILD_DIR="$fuzz_build" FUZZ_WORK="$build/fuzz-smoke" bash "$root/scripts/fuzz.sh" "${FUZZ_SMOKE_SECONDS:-4}"
TIKVANE_BUILD_DIR=$fuzz_build TIKVANE_BUILD_TARGETS=tests bash "$root/scripts/build.sh" \
  -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" -DTIKVANE_FUZZ=ON -DTIKVANE_BUILD_BENCH=OFF $FUZZ_CONFIGURE

# The tests never reach the real system bus or session services.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-system-bus
unset DBUS_SESSION_BUS_ADDRESS
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Most tests spend their time waiting for a program, a peer or the clock,
# not computing: two per core keep the cores busy.
jobs=$(( $(nproc) * 2 ))
[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
# What runs under libfaketime stays in the pass below: its preload and the
# AddressSanitizer runtime both hook the clock and allocation calls, and a
# process with both can hang at start (the whole program in ProgramSafety,
# the clock-step tool in LinuxClockSteps.ARealStep...).
echo "test: the engine's tests under AddressSanitizer ($fuzz_build)"
(cd "$fuzz_build" &&
  ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0 \
  ctest --output-on-failure -j "$jobs" --timeout 600 -E '^(ProgramSafety\.|LinuxClockSteps\.ARealStep)')
echo "test: every test ($build)"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
