#!/usr/bin/env bash
# Draws the calendar skins shipped in data/Calendars with ImageMagick and
# writes their settings.ini files. Run it again after changing a skin and
# commit the pictures with it. The output is byte-for-byte repeatable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/Calendars}
IM=/usr/bin/convert   # ImageMagick 6 from Debian
# No time stamps or other chunks that change from run to run.
PNGOPTS=(-strip -define png:exclude-chunks=date,time)

save() { "$IM" "$@"; }
png() { echo "PNG32:$1"; }

# Draw arguments of a button symbol on 20x20, moved by $2 pixels (pressed).
symbol() {
  local o=$2
  case $1 in
    back)    SYM=(-draw "polygon $((12+o)),$((5+o)) $((6+o)),$((10+o)) $((12+o)),$((15+o))") ;;
    forward) SYM=(-draw "polygon $((8+o)),$((5+o)) $((14+o)),$((10+o)) $((8+o)),$((15+o))") ;;
    center)  SYM=(-draw "circle $((10+o)),$((10+o)) $((10+o)),$((7+o))") ;;
    close)   SYM=(-strokewidth 2 -draw "line $((6+o)),$((6+o)) $((14+o)),$((14+o))"
                  -draw "line $((14+o)),$((6+o)) $((6+o)),$((14+o))") ;;
  esac
}

# button <folder> <symbol> <ink> <hover ink> <ring> <ring pressed>
# normal: the plain symbol; hover: a soft ring behind a brighter symbol;
# down: a stronger ring and the symbol one pixel down and right.
button() {
  local dir=$1 name=$2 ink=$3 hot=$4 ring=$5 ringDown=$6
  symbol "$name" 0
  save -size 20x20 xc:none -fill "$ink" -stroke "$ink" -strokewidth 1 "${SYM[@]}" \
       "${PNGOPTS[@]}" "$(png "$dir/${name}_normal.png")"
  save -size 20x20 xc:none -fill "$ring" -stroke none -draw "circle 10,10 10,1" \
       -fill "$hot" -stroke "$hot" -strokewidth 1 "${SYM[@]}" \
       "${PNGOPTS[@]}" "$(png "$dir/${name}_hover.png")"
  symbol "$name" 1
  save -size 20x20 xc:none -fill "$ringDown" -stroke none -draw "circle 10,10 10,1" \
       -fill "$hot" -stroke "$hot" -strokewidth 1 "${SYM[@]}" \
       "${PNGOPTS[@]}" "$(png "$dir/${name}_down.png")"
}

# Layout shared by Black and Paper: 236 x 212, week numbers at the left.
grid_layout() {
  cat <<'INI'
FontDays=DejaVu Sans
FontMonth=DejaVu Sans
FontYear=DejaVu Sans
FontWeeks=DejaVu Sans
FontNWeeks=DejaVu Sans
SizeDays=9
SizeMonth=11
SizeYear=10
SizeWeeks=7
SizeNWeeks=7
StyleMonth=b
StyleWeeks=b
MonthAlign=r
MonthX=12
MonthY=6
EnableYear=1
YearXY.X=84
YearXY.Y=8
WeeksX=31
WeeksY=38
WeeksInc=27
WeeksNX=4
WeeksNY=60
WeeksNInc=24
DaysX=34
DaysY=58
DaysIncX=27
DaysIncY=24
ButBack.Left=8
ButBack.Top=8
ButBack.Right=20
ButBack.Bottom=20
ButCenter.Left=30
ButCenter.Top=8
ButCenter.Right=20
ButCenter.Bottom=20
ButForward.Left=52
ButForward.Top=8
ButForward.Right=20
ButForward.Bottom=20
TodayOffset.x=0
TodayOffset.y=-1
TodayIsFront=0
EnableClose=0
INI
}

