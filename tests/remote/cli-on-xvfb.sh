#!/usr/bin/env bash
# By hand: the command line and the bus against the real program on Xvfb
# (window manager, compositor), on a private session bus. Both roads: an
# alarm added with the program running, and one added with no copy running
# before the program starts. Each is due in half a minute, shows in
# `list --json` and in Alarms.List, pops up (screenshot), `dismiss` closes
# its popup and `remove` removes it; an impossible date ends with 2 and
# leaves the store as it was. Nothing touches the real system or session bus.
#   tests/remote/cli-on-xvfb.sh [build dir] [screenshot folder]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build}/bin/tikvane
shots=${2:-}
W=$(mktemp -d)
mkdir -p -m 700 "$W/rt" "$W/config/Tikvane 6" "$W/common"
export XDG_RUNTIME_DIR=$W/rt HOME=$W XDG_CONFIG_HOME=$W/config TIKVANE_COMMON_DIR=$W/common
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-bus
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
dbus-daemon --session --nofork --nopidfile --address="unix:path=$W/bus" & pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$W/bus
Xvfb :78 -screen 0 1024x640x24 -nolisten tcp & pids+=($!)
export DISPLAY=:78
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X78 ] && [ -S "$W/bus" ] && break; sleep 0.1; done
openbox & pids+=($!)
xcompmgr & pids+=($!)
# a sound server with a null sink, so the alarm's sound has somewhere to go
pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-level=error \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$W/rt/native" \
  --load="module-null-sink sink_name=ci_sink" & pids+=($!)
export PULSE_SERVER=unix:$W/rt/native
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink ci_sink
store="$W/config/Tikvane 6/alarms.ini"
step() { echo; echo "== $*"; }
popups() { xdotool search --onlyvisible --class tikvane 2>/dev/null | wc -l; }
gdbus_list() {
  gdbus call --session --dest io.github.tikvane.Tikvane --object-path /io/github/tikvane/Tikvane \
    --method io.github.tikvane.Tikvane.Alarms.List
}
start_program() {
  "$bin" & app=$!; pids+=($app)
  for _ in $(seq 300); do gdbus_list >/dev/null 2>&1 && break; sleep 0.1; done
}
# waits for the alarm's popup, takes a screenshot, dismisses, removes
ring_and_answer() {
  local id=$1 name=$2 at=$3
  while [ "$(date +%s)" -lt $((at + 3)) ]; do sleep 0.5; done   # due, and the slide-in
  echo "windows on screen with its popup: $(popups)"
  import -window root "$W/$name.png"; echo "screenshot: $W/$name.png"
  [ -n "$shots" ] && cp "$W/$name.png" "$shots/$name.png"
  step "tikvane alarm dismiss $id"; "$bin" alarm dismiss "$id"; echo "exit $?"
  sleep 2; echo "windows on screen after dismiss: $(popups)"
  step "tikvane alarm remove $id"; "$bin" alarm remove "$id"; echo "exit $?"
  "$bin" alarm list --json | grep -c "\"$id\"" | sed 's/^/times listed after remove: /'
}
check_impossible() {
  local before after
  before=$(md5sum "$store" 2>/dev/null || echo none)
  step "tikvane alarm add --message Impossible --once '2026-02-30 10:00'"
  "$bin" alarm add --message Impossible --once '2026-02-30 10:00'; echo "exit $?"
  after=$(md5sum "$store" 2>/dev/null || echo none)
  [ "$before" = "$after" ] && echo "store unchanged" || echo "STORE CHANGED"
}
due() { date -d "@$1" '+%F %T'; }

step "road 1: the program runs"
start_program
check_impossible
at=$(( $(date +%s) + 30 ))
id=$("$bin" alarm add --message 'Tea is ready (added while running)' --once "$(due $at)" --sound Beep.mp3)
echo "added $id (exit $?)"
"$bin" alarm list --json | python3 -c "import json,sys; [print(a) for a in json.load(sys.stdin) if a['id']=='$id']"
gdbus_list | grep -o "'id': <'$id'>" | sed 's/^/in Alarms.List: /'
ring_and_answer "$id" remote-popup-running $at
kill -TERM $app; wait $app 2>/dev/null

step "road 2: no copy runs"
check_impossible
at=$(( $(date +%s) + 30 ))
id=$("$bin" alarm add --message 'Stretch your legs (added with no copy running)' --once "$(due $at)" --icon SUN)
echo "added $id (exit $?)"
"$bin" alarm list --json | python3 -c "import json,sys; [print(a) for a in json.load(sys.stdin) if a['id']=='$id']"
start_program
gdbus_list | grep -o "'id': <'$id'>" | sed 's/^/in Alarms.List: /'
ring_and_answer "$id" remote-popup-started-later $at
kill -TERM $app; wait $app 2>/dev/null
