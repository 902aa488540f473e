#!/usr/bin/env bash
# Measured run: the resident clock under a private X session for a minute
# with seconds shown, then with seconds hidden; prints CPU share and RSS.
#   bench/shell/measure-resident.sh [build/bin] [seconds]
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
secs=${2:-60}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
  --SetDockType true --SetPartialStrut true >/dev/null 2>&1 & pids+=($!)
timeout 40 xdotool search --sync --classname panel >/dev/null
export XDG_CONFIG_HOME="$work/config" TIKVANE_COMMON_DIR="$work/common" QT_QPA_PLATFORM=xcb
"$bin/shell_resident_run" "$secs" --seconds-shown
"$bin/shell_resident_run" "$secs"
