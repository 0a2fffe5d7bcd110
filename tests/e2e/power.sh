#!/usr/bin/env bash
# Sleep and the power plug, as the system and a user bring them: a vetoed suspend and a resume
# that announces itself with PBT_APMRESUMEAUTOMATIC alone must leave the chart moving; on the
# emulated processor, a resume after which firmware left another policy and window must end in
# exactly the writes that restore the user's choice; and the automatic policy must switch with
# the power source, remember a policy chosen by hand, and write nothing while it is off.
#
# The power source: the demo plays it from its "Simulation" key (see the README); the real
# program's GetSystemPowerStatus is answered by the harness from a file (--power).
source "$(dirname "$0")/lib.sh"
stop_all
clear_settings $APP

# The PBT_ events, as Windows numbers them.
QUERYSUSPEND=0 QUERYSUSPENDFAILED=2 SUSPEND=4 RESUMESUSPEND=7 POWERSTATUSCHANGE=10
RESUMEAUTOMATIC=18
power() { probe power "Varistep Monitor" "$1" >/dev/null; }
power_file="$SHOTS/power-source.txt"
simulation_key="HKCU\\Software\\Corvalith\\VaristepDemo\\Simulation"
set_source() {  # set_source <line status>: 1 mains, 0 battery
  if real; then
    echo "$1 1" >"$power_file"
  else
    wine reg add "$simulation_key" /v ACLineStatus /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  fi
}
forget_source() { rm -f "$power_file"; wine reg delete "$simulation_key" /f >/dev/null 2>&1 || true; }
launch() {  # launch <tag>
  if real; then start_app "$1" --power "Z:$power_file"; else start_app "$1"; fi
  probe wait "Varistep Monitor" 15000
}
close_app() {  # close_app <tag>: Close from the tray menu, as a user ends the program
  probe command "Varistep Monitor" "$(rid ID_CLOSE)" >/dev/null
  [ "$(exit_status "$1" 15)" = 0 ]
}
policy_shown() {  # the policy the CPU Information dialog shows
  probe command "Varistep Monitor" "$(rid ID_CPU_INFORMATION)" >/dev/null
  probe wait "CPU Information" 5000 || return 1
  local id
  id=$(rid IDC_POLICY)
  probe list | sed -n 's/.*child id='"$id"' class="Edit" text="\([^"]*\)".*/\1/p' | head -n 1
  probe command "CPU Information" $IDOK >/dev/null
  probe gone "CPU Information" 5000 >/dev/null
}
policy_is() { [ "$(policy_shown)" = "$1" ]; }
# The writes the driver logged after set-up, one "<register> <low> <high>" a line.
writes_after_setup() {
  grep '^request ' "$SHOTS/$1.report" | tail -n +"$after_setup" |
    awk '$3 == "write" { print $4, $5, $6 }'
}
# Set-up's requests on the default profile (see emulated.sh): the first after them is ours.
after_setup=$((1 + 1 + 1 + 10 * 4 + 1 + 1))
trap forget_source EXIT
forget_source
set_source 1

# ---- A vetoed suspend, and a resume announced by PBT_APMRESUMEAUTOMATIC alone ----
set_setting $APP Advanced 1
check "the window appears" 'launch power-veto'
read -r left top right bottom <<<"$(probe rect "Varistep Monitor")"
geometry="$((right - left))x$((bottom - top))+$left+$top"
cyan() { shot "$1" && count_colour "$1" "#00FFFF" "$geometry"; }
# The chart moves: its trace differs from the count given (a frozen chart keeps every pixel).
moves_from() { local now; now=$(cyan power-now); [ -n "$now" ] && [ "$now" != "$1" ]; }
check "the trace is drawn" 'within 30 shows_colour power-first "#00FFFF" "$geometry" 20'
power $QUERYSUSPEND
power $QUERYSUSPENDFAILED
vetoed=$(cyan power-vetoed)
check "after a vetoed suspend the chart moves again" 'within 10 moves_from "$vetoed"'
power $QUERYSUSPEND
power $SUSPEND
power $RESUMEAUTOMATIC
resumed=$(cyan power-resumed)
check "after a resume announced by PBT_APMRESUMEAUTOMATIC alone the chart moves again" \
  'within 10 moves_from "$resumed"'
check "Close ends the program" 'close_app power-veto'

# ---- The tooltip; a resume after which firmware holds another policy and window ----
# The shell's tooltip window for the icon carries the text the program gave it.
tip_is() { probe list | grep -qF "class=\"tooltips_class32\" title=\"$1\""; }
# The shell shows the text once the pointer rests on the icon: rest it there, as a user does.
# True once it shows this text; about 30 seconds at most.
tip_shows() {
  local i
  for i in 1 2 3 4 5 6; do
    xdotool mousemove 400 300 mousemove $TRAY_X $TRAY_Y
    within 5 tip_is "$1" && return 0
  done
  return 1
}
stop_all
clear_settings $APP
set_setting $APP Advanced 1
check "the window appears for the resume" 'launch power-resume'
# The user chooses Economy and pins the window to the slowest step.
probe command "Varistep Monitor" "$(rid ID_ECONOMY)" >/dev/null
probe command "Varistep Monitor" "$(rid ID_MANUAL_SELECTION)" >/dev/null
check "Manual Selection opens" 'probe wait "Manual Selection" 5000'
click_control "Manual Selection" "$(rid IDC_LOCK_MIN)"
probe command "Manual Selection" $IDOK >/dev/null
check "Manual Selection closes" 'probe gone "Manual Selection" 5000'
check "Economy is in force" 'policy_is Economy'
check "after the step change the tooltip shows the slowest step and Economy" \
  'tip_shows "Varistep Monitor: 400 MHz, 0.975 V, Economy"'
