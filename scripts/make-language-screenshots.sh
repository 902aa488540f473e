#!/usr/bin/env bash
# Pictures of the alarm list, the Skins and Atomic Clock pages, the editor's
# Alarm and Actions tabs, the calendar and the popup with its snooze menu in
# German and Russian, taken from the real program in a private X session
# (window manager, panel, compositor), at the windows' real sizes. The
# language is chosen in the options on a machine whose locale is C.UTF-8,
# so every date and name shown comes from the language, not the system:
#   bash scripts/make-language-screenshots.sh [output folder]
# writes mainwindow-alarms-LL.png, skins-page-LL.png, atomic-clock-LL.png,
# editor-alarm-LL.png, editor-actions-LL.png, calendar-LL.png,
# popup-snooze-menu-LL.png and popup-snoozed-LL.png (LL = de, ru), by
# default into docs/screenshots/.
# Needs the program built (build/bin/tikvane, or $TIKVANE_BUILD_DIR) and the
# test peers of scripts/install-deps.sh test.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${TIKVANE_BUILD_DIR:-$root/build}/bin/tikvane
out=$(realpath -m "${1:-$root/docs/screenshots}")
[ -x "$exe" ] || { echo "no program at $exe: build it first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../bench/support/xsession.sh
source "$root/bench/support/xsession.sh"
start_x_session "$work"
install -d -m 700 "$work/rt"
start_sound_server "$work"   # a popup's sound has somewhere to go
xcompmgr >/dev/null 2>&1 & pids+=($!)
dbus-daemon --session --nofork --address="unix:path=$work/bus" >/dev/null 2>&1 & pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"   # power actions stay off the machine
export QT_QPA_PLATFORM=xcb

# A user's list: alarms of every kind, two of them off, due from now on.
seed_alarms() {   # store, then one message per alarm
  python3 - "$@" <<'EOF'
import sys, datetime
store, messages = sys.argv[1], sys.argv[2:]
now = datetime.datetime.now()
epoch = datetime.datetime(1899, 12, 30)
missed = "--missed" in messages
messages = [m for m in messages if m != "--missed"]
def value(t):
    return "%.8f" % ((t - epoch).total_seconds() / 86400)
day = now.replace(hour=0, minute=0, second=0, microsecond=0)
kinds = [  # type, due, on, icon, extra keys
    (1, now + datetime.timedelta(hours=2, minutes=10), 1, "PHONE", {}),
    (3, day + datetime.timedelta(days=1, hours=7), 1, "SUN", {"tDaily": "1111100"}),
    (2, now + datetime.timedelta(minutes=30), 1, "GYM", {"tHourlyMin": "50"}),
    (4, day + datetime.timedelta(days=12, hours=9), 1, "MONEY", {}),
    (5, day + datetime.timedelta(days=40, hours=10), 1, "CAKE", {}),
    (6, day + datetime.timedelta(days=2, hours=18, minutes=30), 1, "HOME", {"tRegular": "3", "tRegularUnits": "3"}),
    (1, day - datetime.timedelta(days=3) + datetime.timedelta(hours=16), 0, "WORK", {}),
    (3, day + datetime.timedelta(days=1, hours=19), 0, "RUN", {"tDaily": "1111111"}),
]
if missed:   # one alarm that came due while the program was away
    kinds = [(1, now - datetime.timedelta(minutes=3), 1, "COFFE", {})]
with open(store, "w", encoding="utf-8") as f:
    for n, ((kind, due, on, icon, extra), message) in enumerate(zip(kinds, messages)):
        keys = {"isEnable": on, "TypeAlarm": kind, "DateTimeAlarm": value(due), "DateTimeReal": value(due),
                "tRegualarFromTime": value(due), "tDayofMonth": due.day, "tAnnualyDay": due.day,
                "tAnnualyMonth": due.month, "MessageEnable": 1, "MessageAlarm": message, "MessageIcon": icon}
        keys.update(extra)
        f.write("[%d]\n" % (482913001 + n))
        f.writelines("%s=%s\n" % kv for kv in keys.items())
EOF
}

# The id of a visible program window whose size is w x h.
window_of_size() {
  local id
  for id in $(xdotool search --onlyvisible --class tikvane 2>/dev/null); do
    if xdotool getwindowgeometry "$id" | grep -q "Geometry: $1x$2"; then echo "$id"; return; fi
  done
}

wait_for_window() {   # width, height
  local id=""
  for _ in $(seq 100); do id=$(window_of_size "$1" "$2"); [ -n "$id" ] && break; sleep 0.2; done
  [ -n "$id" ] || { echo "no $1x$2 window appeared" >&2; exit 1; }
  echo "$id"
}

origin_of() {   # window id -> "x y" of its client area on the screen
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} END{print x+0, y+0}'
}

