#!/usr/bin/env bash
# Measured runs of the firing on Xvfb with a window manager and a private
# PulseAudio server (when installed) whose null sink is kept busy (an idle
# sink wakes late):
#   bench/firing/measure-firing.sh [build/bin] flood [count]
#       count (5,000) missed alarms at start: memory, time to answer all
#   bench/firing/measure-firing.sh [build/bin] latency
#       how soon alarms are seen and heard after their due second
#       (TIKVANE_LATENCY_UNPREPARED=1: without the player made ahead)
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
. "$(dirname "$0")/../support/xsession.sh"
start_x_server "$work"
if command -v pulseaudio >/dev/null; then
  start_sound_server "$work"
fi
QT_QPA_PLATFORM=xcb "${program[@]}"
