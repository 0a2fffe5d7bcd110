#!/usr/bin/env bash
# The stripchart as a user sees it: the framed view with label and trace, the strip view, and the
# limit traces. Pixels are counted in the screenshots: cyan #00FFFF is the trace, #FFFF46 the
# limits.
source "$(dirname "$0")/lib.sh"
stop_all
clear_settings $APP
set_setting $APP ShowMinMax 1

# The main window's line in the probe's list, and whether it has its caption.
main_window() { probe list | grep '^window .*class="#32770" title="Varistep Monitor" visible=1'; }
caption_is() { main_window | grep -q " caption=$1\$"; }
strip_shown() {  # a thin strip without a caption
  local l t r b
  caption_is 0 || return 1
  read -r l t r b <<<"$(probe rect "Varistep Monitor" || echo 0 0 0 0)"
  [ $((b - t)) -lt 25 ] && [ $((b - t)) -gt 5 ]
}
framed_size_is() {  # framed_size_is <width> <height>
  local l t r b
  caption_is 1 || return 1
  read -r l t r b <<<"$(probe rect "Varistep Monitor" || echo 0 0 0 0)"
  [ $((r - l)) = "$1" ] && [ $((b - t)) = "$2" ]
}

start_app
check "the window appears" 'probe wait "Varistep Monitor" 15000'
read -r left top right bottom <<<"$(probe rect "Varistep Monitor")"
width=$((right - left))
height=$((bottom - top))
geometry="${width}x${height}+${left}+${top}"
check "the framed view shows the cyan trace" \
  'within 30 shows_colour chart-framed-minmax "#00FFFF" "$geometry" 40'
check "and the yellow limit traces" \
  'within 10 shows_colour chart-framed-minmax "#FFFF46" "$geometry" 30'

# Click the chart: bare view, then strip view.
cx=$((left + width / 2))
cy=$((bottom - 12))
xdotool mousemove "$cx" "$cy" click 1
check "a click on the chart takes the caption away" 'within 10 caption_is 0'
shot chart-bare
xdotool mousemove "$cx" "$((top + 8))" click 1
check "a second click shows the strip view, a thin strip" 'within 10 strip_shown'
shot chart-strip
read -r sl st sr sb <<<"$(probe rect "Varistep Monitor" || echo 0 0 0 0)"
xdotool mousemove "$((sl + 20))" "$((st + 5))" click 1
check "a third click returns to the framed size" 'within 10 framed_size_is "$width" "$height"'
read -r fl ft fr fb <<<"$(probe rect "Varistep Monitor")"
echo "framed $width x $height; strip $sl,$st,$sr,$sb; after third click $fl,$ft,$fr,$fb"
shot chart-framed-again
finish
