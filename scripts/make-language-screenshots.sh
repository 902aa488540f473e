#!/usr/bin/env bash
# Pictures of the alarm list, the Atomic Clock page and the editor's Actions
# tab in German and Russian, taken from the real program in a private X
# session (window manager, panel, compositor), at the windows' real sizes:
#   bash scripts/make-language-screenshots.sh [output folder]
# writes mainwindow-alarms-LL.png, atomic-clock-LL.png and
# editor-actions-LL.png (LL = de, ru), by default into docs/screenshots/.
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

shoot_language() {   # locale, tag, alarm messages...
  local locale=$1 tag=$2
  shift 2
  local home="$work/$tag"
  mkdir -p "$home/config/Tikvane 6" "$home/common" "$home/home"
  install -d -m 700 "$home/run"
  printf '[Options]\nisShowAlarmWizardMessage=0\nActivePage=1\nEnableTrayClock=0\n' > "$home/config/Tikvane 6/settings.ini"
  seed_alarms "$home/config/Tikvane 6/alarms.ini" "$@"
  local env=(env LANG="$locale" LC_ALL="$locale" LANGUAGE= XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
             TIKVANE_COMMON_DIR="$home/common" HOME="$home/home")
  "${env[@]}" "$exe" >/dev/null 2>&1 & local program=$!
  pids+=("$program")
  sleep 3
  "${env[@]}" "$exe" >/dev/null 2>&1 || true   # a second start shows the first one's window

  local main
  main=$(wait_for_window 663 462)
  click_at "$main" 80 93            # all alarms
  shoot "$main" 663 462 "mainwindow-alarms-$tag.png"
  click_at "$main" 80 301           # Atomic Clock
  shoot "$main" 663 462 "atomic-clock-$tag.png"

  click_at "$main" 80 93
  click_at "$main" 261 383          # New
  local editor
  editor=$(xdotool search --onlyvisible --class tikvane | grep -vx "$main" | tail -1 || true)
  [ -n "$editor" ] || { echo "the editor did not open" >&2; exit 1; }
  local size
  size=$(xdotool getwindowgeometry "$editor" | awk '/Geometry/{print $2}')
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

  kill "$program"
  wait "$program" 2>/dev/null || true
}

shoot_language de_DE.UTF-8 de "Zahnarzt anrufen" "Aufstehen, ein neuer Tag" "Beine vertreten" "Miete zahlen" \
  "Mamas Geburtstag" "Blumen gießen" "Quartalsbericht senden" "Abendlauf"
shoot_language ru_RU.UTF-8 ru "Позвонить стоматологу" "Подъём, новый день" "Размяться" "Заплатить за квартиру" \
  "День рождения мамы" "Полить цветы" "Отправить квартальный отчёт" "Вечерняя пробежка"
