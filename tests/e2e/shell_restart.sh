#!/usr/bin/env bash
# The shell comes back: the program's tray icon, showing a speed picture, is taken out of Wine's
# notification area as a dying shell takes every icon with it, then "TaskbarCreated" is
# broadcast as a new shell does when it starts. The icon must return with the picture it showed
# last (not the one it was created with), and the tray menu must still work.
#
# Ending Wine's explorer.exe itself cannot be survived by any program under Wine: the virtual
# desktop's window belongs to explorer, and the wineserver destroys every window inside it when
# explorer ends. So this test plays the two halves of a restart that a program can see.
# Run it on its own: it loads both cores (nice 19) to hold the fastest step.
source "$(dirname "$0")/lib.sh"
stop_all
clear_settings $APP
set_setting $APP SpdSenIcon 1

# Under Performance the processor jumps to its fastest step while the machine is busy: that
# step's icon is the all-green spiral, unlike the yellow application icon. The loops end with the
# test, and on their own after two minutes should it be killed.
busy=()
for _ in 1 2; do nice -n 19 timeout 120 sh -c 'while :; do :; done' & busy+=($!); done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT

tray_crop() { convert "$SHOTS/$1.png" -crop 40x20+760+580 +repage "$SHOTS/$1-tray.png"; }
colour_pixels() {  # colour_pixels <shot> <colour>: in the notification area
  convert "$SHOTS/$1-tray.png" -format %c histogram:info:- | awk -v c="$2" '$0 ~ c { n += $1 } END { print n + 0 }'
}
green() { colour_pixels "$1" '#00FF00'; }
yellow() { colour_pixels "$1" '#FFFF00'; }
# Pictures the notification area as <shot>: true once it shows the all-green icon, or with
# "empty", once it shows no icon at all.
tray_shows() {  # tray_shows <shot> [empty]
  shot "$1" && tray_crop "$1" || return 1
  if [ "${2:-}" = empty ]; then
    [ "$(green "$1")" -eq 0 ] && [ "$(yellow "$1")" -eq 0 ]
  else
    [ "$(green "$1")" -gt 50 ] && [ "$(yellow "$1")" -eq 0 ]
  fi
}

start_app
check "the window appears" 'probe wait "Varistep Monitor" 15000'
check "before: the tray shows the all-green speed icon" 'within 30 tray_shows shell-before'
echo "before: $(green shell-before) green pixels"

check "the shell loses the icon" 'probe tray-drop CSystemTray 134'
check "while the shell is away the notification area is empty" 'within 10 tray_shows shell-gone empty'

check "the new shell announces itself" 'probe broadcast TaskbarCreated'
check "after: the icon is back with its latest picture" 'within 10 tray_shows shell-after'
echo "after: $(green shell-after) green pixels"
check "the picture is the one shown before, pixel for pixel" \
  '[ "$(compare -metric AE "$SHOTS/shell-before-tray.png" "$SHOTS/shell-after-tray.png" null: 2>&1)" = 0 ]'

# The menu of the returned icon still reaches the window.
check "the tray menu opens" tray_menu
shot shell-menu
key h
check "its Hide item hides the window" 'probe gone "Varistep Monitor" 5000'
check "the tray menu opens with the window hidden" tray_menu
# With the window in the tray Wine gives the popup no keyboard focus: choose with the mouse.
menu_pick 0 0
check "its Show item brings the window back" 'probe wait "Varistep Monitor" 5000'
check "the tray menu opens once more" tray_menu
menu_pick last
check "its Close item ends the program with status 0" '[ "$(exit_status $APP 10)" = 0 ]'
finish