click_at() {   # window id, x, y inside the client area
  local x y
  read -r x y < <(origin_of "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
  sleep 0.6
}

# The window with the frame the window manager draws around it.
shoot() {   # window id, width, height, file
  local x y
  read -r x y < <(origin_of "$1")
  xdotool mousemove 2 2
  sleep 0.5
  /usr/bin/import -window root -crop "$(($2 + 2))x$(($3 + 21))+$((x - 1))+$((y - 20))" "$out/$4"
  echo "wrote $out/$4"
}

# The "Language" setting that chooses a file: its place in the list the
# program fills from the folder, in the folder's own order, after "Automatic".
language_index() {   # file name
  local n=1 name
  while IFS= read -r name; do
    [ "$name" = "$1" ] && { echo "$n"; return; }
    n=$((n + 1))
  done < <(ls -U -a "$(dirname "$exe")/Language" | grep -i '\.lng$')
  echo "no $1 in the language folder" >&2
  exit 1
}

# Starts the program with a private home, the language chosen and the
# system's locale C.UTF-8; sets $program. Options lines, then alarm messages.
start_program() {   # tag, language file, options, alarm messages...
  local tag=$1 file=$2 options=$3
  shift 3
  local home="$work/$tag"
  rm -rf "$home"
  mkdir -p "$home/config/Tikvane 6" "$home/common" "$home/home"
  install -d -m 700 "$home/run"
  printf '[Options]\nisShowAlarmWizardMessage=0\nActivePage=1\nEnableTrayClock=0\nLanguage=%s\n%b' \
    "$(language_index "$file")" "$options" > "$home/config/Tikvane 6/settings.ini"
  seed_alarms "$home/config/Tikvane 6/alarms.ini" "$@"
  env=(env LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
       TIKVANE_COMMON_DIR="$home/common" HOME="$home/home")
  "${env[@]}" "$exe" >/dev/null 2>&1 & program=$!
  pids+=("$program")
  sleep 3
}

stop_program() {
  kill "$program"
  wait "$program" 2>/dev/null || true
}

# The visible program window whose client area starts at x y.
window_at() {   # x, y
  local id
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --class tikvane 2>/dev/null); do
      [ "$(origin_of "$id")" = "$1 $2" ] && { echo "$id"; return; }
    done
    sleep 0.2
  done
  echo "no window at $1 $2" >&2
  exit 1
}

size_of() {   # window id -> width height
  xdotool getwindowgeometry "$1" | awk '/Geometry/{split($2, s, "x"); print s[1], s[2]}'
}

