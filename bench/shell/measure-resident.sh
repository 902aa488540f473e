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
. "$(dirname "$0")/../support/xsession.sh"
start_x_session "$work"
export XDG_CONFIG_HOME="$work/config" TIKVANE_COMMON_DIR="$work/common" QT_QPA_PLATFORM=xcb
"$bin/shell_resident_run" "$secs" --seconds-shown
"$bin/shell_resident_run" "$secs"
