#!/usr/bin/env bash
# By hand, once the program is wired: starts the real program on Xvfb with
# a private PulseAudio server, an alarm due in 8 s (Cuckoo.wav twice), takes
# a screenshot, ticks "Delete", presses OK and shows the store and what the
# sink heard. Nothing touches the real system bus or sound server.
#   tests/firing/alarm-on-xvfb.sh [build dir]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build}/bin/tikvane
W=$(mktemp -d)
mkdir -p -m 700 "$W/rt" "$W/config/Tikvane 6" "$W/common"
export XDG_RUNTIME_DIR=$W/rt HOME=$W XDG_CONFIG_HOME=$W/config TIKVANE_COMMON_DIR=$W/common
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-bus
unset DBUS_SESSION_BUS_ADDRESS
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
Xvfb :79 -screen 0 1024x640x24 -nolisten tcp & pids+=($!)
pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-level=error \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$W/rt/native" \
  --load="module-null-sink sink_name=ci_sink" & pids+=($!)
export PULSE_SERVER=unix:$W/rt/native
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink ci_sink
pacat --playback --raw --latency-msec=20 < /dev/zero & pids+=($!)
parec --device=ci_sink.monitor --raw --latency-msec=20 > "$W/rec.raw" & pids+=($!)
due=$(python3 -c "import time,datetime; d=datetime.datetime.fromtimestamp(time.time()+8); print('%.10f'%((d-datetime.datetime(1899,12,30)).total_seconds()/86400))")
cat > "$W/config/Tikvane 6/alarms.ini" <<INI
[555]
isEnable=1
TypeAlarm=1
DateTimeAlarm=$due
DateTimeReal=$due
MessageEnable=1
MessageAlarm=Water the plants
MessageIcon=SUN
isEnableSound=1
SoundFileName=Cuckoo.wav
SoundTimes=2
SoundPause=1
SoundSetting=0
INI
DISPLAY=:79 "$bin" & app=$!
sleep 14
DISPLAY=:79 import -window root "$W/screen.png"
echo "popups: $(DISPLAY=:79 xdotool search --onlyvisible --class tikvane | wc -l)"
DISPLAY=:79 xdotool mousemove 712 601 click 1; sleep 0.3    # "Delete"
DISPLAY=:79 xdotool mousemove 967 601 click 1; sleep 1.5    # OK
echo "store after OK: $(wc -c < "$W/config/Tikvane 6/alarms.ini") bytes"
kill -TERM $app; wait $app; echo "program exit code $?"
python3 - "$W/rec.raw" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read(); n = len(d) // 4; w = 882; spans = []
for i in range(0, n - w, w):
    seg = struct.unpack('<%dh' % (w * 2), d[i * 4:(i + w) * 4])
    if max(abs(x) for x in seg[::2]) > 655:
        t = i / 44100
        if spans and t - spans[-1][1] < 0.3: spans[-1][1] = t + 0.02
        else: spans.append([t, t + 0.02])
print("sound on the sink (s):", ", ".join("%.2f-%.2f" % (a, b) for a, b in spans))
PY
echo "screenshot: $W/screen.png"
