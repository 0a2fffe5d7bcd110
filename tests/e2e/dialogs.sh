#!/usr/bin/env bash
# The three working dialogs as a user opens them from the tray menu: CPU Information with the
# whole step table, Manual Selection, and Properties, whose refusal box holds it until answered
# and whose changes are saved at Close, or at the end of the session while the window is hidden.
source "$(dirname "$0")/lib.sh"
stop_all
clear_settings $APP
set_setting $APP Advanced 1

# "abc" in the interval field, sent with $1 (a click on OK, or Enter): the refusal box must hold
# Properties until it is answered, whether the window is on the screen or in the tray. $2 names
# the screenshot, $3 is appended to the checks' names.
# The box is answered with Enter, not with a posted command: a program takes posted messages
# before the input waiting in its queue, so a posted OK could end the box while the clicks under
# it still wait, and they would then reach Properties and open a second box. Keys and clicks
# reach the program in the order they were made.
refuse_abc() {
  check "the interval field takes \"abc\"$3" 'type_into Properties $(rid IDC_INTERVAL) abc'
  eval "$1"
  check "OK with \"abc\" shows \"Please enter a positive integer.\"$3" 'probe wait $APP 5000'
  shot "$2"
  check "Properties is disabled under its box$3" 'within 5 properties_enabled 0'
  check "the box has the keyboard focus$3" 'probe focus $APP 0 5000'
  click_control Properties $(rid IDC_PROPERTIES_OK)
  click_control Properties $(rid IDC_PROPERTIES_CANCEL)
  check "OK and Cancel clicked under the box open no second box$3" '[ "$(refusals)" = 1 ]'
  key Return
  check "the box is answered$3" 'probe gone $APP 5000'
  check "and no second box follows$3" '[ "$(refusals)" = 0 ]'
  check "Properties is still open, and takes clicks again$3" 'within 5 properties_enabled 1'
}
refusals() { probe list | grep -cF 'text="Please enter a positive integer."'; }
properties_enabled() { probe list | grep -q "title=\"Properties\" visible=1 topmost=[01] enabled=$1"; }

start_app
check "the window appears" 'probe wait "Varistep Monitor" 15000'

check "the tray menu opens" tray_menu
key i
check "CPU Information opens" 'probe wait "CPU Information" 5000'
check "its step table lists all ten steps" \
  'within 5 field_number_is "CPU Information" $(rid IDC_STEP_LIST) items 10'
shot dialogs-cpu-information
check "CPU Information has the keyboard focus" 'probe focus "CPU Information" 0 5000'
key End
shot dialogs-cpu-information-last-steps
check "it names the processor type ZN2730" \
  '[ "$(control_text "CPU Information" $(rid IDC_CPU_TYPE))" = ZN2730 ]'
key Escape
check "CPU Information closes with Escape" 'probe gone "CPU Information" 5000'

check "the tray menu opens again" tray_menu
key v s
check "Manual Selection opens" 'probe wait "Manual Selection" 5000'
check "its upper-limit list holds ten steps" \
  'within 5 field_number_is "Manual Selection" $(rid IDC_MAX_COMBO) count 10'
check "its lower-limit list holds ten steps" \
  'within 5 field_number_is "Manual Selection" $(rid IDC_MIN_COMBO) count 10'
shot dialogs-manual-selection
# Without Wine's own fonts a wider stand-in clips the labels ("Max Limit:" shows "Max").
check "\"Max Limit:\" fits its label in the dialogs' font" 'probe fits "Manual Selection" "Max Limit:"'
check "Manual Selection has the keyboard focus" 'probe focus "Manual Selection" 0 5000'
key Escape
check "Manual Selection closes with Escape" 'probe gone "Manual Selection" 5000'

check "the tray menu opens a third time" tray_menu
key p
check "Properties opens" 'probe wait "Properties" 5000'
check "the interval field reads 100" 'within 5 field_is Properties $(rid IDC_INTERVAL) 100'
refuse_abc "click_control Properties $(rid IDC_PROPERTIES_OK)" dialogs-properties-refused ""
check "the interval field takes 250" 'type_into Properties $(rid IDC_INTERVAL) 250'
click_control Properties $(rid IDC_SHOW_MIN_MAX)
check "\"Show Min and Max on stripchart\" is ticked" \
  'within 5 field_number_is Properties $(rid IDC_SHOW_MIN_MAX) check 1'
check "the interval field reads 250" 'field_is Properties $(rid IDC_INTERVAL) 250'
shot dialogs-properties
click_control Properties $(rid IDC_PROPERTIES_OK)
check "OK closes Properties" 'probe gone "Properties" 5000'
shot dialogs-after-properties

check "the tray menu opens once more" tray_menu
key c
check "&Close ends the program" '[ "$(exit_status $APP 10)" = 0 ]'
check "the registry holds Timer 250" '[ "$(reg_value $APP Timer)" = 250 ]'
check "the registry holds ShowMinMax 1" '[ "$(reg_value $APP ShowMinMax)" = 1 ]'

# A user who keeps the program in the tray changes the interval, then logs off.
set_setting $APP StartMin 1
start_app
parked() { probe list | grep -q 'class="VaristepHiddenOwner"'; }
check "the program starts in the tray" 'within 15 parked'
check "the tray menu opens from the icon" tray_menu
shot dialogs-tray-menu-hidden
# "&Properties..." comes after four items (Show, the mode submenu, CPU Information and Step
# Statistics) and one separator.
menu_pick 4 1
check "Properties opens from the tray menu" 'probe wait Properties 5000'
check "while the window stays in the tray" \
  '! probe list | grep -q "class=\"#32770\" title=\"Varistep Monitor\" visible=1"'
refuse_abc "key Return" dialogs-properties-refused-hidden " (window in the tray)"
check "the interval field takes 300" 'type_into Properties $(rid IDC_INTERVAL) 300'
click_control Properties $(rid IDC_PROPERTIES_OK)
check "OK closes Properties" 'probe gone "Properties" 5000'
wine wineboot --end-session >/dev/null 2>&1
check "the end of the session ends the program" '[ "$(exit_status $APP 20)" != running ]'
check "the registry holds the new Timer 300" '[ "$(reg_value $APP Timer)" = 300 ]'
check "and StartMin 1" '[ "$(reg_value $APP StartMin)" = 1 ]'
# The tests after this one expect the window on the screen.
clear_settings $APP
finish