# ---- Black: the default, dark and nearly opaque -----------------------------
make_black() {
  local dir=$out/Black
  mkdir -p "$dir"
  save -size 236x212 gradient:'#34363a-#121314' \
       \( -size 236x212 xc:none -fill white -draw "roundrectangle 0,0 235,211 12,12" \) \
       -compose CopyOpacity -composite -channel A -evaluate multiply 0.94 +channel \
       -fill none -stroke '#5a5d63' -strokewidth 1 -draw "roundrectangle 0.5,0.5 235.5,211.5 12,12" \
       -stroke '#2a2c30' -draw "line 10,33 225,33" \
       "${PNGOPTS[@]}" "$(png "$dir/calendar.png")"
  for b in back center forward; do
    button "$dir" "$b" '#b8bcc4' '#ffffff' 'rgba(255,255,255,0.16)' 'rgba(255,255,255,0.32)'
  done
  save -size 26x22 xc:none -fill 'rgba(70,140,230,0.85)' -stroke '#8cc0ff' -strokewidth 1 \
       -draw "roundrectangle 0.5,0.5 25.5,21.5 5,5" "${PNGOPTS[@]}" "$(png "$dir/today.png")"
  {
    echo "; Black: the default calendar skin of Tikvane, drawn by scripts/make-calendar-skins.sh"
    echo "[calendar]"
    grid_layout
    cat <<'INI'
ColorDays=$E6E6E6
ColorDaySat=$FFC48C
ColorDaySun=$7A7AFF
ColorDisableDays=$666666
ColorMonth=$FFFFFF
ColorToday=$FFFFFF
ColorWeeks=$AAAAAA
ColorNWeeks=$7A7A7A
ColorYear=$C8C8C8
ColorWeekSat=$FFC48C
ColorWeekSun=$7A7AFF
ColorDaysShdw=0
ColorDaySatShdw=0
ColorDaySunShdw=0
ColorDisableDaysShdw=0
ColorMonthShdw=0
ColorTodayShdw=0
ColorWeeksShdw=0
ColorNWeeksShdw=0
ColorYearShdw=0
ColorWeekSatShdw=0
ColorWeekSunShdw=0
FormatMonth=mmmm
INI
  } > "$dir/settings.ini"
}

# ---- Paper: light, opaque, soft shadows ------------------------------------
make_paper() {
  local dir=$out/Paper
  mkdir -p "$dir"
  save -size 236x212 gradient:'#fbfaf6-#ece8de' \
       \( -size 236x212 xc:none -fill white -draw "roundrectangle 0,0 235,211 8,8" \) \
       -compose CopyOpacity -composite \
       -fill none -stroke '#c9c2b1' -strokewidth 1 -draw "roundrectangle 0.5,0.5 235.5,211.5 8,8" \
       -stroke '#ddd6c6' -draw "line 10,33 225,33" \
       "${PNGOPTS[@]}" "$(png "$dir/calendar.png")"
  for b in back center forward; do
    button "$dir" "$b" '#6b6457' '#2f2a22' 'rgba(120,100,60,0.16)' 'rgba(120,100,60,0.32)'
  done
  save -size 26x22 xc:none -fill 'rgba(214,90,49,0.90)' -stroke '#b0441f' -strokewidth 1 \
       -draw "roundrectangle 0.5,0.5 25.5,21.5 5,5" "${PNGOPTS[@]}" "$(png "$dir/today.png")"
  {
    echo "; Paper: a light calendar skin of Tikvane, drawn by scripts/make-calendar-skins.sh"
    echo "[calendar]"
    grid_layout
    cat <<'INI'
ColorDays=$2E2A24
ColorDaySat=$A05A1E
ColorDaySun=$2A2AB4
ColorDisableDays=$B4B0A8
ColorMonth=$2E2A24
ColorToday=$FFFFFF
ColorWeeks=$7C766B
ColorNWeeks=$A8A296
ColorYear=$7C766B
ColorWeekSat=$A05A1E
ColorWeekSun=$2A2AB4
ColorDaysShdw=$E4E8EE
ColorDaySatShdw=$E4E8EE
ColorDaySunShdw=$E4E8EE
ColorDisableDaysShdw=-1
ColorMonthShdw=$E4E8EE
ColorTodayShdw=$1E3C8C
ColorWeeksShdw=-1
ColorNWeeksShdw=-1
ColorYearShdw=-1
ColorWeekSatShdw=-1
ColorWeekSunShdw=-1
FormatMonth=mmmm
INI
  } > "$dir/settings.ini"
}

