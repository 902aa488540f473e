#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/fuzz_<name>.cpp) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, from the
# project's own CMake libraries (option TIKVANE_FUZZ), and runs each for a
# bounded time:
#   fuzz_language      the language file parser and the localiser on a widget tree
#   fuzz_inifile       the INI reader and writer
#   fuzz_calendarskin  a calendar skin's settings.ini and background, loaded and drawn
#   fuzz_clockskin     a clock skin's settings.ini and bitmaps, loaded and drawn
#   fuzz_alarmstore    the alarm store loaded by the collection; written back unchanged
#   fuzz_sntpreply     an SNTP reply judged, and the times taken from it
# Each target starts from tests/fuzz/seeds/<name>/ and the reproducers kept
# in tests/fuzz/crashes/<name>/ (every one of them is run first), with
# tests/fuzz/<name>.dict when there is one. What it finds goes to a working
# corpus in the work folder, never into tests/fuzz.
#
# Usage: scripts/fuzz.sh [seconds] [target...]   (default 60 s, every target)
#   FUZZ_BUILD_DIR  build folder (default build/fuzz)
#   FUZZ_WORK       work folder: corpus/, crashes/, logs/ (default <build folder>/work)
#   FUZZ_CONFIGURE  more CMake arguments for that build folder
# Exit status is non-zero when a target does not build, or on any crash,
# leak, timeout, out-of-memory or sanitizer report; the reproducer is left
# in <work>/crashes/<target>/ and the script says where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
shift || true
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
work=${FUZZ_WORK:-$build/work}
fuzz=$root/tests/fuzz

bash "$root/scripts/install-deps.sh" fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$fuzz"/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
for target in "${targets[@]}"; do
  if [ ! -f "$fuzz/$target.cpp" ]; then
    echo "fuzz: no target $target (tests/fuzz/$target.cpp)" >&2
    exit 2
  fi
done

# FUZZ_CONFIGURE: more CMake arguments for the fuzz build (the test command
# adds the engine's tests, which it runs there under the sanitizers).
read -r -a configure <<<"${FUZZ_CONFIGURE:--DTIKVANE_BUILD_TESTS=OFF}"
echo "fuzz: building ${targets[*]} in $build"
if ! TIKVANE_BUILD_DIR=$build TIKVANE_BUILD_TARGETS="${targets[*]}" bash "$root/scripts/build.sh" \
     -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" -DTIKVANE_FUZZ=ON \
     -DTIKVANE_BUILD_BENCH=OFF "${configure[@]}"; then
  echo "fuzz: the fuzz targets do not build (above)" >&2
  exit 1
fi

# The clock skin target takes its real pictures from the shipped skins.
export FUZZ_SKINS=$root/data/Skins
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
# Reports name functions and lines.
[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

status=0
failed=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus=$work/corpus/$target
  found=$work/crashes/$target
  log=$work/logs/$target.log
  mkdir -p "$corpus" "$found" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=262144
           -print_final_stats=1 -artifact_prefix="$found/")
  [ -f "$fuzz/$name.dict" ] && options+=(-dict="$fuzz/$name.dict")
  # New inputs land in the first folder only: the seeds and kept
  # reproducers are read, never written.
  inputs=("$corpus")
  for folder in "$fuzz/seeds/$name" "$fuzz/crashes/$name"; do
    [ -d "$folder" ] && inputs+=("$folder")
  done
  echo "fuzz: running $target for ${seconds}s"
  if (cd "$work" && "$build/bin/$target" "${options[@]}" "${inputs[@]}") >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: $target clean: ${runs:-?} runs, ${speed:-?} exec/s"
  else
    status=1
    failed+=("$target")
    tail -n 40 "$log"
    echo "fuzz: $target FAILED; full log $log, reproducer in $found/" >&2
  fi
done
if [ $status -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  echo "fuzz: replay one with: $build/bin/<target> <reproducer>; keep it in tests/fuzz/crashes/<name>/ once fixed" >&2
fi
exit $status
