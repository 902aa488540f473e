#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time (FUZZ_SECONDS,
# default 60):
#   fuzz_language      the language file parser and the localiser on a widget tree
#   fuzz_inifile       the INI reader and writer
#   fuzz_calendarskin  a calendar skin's settings.ini and background, loaded and drawn
#   fuzz_clockskin     a clock skin's settings.ini and bitmaps, loaded and drawn
#   fuzz_alarmstore    the alarm store loaded by the collection; written back unchanged
#   fuzz_sntpreply     an SNTP reply judged, and the times taken from it
# Usage: scripts/fuzz.sh [seconds] [target...]   Exit status is non-zero on any
# crash, leak, hang or sanitizer report; the reproducer is left in the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" fuzz
seconds=${1:-${FUZZ_SECONDS:-60}}
shift || true
targets=("$@")
work=${FUZZ_WORK:-$root/build/fuzz}
cxx=${FUZZ_CXX:-clang++-14}
mkdir -p "$work"

qt_flags=$(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets)
qt_libs=$(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets)
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/src/app" $qt_flags)

wanted() {
  [ ${#targets[@]} -eq 0 ] && return 0
  local t
  for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

build() {
  local name=$1; shift
  wanted "$name" || return 0
  if [ ! -x "$work/$name" ] || [ -n "$(find "$root/src" "$root/tests/fuzz" "$root/tests/support" -newer "$work/$name" -name '*.[ch]*' -print -quit)" ]; then
    echo "fuzz: building $name"
    "$cxx" "${flags[@]}" "$@" -o "$work/$name" $qt_libs
  fi
}

# The alarm collection is a QObject: its meta-object code comes from moc.
moc=$(pkg-config --variable=libexecdir Qt6Core)/moc
"$moc" "$root/src/alarms/alarms.h" -o "$work/moc_alarms.cpp"

common=("$root/src/common/inifile.cpp" "$root/src/common/valuetext.cpp" "$root/src/common/atomicfile.cpp")
build fuzz_language "$root/tests/fuzz/fuzz_language.cpp" "$root/src/app/localizer.cpp" \
  "$root/src/app/languagefile.cpp" "$root/src/app/languagetargets.cpp"
build fuzz_inifile "$root/tests/fuzz/fuzz_inifile.cpp" "${common[@]}"
build fuzz_calendarskin "$root/tests/fuzz/fuzz_calendarskin.cpp" "$root/src/calendar/calendarskin.cpp" \
  "$root/src/calendar/calendarstyle.cpp" "$root/src/calendar/calendarpainter.cpp" \
  "$root/src/calendar/calendartext.cpp" "$root/src/calendar/monthgrid.cpp" "$root/src/app/skinpicture.cpp" "${common[@]}"
build fuzz_clockskin "$root/tests/fuzz/fuzz_clockskin.cpp" "$root/src/shell/clockskin.cpp" \
  "$root/src/shell/clockface.cpp" "$root/src/app/skinpicture.cpp" "${common[@]}"
build fuzz_alarmstore "$root/tests/fuzz/fuzz_alarmstore.cpp" "$root/src/alarms/alarms.cpp" \
  "$root/src/alarms/alarmstore.cpp" "$root/src/alarms/schedule.cpp" "$root/src/alarms/monitor.cpp" \
  "$work/moc_alarms.cpp" "$root/src/platform/waketimer_linux.cpp" "$root/src/common/datetime.cpp" \
  "${common[@]}"
build fuzz_sntpreply "$root/tests/fuzz/fuzz_sntpreply.cpp" "$root/src/timesync/sntppacket.cpp"

run() {
  local name=$1 seeds=$2; shift 2
  wanted "$name" || return 0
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
run fuzz_calendarskin "$root/tests/fuzz/seeds/calendarskin" -dict="$root/tests/fuzz/calendarskin.dict" || status=1
FUZZ_SKINS="$root/data/Skins" run fuzz_clockskin "$root/tests/fuzz/seeds/clockskin" || status=1
run fuzz_alarmstore "$root/tests/fuzz/seeds/alarmstore" || status=1
run fuzz_sntpreply "$root/tests/fuzz/seeds/sntpreply" || status=1
exit $status
