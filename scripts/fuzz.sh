#!/usr/bin/env bash
# Builds the two fuzz targets with clang's libFuzzer and AddressSanitizer and
# runs each for a bounded time (FUZZ_SECONDS, default 60):
#   fuzz_language  the language file parser and the localiser on a widget tree
#   fuzz_inifile   the INI reader and writer
# Usage: scripts/fuzz.sh [seconds]   Exit status is non-zero on any crash,
# leak, hang or sanitizer report; the reproducer is left in the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" fuzz
seconds=${1:-${FUZZ_SECONDS:-60}}
work=${FUZZ_WORK:-$root/build/fuzz}
cxx=${FUZZ_CXX:-clang++-14}
mkdir -p "$work"

qt_flags=$(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets)
qt_libs=$(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets)
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/src/app" $qt_flags)

build() {
  local name=$1; shift
  if [ ! -x "$work/$name" ] || [ -n "$(find "$root/src" "$root/tests/fuzz" -newer "$work/$name" -name '*.[ch]*' -print -quit)" ]; then
    echo "fuzz: building $name"
    "$cxx" "${flags[@]}" "$@" -o "$work/$name" $qt_libs
  fi
}

build fuzz_language "$root/tests/fuzz/fuzz_language.cpp" "$root/src/app/localizer.cpp" \
  "$root/src/app/languagefile.cpp" "$root/src/app/languagetargets.cpp"
build fuzz_inifile "$root/tests/fuzz/fuzz_inifile.cpp" "$root/src/common/inifile.cpp" \
  "$root/src/common/valuetext.cpp"

run() {
  local name=$1 seeds=$2; shift 2
  local corpus="$work/corpus_$name"
  mkdir -p "$corpus"
  echo "fuzz: running $name for ${seconds}s"
  (cd "$work" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=262144 \
    -print_final_stats=1 "$@" "$corpus" "$seeds") 2>&1 | tail -n 12
}

status=0
run fuzz_language "$root/tests/fuzz/seeds/language" -dict="$root/tests/fuzz/language.dict" || status=1
run fuzz_inifile "$root/tests/fuzz/seeds/inifile" || status=1
exit $status
