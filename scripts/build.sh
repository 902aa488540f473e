#!/usr/bin/env bash
# Configures and builds into ./build (or $TIKVANE_BUILD_DIR). Arguments go
# to CMake: scripts/run.sh passes -DTIKVANE_BUILD_TESTS=OFF
# -DTIKVANE_BUILD_BENCH=OFF to build only the programs. TIKVANE_BUILD_TARGETS
# (names separated by blanks) builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIKVANE_BUILD_DIR:-$root/build}
# A build folder left by another user (say, an earlier run as root) cannot
# be reused: say so instead of failing halfway through.
for path in "$build" "$build/CMakeCache.txt" "$build/bin"; do
  if [ -e "$path" ] && [ ! -w "$path" ]; then
    echo "build: $path belongs to $(stat -c %U "$path"), not to $(id -un)." >&2
    echo "build: remove that build folder, or choose another with TIKVANE_BUILD_DIR=..." >&2
    exit 1
  fi
done
# A compiler cache makes builds of other checkouts cheap, but only once it
# holds results: on a fresh machine every compile misses, and each miss
# hashes the precompiled header (140 MB), which costs more than it saves.
# TIKVANE_CCACHE=on or off decides instead.
use_ccache=${TIKVANE_CCACHE:-auto}
if [ "$use_ccache" = auto ]; then
  use_ccache=off
  if command -v ccache >/dev/null 2>&1; then
    cached=$(ccache --print-stats 2>/dev/null | awk '$1 == "files_in_cache" { print $2 }')
    if [ "${cached:-0}" -gt 0 ]; then use_ccache=on; fi
  fi
fi
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if [ "$use_ccache" = on ]; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Paths relative to the checkout, so that another clone or worktree hits the same cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# ccache caches what is built with the precompiled header only with these.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${TIKVANE_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
