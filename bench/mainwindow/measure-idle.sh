#!/usr/bin/env bash
# Measured run: the whole program resident with its main window hidden,
# 10,000 alarms in the store, the taskbar clock running, under a private X
# session (Xvfb, openbox, trayer); prints its CPU share and memory. Give a
# second program folder (another build) to compare the two.
#   bench/mainwindow/measure-idle.sh [build/bin] [seconds] [other/bin]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
secs=${2:-60}
other=${3:-}
alarms=10000
. "$(dirname "$0")/../support/measuredrun.sh"

run() {
  local program=$1 name=$2 home="$work/$2"
  mkdir -p "$home/config/Tikvane 6" "$home/run" "$home/common"
  chmod 700 "$home/run"
  "$bin/mainwindow_seed_store" "$home/config/Tikvane 6/alarms.ini" "$alarms"
  printf '[Options]\nisShowAlarmWizardMessage=0\n' > "$home/config/Tikvane 6/settings.ini"
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" TIKVANE_COMMON_DIR="$home/common" \
    HOME="$home" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 10   # start-up and the first paint are not idle time
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: the program ended during start-up"; return; fi
  local before; before=$(cpu "$pid")
  sleep "$secs"
  local after; after=$(cpu "$pid")
  awk -v a="$after" -v b="$before" -v s="$secs" -v n="$name" -v r="$(rss "$pid")" \
    'BEGIN { printf "%s: over %d s with the window hidden: CPU %.3f s = %.3f%% of one core; RSS %d KiB\n", n, s, a - b, (a - b) * 100 / s, r }'
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

run "$bin/tikvane" "this-build"
[ -n "$other" ] && run "$(cd "$other" && pwd)/tikvane" "other-build"
exit 0
