#!/usr/bin/env bash
# Makes the pictures of docs/screenshots (or of the folder given) from the
# program's own windows:
#   bash scripts/make-screenshots.sh [folder]
# Builds what it needs into build/ (or $TIKVANE_BUILD_DIR), then draws the
# editor, the wizard and the calendar skins off screen, and photographs the
# popup, the taskbar clock in every skin, the option pages, the whole
# program at twice the size, its main window, menus and the calendar
# window on a private X server with a window manager, a panel and a
# compositor. Needs the test peers (bash scripts/install-deps.sh test).
# Ends only the processes it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIKVANE_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$root/docs/screenshots}")
mkdir -p "$out"

TIKVANE_BUILD_TARGETS="tikvane tikvane_screenshots test_mainwindow_x11 test_calendar_x11" \
  bash "$root/scripts/build.sh" -DTIKVANE_BUILD_TESTS=ON

W=$(mktemp -d)
mkdir -p -m 700 "$W/rt"
export XDG_RUNTIME_DIR=$W/rt HOME=$W XDG_CONFIG_HOME=$W/config TIKVANE_COMMON_DIR=$W/common
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-system-bus
unset DBUS_SESSION_BUS_ADDRESS
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$W"
}
trap cleanup EXIT
cd "$build/bin"

# Drawn off screen: the same pictures on every machine.
QT_QPA_PLATFORM=offscreen ./tikvane_screenshots "$out" editor calendar

# On a private X session.
. "$root/bench/support/xsession.sh"
start_x_server "$W"
xcompmgr >/dev/null 2>&1 & pids+=($!)
start_panel
QT_QPA_PLATFORM=xcb ./tikvane_screenshots "$out" popup clock scaled

# The end-to-end runs keep their pictures as they go; each starts its own
# X session.
TIKVANE_SCREENSHOT_DIR=$out ./test_mainwindow_x11 \
  --gtest_filter='MainWindowX11.RightClick*:MainWindowX11.MiddleClick*:MainWindowX11.MainDialog*'
TIKVANE_SCREENSHOT_DIR=$out ./test_calendar_x11 --gtest_filter='CalendarOnX11.OutlineAndTranslucencyOnScreen'
echo "screenshots in $out"
