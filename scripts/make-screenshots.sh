#!/usr/bin/env bash
# Makes the pictures of docs/screenshots (or of the folder given) from the
# program's own windows:
#   bash scripts/make-screenshots.sh [folder]
# Builds what it needs into build/ (or $TIKVANE_BUILD_DIR), then draws the
# editor's panels, the wizard and the calendar skins off screen, and
# photographs the popup, the taskbar clock in every skin, the option pages,
# the whole program at twice the size, its main window's pages, the editor
# as a user fills it in and the calendar window on private X servers with a
# window manager, a panel and a compositor. Needs the test peers
# (bash scripts/install-deps.sh test). Ends only the processes it started.
# Then the alarm list, the Atomic Clock page and the editor's Actions tab in
# German and Russian (scripts/make-language-screenshots.sh).
# Pictures made by hand (the tray menu with its quick reminders, the
# cascaded popups, the alarm list's harness, ...) are left as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIKVANE_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$root/docs/screenshots}")
mkdir -p "$out"

TIKVANE_BUILD_TARGETS="tikvane tikvane_screenshots test_mainwindow_x11 test_calendar_x11 test_alarmeditor_x11" \
  bash "$root/scripts/build.sh" -DTIKVANE_BUILD_TESTS=ON

W=$(mktemp -d)
mkdir -p -m 700 "$W/rt" "$W/shots"
shots=$W/shots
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
QT_QPA_PLATFORM=offscreen ./tikvane_screenshots "$shots" editor calendar

# On a private X session.
. "$root/bench/support/xsession.sh"
start_x_server "$W"
xcompmgr >/dev/null 2>&1 & pids+=($!)
start_panel
QT_QPA_PLATFORM=xcb ./tikvane_screenshots "$shots" popup clock scaled

# The end-to-end runs keep their pictures as they go; each starts its own
# X session (and the editor's its own sound server).
export TIKVANE_SCREENSHOT_DIR=$shots
./test_mainwindow_x11 --gtest_filter='MainWindowX11.RightClick*:MainWindowX11.MiddleClick*:MainWindowX11.MainDialog*'
./test_calendar_x11 --gtest_filter='CalendarOnX11.OutlineAndTranslucencyOnScreen'
./test_alarmeditor_x11 --gtest_filter='EditorOnX11.NewAlarmFromTheTrayMenuIsSavedAndFires'
unset TIKVANE_SCREENSHOT_DIR

# The editor's tabs as the user filled them in, under the names the
# documentation uses; the menus of the run are not kept (the documented
# tray menu shows its quick reminders, taken by hand).
for tab in alarm sound actions; do
  mv "$shots/editor-x11-$tab.png" "$shots/editor-$tab.png"
done
rm -f "$shots"/editor-x11-*.png "$shots/tray-menu.png" "$shots/middle-menu.png"
cp "$shots"/*.png "$out/"
ls "$shots"
# The German and Russian windows, from the real program.
bash "$root/scripts/make-language-screenshots.sh" "$out"
echo "screenshots in $out"
