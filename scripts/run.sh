#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${TIKVANE_BUILD_DIR:-$root/build}/bin/tikvane" "$@"
