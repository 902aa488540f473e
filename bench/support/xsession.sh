# Sourced by the measured and by-hand run scripts: a private X session with
# a window manager and a panel, and a private sound server. Expects an
# array `pids` (every process started is added to it, for the caller's
# clean-up) and a work folder as $1.

start_x_server() {
  local work=$1
  exec 5> "$work/display"
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
}

# The panel along the bottom edge, at its right end unless told "left".
start_panel() {
  trayer --edge bottom --align "${1:-right}" --widthtype pixel --width 200 --height 32 \
    --SetDockType true --SetPartialStrut true >/dev/null 2>&1 & pids+=($!)
  timeout 40 xdotool search --sync --classname panel >/dev/null
}

start_x_session() {
  start_x_server "$1"
  start_panel
}

# PulseAudio with a null sink as the default, its socket in $1/rt, kept
# busy (an idle sink wakes late).
start_sound_server() {
  local work=$1
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-level=error \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/rt/native" \
    --load="module-null-sink sink_name=ci_sink" >/dev/null 2>&1 & pids+=($!)
  export PULSE_SERVER="unix:$work/rt/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink ci_sink || true
  pacat --playback --raw --latency-msec=20 < /dev/zero & pids+=($!)
}

# A private home for a by-hand run of the program in $1: its own runtime,
# configuration and common folders, and no system or session bus reached.
use_private_home() {
  local work=$1
  mkdir -p -m 700 "$work/rt" "$work/config/Tikvane 6" "$work/common"
  export XDG_RUNTIME_DIR=$work/rt HOME=$work XDG_CONFIG_HOME=$work/config TIKVANE_COMMON_DIR=$work/common
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tikvane-no-bus
  unset DBUS_SESSION_BUS_ADDRESS
}

# The whole desktop of a by-hand run: X server, compositor, the panel (its
# end as start_panel takes it) and the sound server.
start_desktop() {
  start_x_server "$1"
  xcompmgr >/dev/null 2>&1 & pids+=($!)
  start_panel "${2:-right}"
  start_sound_server "$1"
}
