#!/usr/bin/env bash
# By hand: the real program on Xvfb with a window manager, a panel along
# the bottom and a compositor, started with eight alarms missed while it
# was not running. Takes a screenshot of the cascaded popups (clear of the
# taskbar clock), presses OK on the front one, takes another.
#   tests/firing/flood-on-xvfb.sh [build dir] [screenshot folder]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build}/bin/tikvane
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"
W=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
. "$root/bench/support/xsession.sh"
use_private_home "$W"
start_desktop "$W" left
yesterday=$(python3 -c "import time,datetime; d=datetime.datetime.fromtimestamp(time.time()-86400); print('%.10f'%((d-datetime.datetime(1899,12,30)).total_seconds()/86400))")
store="$W/config/Tikvane 6/alarms.ini"
i=0
for text in "Call the dentist" "Water the plants" "Team meeting" "Pay the rent" "Pick up the parcel" \
            "Take the cake out" "Back up the laptop" "Mum's birthday"; do
  i=$((i + 1))
  printf '[%s]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=%s\nDateTimeReal=%s\nMessageEnable=1\nMessageAlarm=%s\nMessageIcon=CLOCK\n' \
    "$((1000 + i))" "$yesterday" "$yesterday" "$text" >> "$store"
done
QT_QPA_PLATFORM=xcb "$bin" & pids+=($!)
sleep 6
import -window root "$shots/popups-cascaded.png"
# OK of the front popup: bottom-right of its place.
read -r x y w h < <(xdotool search --onlyvisible --classname tikvane getwindowgeometry --shell %@ 2>/dev/null |
  awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2; if (w==377) print x, y, w, h}' | sort -n -k2 | head -1)
[ -n "${x:-}" ] && xdotool mousemove $((x + w - 56)) $((y + h - 29)) click 1
sleep 3
import -window root "$shots/popups-after-one-answer.png"
echo "screenshots in $shots"
