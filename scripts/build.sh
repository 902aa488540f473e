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
launcher=()
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths relative to the checkout, so that another clone or worktree hits the same cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# ccache caches what is built with the precompiled header only with these.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${TIKVANE_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