shoot_language() {   # tag, language file, alarm messages...
  local tag=$1 file=$2
  shift 2
  start_program "$tag" "$file" 'CalendarShow=1\nCalendarX=24\nCalendarY=40\n' "$@"
  "${env[@]}" "$exe" >/dev/null 2>&1 || true   # a second start shows the first one's window

  local main
  main=$(wait_for_window 663 462)
  click_at "$main" 80 93            # all alarms
  shoot "$main" 663 462 "mainwindow-alarms-$tag.png"
  click_at "$main" 80 245           # Skins
  shoot "$main" 663 462 "skins-page-$tag.png"
  click_at "$main" 80 301           # Atomic Clock
  shoot "$main" 663 462 "atomic-clock-$tag.png"

  click_at "$main" 80 93
  click_at "$main" 261 383          # New
  local editor
  editor=$(xdotool search --onlyvisible --class tikvane | grep -vx "$main" | tail -1 || true)
  [ -n "$editor" ] || { echo "the editor did not open" >&2; exit 1; }
  local size
  size=$(xdotool getwindowgeometry "$editor" | awk '/Geometry/{print $2}')
  shoot "$editor" "${size%x*}" "${size#*x}" "editor-alarm-$tag.png"
  # Along the tab bar: the last click that lands on a tab lands on the
  # last one, Actions, whatever the tabs' widths in this language.
  local ex ey tab
  read -r ex ey < <(origin_of "$editor")
  for tab in $(seq 20 20 300); do xdotool mousemove $((ex + tab)) $((ey + 19)) click 1; sleep 0.1; done
  sleep 0.5
  click_at "$editor" 60 50          # the Actions bar ticks its box
  click_at "$editor" 24 104         # the power actions
  click_at "$editor" 320 197        # log off
  shoot "$editor" "${size%x*}" "${size#*x}" "editor-actions-$tag.png"
  xdotool key Escape
  sleep 0.5

  local calendar w h
  calendar=$(window_at 24 40)
  read -r w h < <(size_of "$calendar")
  /usr/bin/import -window root -crop "${w}x${h}+24+40" "$out/calendar-$tag.png"
  echo "wrote $out/calendar-$tag.png"
  stop_program
}

# The popup: neither the main window nor the tray icon.
popup_window() {
  local id w h
  for id in $(xdotool search --onlyvisible --class tikvane 2>/dev/null); do
    read -r w h < <(size_of "$id")
    if [ "$w" -ge 250 ] && [ "$w" -le 600 ] && [ "$h" -ge 150 ] && [ "$h" -le 400 ]; then echo "$id"; return; fi
  done
}

# A missed alarm's popup, its snooze menu open, then two days picked.
shoot_popup() {   # tag, language file, message
  local tag=$1 popup="" w h x y
  start_program "$tag-popup" "$2" '' --missed "$3"
  for _ in $(seq 100); do
    popup=$(popup_window)
    [ -n "$popup" ] && break
    sleep 0.2
  done
  [ -n "$popup" ] || { echo "no popup appeared" >&2; exit 1; }
  local last=""
  for _ in $(seq 50); do               # until it has slid in
    sleep 0.5
    read -r x y < <(origin_of "$popup")
    [ "$x $y" = "$last" ] && break
    last="$x $y"
  done
  read -r w h < <(size_of "$popup")
  click_at "$popup" $((w / 2)) $((h - 20))   # "Remind me later"
  sleep 0.5
  # The menu opens over the popup and a little above it.
  local left=$((x - 10)) top=$((y - 50))
  /usr/bin/import -window root -crop "$((1280 - left))x$((800 - top))+$left+$top" "$out/popup-snooze-menu-$tag.png"
  echo "wrote $out/popup-snooze-menu-$tag.png"
  local menu mx my mw mh
  for menu in $(xdotool search --onlyvisible --class tikvane 2>/dev/null); do   # neither popup nor main window
    read -r mw mh < <(size_of "$menu")
    [ "$menu" != "$popup" ] && [ "$mw" -ge 250 ] && [ "$mh" -ge 150 ] && [ "$mh" -lt 400 ] && break
  done
  read -r mx my < <(origin_of "$menu")
  read -r mw mh < <(size_of "$menu")
  xdotool mousemove $((mx + mw * 377 / 1000)) $((my + mh * 704 / 1000)) click 1   # two days
  sleep 0.8
  xdotool mousemove 2 2
  sleep 0.5
  /usr/bin/import -window root -crop "${w}x${h}+$x+$y" "$out/popup-snoozed-$tag.png"
  echo "wrote $out/popup-snoozed-$tag.png"
  stop_program
}

shoot_language de German.lng "Zahnarzt anrufen" "Aufstehen, ein neuer Tag" "Beine vertreten" "Miete zahlen" \
  "Mamas Geburtstag" "Blumen gießen" "Quartalsbericht senden" "Abendlauf"
shoot_language ru Russian.lng "Позвонить стоматологу" "Подъём, новый день" "Размяться" "Заплатить за квартиру" \
  "День рождения мамы" "Полить цветы" "Отправить квартальный отчёт" "Вечерняя пробежка"
shoot_popup de German.lng "Tee ist fertig"
shoot_popup ru Russian.lng "Чай готов"
