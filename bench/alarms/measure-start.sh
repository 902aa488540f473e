#!/usr/bin/env bash
# Measured run: what a big store costs the program's start. The whole
# program starts under a private X session (Xvfb, openbox, trayer) once on
# an empty store and once on COUNT (100,000) alarms due in the future; for
# each it prints the CPU seconds and resident memory once start-up has
# settled, then the difference, and whether the store file was left as it
# was (nothing is due, so nothing may be written).
#   bench/alarms/measure-start.sh [build/bin] [count]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
count=${2:-100000}
. "$(dirname "$0")/../support/measuredrun.sh"

# Start-up has settled once a whole second passes with no CPU used.
settle() {
  local pid=$1 last now
  last=$(cpu "$pid")
  for _ in $(seq 120); do
    sleep 1
    now=$(cpu "$pid")
    awk -v a="$now" -v b="$last" 'BEGIN { exit !(a - b < 0.015) }' && return 0
    last=$now
  done
  echo "start-up did not settle in two minutes" >&2
  return 1
}

# Prints "CPU RSS-KiB" of a start on `n` alarms.
run() {
  local n=$1 home="$work/$1"
  mkdir -p "$home/config/Tikvane 6" "$home/run" "$home/common"
  chmod 700 "$home/run"
  local store="$home/config/Tikvane 6/alarms.ini"
  if [ "$n" -gt 0 ]; then "$bin/mainwindow_seed_store" "$store" "$n"; fi
  printf '[Options]\nisShowAlarmWizardMessage=0\n' > "$home/config/Tikvane 6/settings.ini"
  local before=""
  [ -f "$store" ] && before=$(sha256sum "$store" | cut -d' ' -f1)
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" TIKVANE_COMMON_DIR="$home/common" \
    HOME="$home" QT_QPA_PLATFORM=xcb "$bin/tikvane" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 1
  settle "$pid"
  echo "$(cpu "$pid") $(rss "$pid")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  if [ -n "$before" ] && [ "$(sha256sum "$store" | cut -d' ' -f1)" != "$before" ]; then
    echo "the store of $n alarms was written at start" >&2
  fi
}

# Each run in full (its check of the store included) before the next and
# before the folder goes: a process substitution would be left running.
out0=$(run 0)
outN=$(run "$count")
read -r cpu0 rss0 <<< "$out0"
read -r cpuN rssN <<< "$outN"
awk -v c0="$cpu0" -v r0="$rss0" -v c="$cpuN" -v r="$rssN" -v n="$count" 'BEGIN {
  printf "empty store: CPU %.2f s, RSS %.1f MB\n", c0, r0 / 1024
  printf "%d alarms:   CPU %.2f s, RSS %.1f MB\n", n, c, r / 1024
  printf "the store costs: CPU %+.2f s, RSS %+.1f MB\n", c - c0, (r - r0) / 1024 }'
