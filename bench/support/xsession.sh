# Sourced by the measured-run scripts: a private X session with a window
# manager and a panel. Expects an array `pids` (every process started is
# added to it, for the caller's clean-up) and a work folder as $1.
start_x_session() {
  local work=$1
  exec 5> "$work/display"
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
  trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
    --SetDockType true --SetPartialStrut true >/dev/null 2>&1 & pids+=($!)
  timeout 40 xdotool search --sync --classname panel >/dev/null
}