probe command "Varistep Monitor" "$(rid ID_PERFORMANCE)" >/dev/null
check "after the policy change it shows Performance" \
  'tip_shows "Varistep Monitor: 400 MHz, 0.975 V, Performance"'
probe command "Varistep Monitor" "$(rid ID_ECONOMY)" >/dev/null
check "and Economy again" 'tip_shows "Varistep Monitor: 400 MHz, 0.975 V, Economy"'
check "the shell loses the icon" 'probe tray-drop CSystemTray 134'
check "a new shell announces itself" 'probe broadcast TaskbarCreated'
check "the icon comes back with the latest text" \
  'tip_shows "Varistep Monitor: 400 MHz, 0.975 V, Economy"'
power $QUERYSUSPEND
power $SUSPEND
# Firmware brings the processor back with Performance and the whole window.
if real; then
  wine "$HARNESS" --firmware 1 0 100 2>>"$SHOTS/power-resume.log"
else
  wine reg add "$simulation_key" /v WakePolicy /t REG_DWORD /d 1 /f >/dev/null 2>&1
  wine reg add "$simulation_key" /v WakeLower /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add "$simulation_key" /v WakeUpper /t REG_DWORD /d 100 /f >/dev/null 2>&1
  wine reg add "$simulation_key" /v Wake /t REG_DWORD /d 1 /f >/dev/null 2>&1
fi
power $RESUMEAUTOMATIC
power $RESUMESUSPEND
check "after the resume the menu shows Economy again" 'policy_is Economy'
check "and the processor is back on the slowest step" \
  'tip_shows "Varistep Monitor: 400 MHz, 0.975 V, Economy"'
if real; then
  check "Close ends the program" 'close_app power-resume'
  expected=$'0x80868011 0 0\n0x80868010 0 0\n0x80868011 1 0\n0x80868011 0 0\n0x80868011 0 0\n0x80868010 0 0'
  check "the driver's log shows the user's writes, then exactly the two that restore them" \
    '[ "$(writes_after_setup power-resume)" = "$expected" ]'
  check "the resume read the policy and the window once each" \
    '[ "$(grep -c "^request .* read 0x80868011 " "$SHOTS/power-resume.report")" = 2 ]'
else
  check "Close ends the program" 'close_app power-resume'
fi

# ---- Nothing chosen in this run: the mark follows what firmware left ----
stop_all
clear_settings $APP
set_setting $APP Advanced 1
check "the window appears for a plain wake-up" 'launch power-wake'
check "Performance is in force at start" 'policy_is Performance'
power $SUSPEND
if real; then
  wine "$HARNESS" --firmware 0 0 100 2>>"$SHOTS/power-wake.log"
else
  wine reg add "$simulation_key" /v WakePolicy /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add "$simulation_key" /v Wake /t REG_DWORD /d 2 /f >/dev/null 2>&1
fi
power $RESUMESUSPEND
check "after a wake-up into Economy the menu shows Economy, and nothing is written back" \
  'policy_is Economy'
check "Close ends the program" 'close_app power-wake'
if real; then
  check "the driver's log has no write after set-up" '[ -z "$(writes_after_setup power-wake)" ]'
fi

# ---- The automatic policy ----
stop_all
clear_settings $APP
set_setting $APP Advanced 1
set_setting $APP AutoPolicy 1
set_source 1
check "the window appears with Automatic on" 'launch power-auto'
check "on mains the policy is Performance" 'policy_is Performance'
set_source 0
power $POWERSTATUSCHANGE
check "unplugged, the policy is Economy" 'policy_is Economy'
set_source 1
power $POWERSTATUSCHANGE
check "plugged in, the policy is Performance" 'policy_is Performance'
set_source 0
power $POWERSTATUSCHANGE
check "unplugged again, Economy" 'policy_is Economy'
probe command "Varistep Monitor" "$(rid ID_PERFORMANCE)" >/dev/null
check "Performance chosen by hand on battery is remembered" \
  'within 10 reg_value_is $APP PolicyOnBattery 1'
set_source 1
power $POWERSTATUSCHANGE
set_source 0
power $POWERSTATUSCHANGE
check "and comes back at the next unplug" 'policy_is Performance'
probe command "Varistep Monitor" "$(rid ID_AUTO_POLICY)" >/dev/null
check "Automatic turned off is stored at once" 'within 10 reg_value_is $APP AutoPolicy 0'
set_source 1
power $POWERSTATUSCHANGE
check "with Automatic off, plugging in changes nothing" 'policy_is Performance'
probe command "Varistep Monitor" "$(rid ID_ECONOMY)" >/dev/null
set_source 0
power $POWERSTATUSCHANGE
set_source 1
power $POWERSTATUSCHANGE
check "with Automatic off, a power change leaves Economy" 'policy_is Economy'
check "Close ends the program" 'close_app power-auto'
if real; then
  # Unplug, plug, unplug: one write each; Performance by hand; nothing while Automatic was on
  # and the source asked for what was held; Economy by hand; nothing while it was off.
  expected=$'0x80868011 0 0\n0x80868011 1 0\n0x80868011 0 0\n0x80868011 1 0\n0x80868011 0 0'
  check "the driver's log shows one write per switch, and none while Automatic is off" \
    '[ "$(writes_after_setup power-auto)" = "$expected" ]'
  check "the harness answered the power status" \
    'grep -q "^power status answered [1-9]" "$SHOTS/power-auto.report"'
fi
check "Close wrote the three values back" \
  '[ "$(reg_value $APP AutoPolicy)$(reg_value $APP PolicyOnAC)$(reg_value $APP PolicyOnBattery)" = 011 ]'
finish
