#!/usr/bin/env bash
# Measured runs of the firing on Xvfb with a window manager and a private
# PulseAudio server (when installed) whose null sink is kept busy (an idle
# sink wakes late):
#   bench/firing/measure-firing.sh [build/bin] flood [count]
#       count (5,000) missed alarms at start: memory, time to answer all
#   bench/firing/measure-firing.sh [build/bin] latency
#       how soon alarms are seen and heard after their due second
set -euo pipefail
bin=build/bin
if [ $# -gt 0 ] && [ -d "$1" ]; then bin=$1; shift; fi
bin=$(cd "$bin" && pwd)
what=${1:-flood}
case "$what" in
  flood) program=("$bin/flood_run" "${2:-5000}") ;;
  latency) program=("$bin/latency_run") ;;
  *) echo "usage: $0 [build/bin] flood [count] | latency" >&2; exit 2 ;;
esac
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
mkdir -m 700 "$work/rt"
export XDG_RUNTIME_DIR="$work/rt" HOME="$work" XDG_CONFIG_HOME="$work/config"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-bus
unset DBUS_SESSION_BUS_ADDRESS
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
if command -v pulseaudio >/dev/null; then
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-level=error \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/rt/native" \
    --load="module-null-sink sink_name=ci_sink" >/dev/null 2>&1 & pids+=($!)
  export PULSE_SERVER="unix:$work/rt/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink ci_sink || true
  pacat --playback --raw --latency-msec=20 < /dev/zero & pids+=($!)
fi
QT_QPA_PLATFORM=xcb "${program[@]}"