# ---- Glass: shaped, see-through, with a close button -----------------------
# A rounded pane of tinted glass with a round tab at the top right that
# carries the close button; the corners and the space around the tab are
# fully transparent.
make_glass() {
  local dir=$out/Glass
  mkdir -p "$dir"
  save -size 250x230 gradient:'rgba(40,90,150,0.62)-rgba(10,30,70,0.80)' \
       \( -size 250x230 xc:none -fill white -draw "roundrectangle 0,12 235,229 22,22" \
          -draw "circle 232,18 232,2" \) \
       -compose DstIn -composite \
       -fill none -stroke 'rgba(190,220,255,0.75)' -strokewidth 1 \
       -draw "roundrectangle 0.5,12.5 235.5,228.5 22,22" \
       -stroke 'rgba(190,220,255,0.35)' -draw "line 16,50 220,50" \
       "${PNGOPTS[@]}" "$(png "$dir/calendar.png")"
  for b in back center forward close; do
    button "$dir" "$b" '#d6e8ff' '#ffffff' 'rgba(255,255,255,0.20)' 'rgba(255,255,255,0.40)'
  done
  save -size 26x22 xc:none -fill none -stroke 'rgba(255,214,90,0.95)' -strokewidth 2 \
       -draw "roundrectangle 1,1 24,20 6,6" "${PNGOPTS[@]}" "$(png "$dir/today.png")"
  cat > "$dir/settings.ini" <<'INI'
; Glass: a shaped, see-through calendar skin of Tikvane with a close button,
; drawn by scripts/make-calendar-skins.sh
[calendar]
FontDays=DejaVu Sans
FontMonth=DejaVu Sans
FontYear=DejaVu Sans
FontWeeks=DejaVu Sans
FontNWeeks=DejaVu Sans
SizeDays=9
SizeMonth=11
SizeWeeks=7
SizeNWeeks=7
StyleDays=b
StyleMonth=b
ColorDays=$FFF4E8
ColorDaySat=$FFE0B4
ColorDaySun=$B4C8FF
ColorDisableDays=$A08C78
ColorMonth=$FFFFFF
ColorToday=$5AD6FF
ColorWeeks=$FFE6C8
ColorNWeeks=$C8A082
ColorYear=$FFFFFF
ColorWeekSat=$FFE0B4
ColorWeekSun=$B4C8FF
ColorDaysShdw=$3C1E0A
ColorDaySatShdw=$3C1E0A
ColorDaySunShdw=$3C1E0A
ColorDisableDaysShdw=-1
ColorMonthShdw=$3C1E0A
ColorTodayShdw=$000000
ColorWeeksShdw=$3C1E0A
ColorNWeeksShdw=-1
ColorYearShdw=$3C1E0A
ColorWeekSatShdw=$3C1E0A
ColorWeekSunShdw=$3C1E0A
MonthAlign=c
MonthX=132
MonthY=20
FormatMonth=mmmm yyyy
EnableYear=0
WeeksX=33
WeeksY=54
WeeksInc=27
WeeksNX=6
WeeksNY=74
WeeksNInc=20
DaysX=36
DaysY=72
DaysIncX=27
DaysIncY=20
ButBack.Left=14
ButBack.Top=22
ButBack.Right=20
ButBack.Bottom=20
ButForward.Left=196
ButForward.Top=22
ButForward.Right=20
ButForward.Bottom=20
ButCenter.Left=108
ButCenter.Top=200
ButCenter.Right=20
ButCenter.Bottom=20
ButClose.Left=222
ButClose.Top=8
ButClose.Right=20
ButClose.Bottom=20
EnableClose=1
TodayIsFront=1
TodayOffset.x=0
TodayOffset.y=0
INI
}

make_black
make_paper
make_glass
echo "Calendar skins written to $out"
