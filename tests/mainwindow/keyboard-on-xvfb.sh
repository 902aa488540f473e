#!/usr/bin/env bash
# By hand: the program driven from the keyboard alone on Xvfb with a window
# manager, a panel and a compositor. The clock's menu (one right click, the
# only use of the mouse) opens the main window; then keys only: select the
# first alarm and delete it, undo that, make a new alarm with Ctrl+N and
# confirm it with Ctrl+Enter, step the clock past it (libfaketime) and
# answer its popup with Enter. Screenshots of every step go to the folder.
#   tests/mainwindow/keyboard-on-xvfb.sh [build dir] [screenshot folder]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build}/bin/tikvane
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"
W=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
. "$root/bench/support/xsession.sh"
use_private_home "$W"
start_desktop "$W"

config="$W/config/Tikvane 6"
printf '[Options]\nisShowAlarmWizardMessage=0\nActivePage=1\nChimes=0\n' > "$config/settings.ini"
days() { python3 -c "import time,datetime,sys; d=datetime.datetime.fromtimestamp(time.time()+float(sys.argv[1])*86400); print('%.10f'%((d-datetime.datetime(1899,12,30)).total_seconds()/86400))" "$1"; }
i=0
for seed in "3|Call the dentist|1" "9|Pay the rent|1" "-2|Send the report|0"; do
  IFS='|' read -r ahead text on <<< "$seed"
  i=$((i + 1))
  t=$(days "$ahead")
  printf '[%s]\nisEnable=%s\nTypeAlarm=1\nDateTimeAlarm=%s\nDateTimeReal=%s\nMessageEnable=1\nMessageAlarm=%s\nMessageIcon=CLOCK\n' \
    "$((5000 + i))" "$on" "$t" "$t" "$text" >> "$config/alarms.ini"
done

echo +0 > "$W/faketime"
LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 FAKETIME_TIMESTAMP_FILE=$W/faketime \
  FAKETIME_NO_CACHE=1 DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=xcb "$bin" & pids+=($!)

shot() { sleep "${2:-1}"; import -window root "$shots/keyboard-$1.png"; echo "shot $1"; }
main_window() { xdotool search --onlyvisible --name '^Tikvane$' 2>/dev/null | head -1; }

clock=$(timeout 40 xdotool search --sync --onlyvisible --name 'Tikvane clock' | head -1)
eval "$(xdotool getwindowgeometry --shell "$clock")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 1.5
shot 1-clock-menu 0
xdotool key Down Return          # "Main Dialog...", the menu's first entry
for _ in $(seq 50); do [ -n "$(main_window)" ] && break; sleep 0.2; done
xdotool mousemove 5 5
shot 2-window-opened
xdotool key Down                 # the list has the keys: the first alarm is selected
shot 3-first-selected
xdotool key Delete
shot 4-deleted-undo-offered 0.5
xdotool key ctrl+z
shot 5-undone
xdotool key ctrl+n
shot 6-new-alarm 1.5
xdotool key ctrl+Next            # the editor's tabs from the keyboard
shot 7-sound-tab
xdotool key ctrl+Prior
xdotool key ctrl+Return
shot 8-saved
# Six minutes later the new alarm (five minutes from now) rings.
echo +360 > "$W/faketime"
shot 9-popup 4
xdotool key Return
shot 10-answered 2
grep -c '^\[' "$config/alarms.ini" | sed 's/^/alarms in the store: /'
echo "screenshots in $shots"
