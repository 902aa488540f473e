#!/usr/bin/env bash
# Synthesises the sounds shipped in data/Sounds (sox, lame, ffmpeg from
# Debian). Short clips at modest bit rates: the whole folder stays small.
# The alarm repeats a sound itself, so each clip is one phrase.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/data/Sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
R=44100

calc() { awk "BEGIN { print $1 }"; }

# note FILE TYPE FREQ SECONDS PARTIAL-RATIO : a struck tone with one
# overtone, dying away.
note() {
  local partial
  partial=$(calc "$3 * $5")
  sox -n -r $R -c 1 -b 16 "$1" synth "$4" "$2" "$3" "$2" mix "$partial" fade l 0.004 "$4" "$(calc "$4 - 0.02")"
}
# pluck FILE FREQ SECONDS : a plucked string.
pluck() { sox -n -r $R -c 1 -b 16 "$1" synth "$3" pluck "$2" fade l 0 "$3" "$(calc "$3 - 0.05")"; }
# beep FILE TYPE FREQ SECONDS : a short even tone with soft edges.
beep() { sox -n -r $R -c 1 -b 16 "$1" synth "$4" "$2" "$3" fade h 0.01 "$4" 0.02; }

# compose OUT OFFSET FILE [OFFSET FILE ...] : lays notes over each other
# at their start times, then evens out the level.
compose() {
  local o=$1; shift
  local inputs=()
  while [ $# -gt 0 ]; do
    inputs+=("|sox $2 -p pad $1")
    shift 2
  done
  sox -m "${inputs[@]}" -b 16 "$o" gain -n -1
}

mp3() { lame --quiet -m m -b 64 -q 2 "$1" "$out/$2"; }
wav() { sox "$1" -r 22050 -c 1 -b 16 "$out/$2"; }
wma() { ffmpeg -loglevel error -y -i "$1" -ac 1 -c:a wmav2 -b:a 64k "$out/$2"; }

t=$tmp
# Equal-tempered frequencies.
C4=261.63 E4=329.63 G4=392.00 A4=440.00 C5=523.25 D5=587.33 E5=659.25 G5=783.99 A5=880.00
C6=1046.50 D6=1174.66 E6=1318.51 G6=1567.98 A6=1760.00

# Beep: three short beeps (quick reminders).
beep $t/b.wav sine 1046.5 0.12
compose $t/beep.wav 0 $t/b.wav 0.2 $t/b.wav 0.4 $t/b.wav
mp3 $t/beep.wav Beep.mp3

# Chime: ding-dong (the hourly chime).
note $t/ding.wav sine $E5 1.8 2.76
note $t/dong.wav sine $C5 2.2 2.76
compose $t/chime.wav 0 $t/ding.wav 0.55 $t/dong.wav
mp3 $t/chime.wav Chime.mp3

# Morning Bells: a rising bell arpeggio and its answer.
for n in C5 E5 G5 C6; do note $t/bell_$n.wav sine ${!n} 1.4 2.76; done
compose $t/bells.wav 0 $t/bell_C5.wav 0.25 $t/bell_E5.wav 0.5 $t/bell_G5.wav 0.75 $t/bell_C6.wav \
  1.3 $t/bell_G5.wav 1.55 $t/bell_E5.wav 1.8 $t/bell_C6.wav
mp3 $t/bells.wav "Morning Bells.mp3"

# Marimba: a bright wooden pattern.
for n in G5 C6 E6 G6; do note $t/mar_$n.wav sine ${!n} 0.45 3.93; done
compose $t/marimba.wav 0 $t/mar_G5.wav 0.18 $t/mar_C6.wav 0.36 $t/mar_E6.wav 0.54 $t/mar_C6.wav \
  0.72 $t/mar_G5.wav 0.9 $t/mar_C6.wav 1.08 $t/mar_E6.wav 1.26 $t/mar_G6.wav
wav $t/marimba.wav "Marimba.wav"

# Digital Alarm: the classic four-beep pattern, softened.
beep $t/d.wav square 1320 0.08
compose $t/digital0.wav 0 $t/d.wav 0.14 $t/d.wav 0.28 $t/d.wav 0.42 $t/d.wav \
  0.9 $t/d.wav 1.04 $t/d.wav 1.18 $t/d.wav 1.32 $t/d.wav
sox $t/digital0.wav $t/digital.wav lowpass 3500 gain -n -2
mp3 $t/digital.wav "Digital Alarm.mp3"

# Sunrise: a slow, swelling major chord.
for n in C4 G4 C5 E5 G5; do
  sox -n -r $R -c 1 -b 16 $t/pad_$n.wav synth 3.6 triangle ${!n} fade q 0.8 3.6 1.2
done
compose $t/sunrise.wav 0 $t/pad_C4.wav 0.3 $t/pad_G4.wav 0.6 $t/pad_C5.wav 0.9 $t/pad_E5.wav 1.2 $t/pad_G5.wav
wma $t/sunrise.wav "Sunrise.wma"

# Harp: a plucked glissando up and a last chord.
for n in C4 E4 G4 C5 E5 G5 C6; do pluck $t/harp_$n.wav ${!n} 1.6; done
compose $t/harp.wav 0 $t/harp_C4.wav 0.11 $t/harp_E4.wav 0.22 $t/harp_G4.wav 0.33 $t/harp_C5.wav \
  0.44 $t/harp_E5.wav 0.55 $t/harp_G5.wav 0.66 $t/harp_C6.wav 1.1 $t/harp_C5.wav 1.1 $t/harp_E5.wav 1.1 $t/harp_G5.wav
mp3 $t/harp.wav "Harp.mp3"

# Cuckoo: the bird's falling third, three times.
for n in E5 C5; do sox -n -r $R -c 1 -b 16 $t/cu_$n.wav synth 0.32 sine ${!n} fade q 0.03 0.32 0.15; done
compose $t/cuckoo.wav 0 $t/cu_E5.wav 0.34 $t/cu_C5.wav 1.0 $t/cu_E5.wav 1.34 $t/cu_C5.wav 2.0 $t/cu_E5.wav 2.34 $t/cu_C5.wav
wav $t/cuckoo.wav "Cuckoo.wav"

# Wind Chimes: high pentatonic bells at loose intervals.
for n in C6 D6 E6 G6 A6; do note $t/wc_$n.wav sine ${!n} 1.6 2.4; done
compose $t/chimes.wav 0 $t/wc_E6.wav 0.23 $t/wc_A6.wav 0.41 $t/wc_C6.wav 0.77 $t/wc_G6.wav 0.95 $t/wc_D6.wav \
  1.38 $t/wc_A6.wav 1.6 $t/wc_E6.wav 2.05 $t/wc_C6.wav
wma $t/chimes.wav "Wind Chimes.wma"

# Sonar: a deep ping with its echoes.
note $t/ping.wav sine 1200 1.2 1.5
sox $t/ping.wav $t/sonar.wav pad 0 1.6 echo 0.8 0.7 450 0.35 900 0.15 gain -n -1
mp3 $t/sonar.wav "Sonar.mp3"

ls -l "$out"
du -sh "$out"
