#!/usr/bin/env bash
# Step Statistics as a user meets it: opened from the tray menu while the processor moves from its
# top step to its slowest, it lists every step with the time spent there, shares that add up to
# 100%, and the number of step changes; Reset starts the counting again, Save writes the history
# as CSV, and a file that cannot be replaced gives a box that names it and leaves the folder as it
# was.
source "$(dirname "$0")/lib.sh"
stop_all
clear_settings $APP
# Manual Selection in the mode submenu, and CPU Information in the tray menu: Show, a separator,
# the mode submenu, CPU Information, then Step Statistics and Properties.
set_setting $APP Advanced 1
STATS_ITEM="3 1"
PROPERTIES_ITEM="4 1"
STATS="Step Statistics"
LIST=$(rid IDC_STATISTICS_LIST)
CHANGES=$(rid IDC_STEP_CHANGES)
AVERAGE=$(rid IDC_AVERAGE)
SINCE=$(rid IDC_SINCE)
RESET=$(rid IDC_STATISTICS_RESET)
SAVE=$(rid IDC_STATISTICS_SAVE)
IDCANCEL=2 # Windows' own
TICK_MS=100 # the default sampling interval
# The saved files go to a folder of their own, named to the program as Wine maps it (Z: is /).
csv_dir="$SHOTS/statistics"
rm -rf "$csv_dir"
mkdir -p "$csv_dir"
win_path() { echo "Z:${1//\//\\}"; }
target="$csv_dir/Varistep history.csv"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---- What the dialog shows ----
cells() { probe cells "$STATS" "$LIST"; }
changes() { control_text "$STATS" "$CHANGES" | sed -n 's/^Step changes: \([0-9][0-9]*\)$/\1/p'; }
average() { control_text "$STATS" "$AVERAGE" | sed -n 's/^Average: \([0-9][0-9]*\) MHz$/\1/p'; }
# Every row as "<MHz> <volts> <h:mm:ss> <share>", or nothing when a cell is not in its format.
rows() {
  cells | awk -F'\t' '
    $1 !~ /^[0-9]+ MHz$/ || $2 !~ /^[0-9]\.[0-9][0-9][0-9] V$/ ||
      $3 !~ /^[0-9]+:[0-5][0-9]:[0-5][0-9]$/ || $4 !~ /^[0-9]+\.[0-9]%$/ { bad = 1 }
    { sub(/ MHz$/, "", $1); sub(/ V$/, "", $2); sub(/%$/, "", $4); line[NR] = $1 " " $2 " " $3 " " $4 }
    END { if (!bad) for (i = 1; i <= NR; i++) print line[i] }'
}
seconds_of() { awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }' <<<"$1"; }
time_sum() { rows | awk '{ split($3, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] } END { print s + 0 }'; }
# Ten rows in their formats, fastest first.
rows_listed() {
  local listed
  listed=$(rows)
  [ "$(grep -c . <<<"$listed")" = 10 ] &&
    awk 'NR > 1 && $1 >= last { exit 1 } { last = $1 }' <<<"$listed"
}

# The figures just after Reset: at most the first tick's change, and no time but what the first
# refresh may have counted.
zeroed() {
  local c
  c=$(changes)
  [ -n "$c" ] && [ "$c" -le 1 ] && [ "$(time_sum)" -le 1 ] && rows_listed
}

# A suspend query stops the sampling until it is refused: the counting stands still, and once
# the dialog has refreshed from it, so do the figures, which are then read as one. The times
# around the query in freeze_start and freeze_end.
freeze() {
  freeze_start=$(now_ms)
  probe power "Varistep Monitor" 0 >/dev/null # PBT_APMQUERYSUSPEND
  freeze_end=$(now_ms)
}
thaw() { probe power "Varistep Monitor" 2 >/dev/null; } # PBT_APMQUERYSUSPENDFAILED
# True once the list has read the same for longer than the dialog's refresh period (a second),
# that text then in $still; false if it has not after <seconds>.
stands_still() {  # stands_still <seconds>
  local deadline since now
  deadline=$(($(now_ms) + $1 * 1000))
  still=$(cells)
  since=$(now_ms)
  while [ "$(now_ms)" -lt "$deadline" ]; do
    now=$(cells)
    if [ "$now" != "$still" ]; then
      still=$now
      since=$(now_ms)
    elif [ $(($(now_ms) - since)) -gt 1500 ]; then
      return 0
    fi
  done
  return 1
}
# The times add up to the time sampled from Reset to the suspend query. Reset came between
# $reset_start and $reset_end; the first tick after it may credit up to a tick from before it,
# and the last tick before the query may have come a tick or, on a busy machine, more before it.
# Each h:mm:ss cell drops or rounds its fraction of a second: a second a step that has a share;
# a step shown with 0.0% had less than a thousandth of the time. Prints what it compared.
times_add_up() {
  local listed
  listed=$(rows)
  [ -n "$listed" ] || return 1
  awk -v lo="$((freeze_start - reset_end - 1000 - 2 * TICK_MS))" \
    -v hi="$((freeze_end - reset_start + TICK_MS))" '
    { split($3, t, ":"); s += (t[1] * 3600 + t[2] * 60 + t[3]) * 1000; if ($4 > 0) n++ }
    END {
      slack = n * 1000 + 10 * hi / 1000
      printf "times add up to %d ms; sampled between %d and %d ms; %d steps with a share\n", s, lo, hi, n
      exit !(s >= lo - slack && s <= hi + slack)
    }' <<<"$listed"
}
shares_sum() { rows | awk '{ s += $4 } END { printf "%.1f\n", s }'; }
# The average lies between the slowest and the fastest step that has a share, and is their mean
# weighted by the shares, within the shares' rounding of a tenth of a percent a step.
average_fits() {
  local listed a
  listed=$(rows)
  a=$(average)
  [ -n "$listed" ] && [ -n "$a" ] || return 1
  awk -v a="$a" '
    $4 > 0 { w += $1 * $4 / 100; if (!lo || $1 < lo) lo = $1; if ($1 > hi) hi = $1 }
    { slack += $1 / 1000 }
    END {
      printf "average %d MHz; weighted by the shares %.1f MHz\n", a, w
      exit !(a >= lo && a <= hi && a - w <= slack + 1 && w - a <= slack + 1)
    }' <<<"$listed"
}

# ---- The tray item ----
# The row of an item of the open popup menu, placed as menu_pick places it, as a geometry
# "<width>x<height>+<left>+<top>": item_row <items> <separators>
item_row() {
  local rect l t r b
  rect=$(probe list | awk '/class="#32768"/ && /visible=1/ { sub(/.*rect=/, ""); sub(/ .*/, ""); print; exit }')
  [ -n "$rect" ] || return 1
  IFS=, read -r l t r _ <<<"$rect"
  echo "$((r - l - 6))x17+$((l + 3))+$((t + 3 + $1 * 17 + $2 * 9))"
}
# An enabled item's text is black, a greyed one's grey: the black pixels in an item's row.
item_black() {  # item_black <shot> <items> <separators>
  local row
  row=$(item_row "$2" "$3") && shot "$1" || return 1
  /usr/bin/convert "$SHOTS/$1.png" -crop "$row" +repage -format %c histogram:info:- |
    awk '/#000000/ { n += $1 } END { print n + 0 }'
}
# The tray menu opened, Step Statistics greyed (1) or enabled (0) with Properties enabled below
# it, and the menu closed again with Escape.
item_greyed() {  # item_greyed <0|1> <shot>
  local stats properties
  tray_menu || return 1
  # shellcheck disable=SC2086 # an item's place is two numbers
  stats=$(item_black "$2" $STATS_ITEM)
  # shellcheck disable=SC2086
  properties=$(item_black "$2" $PROPERTIES_ITEM)
  echo "black pixels: Step Statistics $stats, Properties $properties"
  key Escape
  within 10 menu_closed || return 1
  [ "$properties" -gt 20 ] || return 1
  if [ "$1" = 1 ]; then [ "$stats" = 0 ]; else [ "$stats" -gt 20 ]; fi
}
# A click on the greyed item leaves the menu open and sends nothing: once the menu is closed with
# Escape and opened again (the window handles both after any command the click sent), one dialog
# is open still.
greyed_click_ignored() {
  local row w h x y
  tray_menu || return 1
  # shellcheck disable=SC2086
  row=$(item_row $STATS_ITEM) || return 1
  IFS=x+ read -r w h x y <<<"$row"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  menu_open || return 1
  key Escape
  within 10 menu_closed && tray_menu || return 1
  key Escape
  within 10 menu_closed &&
    [ "$(probe list | grep -c "^window .*title=\"$STATS\" visible=1")" = 1 ]
}
monitor_enabled() {  # monitor_enabled <0|1>
  probe list | grep -q "class=\"#32770\" title=\"Varistep Monitor\" visible=1 topmost=[01] enabled=$1"
}
open_from_tray() {
  tray_menu || return 1
  # shellcheck disable=SC2086
  menu_pick $STATS_ITEM || return 1
  probe wait "$STATS" 5000
}

# ---- Save As ----
# The system's Save As dialog: its file name field (the Explorer-style dialog's combo box, whose
# edit box carries the same id) and type list, and the box that asks before a file is replaced
# (its caption differs between systems: it is found by its text).
FILE_NAME=1148
FILE_TYPE=1136
replace_prompt() {
  probe list | awk '
    index($0, "window ") == 1 {
      title = ""
      if (index($0, "visible=1")) { title = $0; sub(/.* title="/, "", title); sub(/" visible=.*/, "", title) }
      next
    }
    title != "" && /text="[^"]*already exists/ { print title; exit }'
}
prompt_or_closed() { [ -n "$(replace_prompt)" ] || probe gone "Save As" 0; }
# Types <path> into the open Save As dialog's file name field and presses Enter, answering Yes
# when asked to replace the file. True once the Save As dialog has closed.
save_as() {  # save_as <windows path>
  local prompt
  probe wait "Save As" 15000 || return 1
  click_control "Save As" $FILE_NAME || return 1
  probe focus "Save As" 0 5000 || return 1
  # Ctrl+A selects nothing in this edit box under Wine: the text is selected from its end.
  key End shift+Home
  xdotool type --delay 40 "$1"
  within 5 field_is "Save As" $FILE_NAME "$1" || return 1
  key Return
  within 10 prompt_or_closed || return 1
  prompt=$(replace_prompt)
  if [ -n "$prompt" ]; then
    probe focus "$prompt" 0 5000 || return 1
    key Return
  fi
  probe gone "Save As" 10000
}
# "&Save..." clicked and <file> saved through the Save As dialog: true once the dialog has closed
# and a new file is in its place (the same rows may be written again).
save_history() {  # save_history <file>
  local old
  old=$(file_stamp "$1")
  click_control "$STATS" "$SAVE" || return 1
  save_as "$(win_path "$1")" || return 1
  within 10 stamp_changed "$1" "$old"
}
file_stamp() { stat -c '%i %y' "$1" 2>/dev/null; }
stamp_changed() { [ -f "$1" ] && [ "$(file_stamp "$1")" != "$2" ]; }

# ---- The CSV ----
HEADER='Time,Frequency (MHz),Voltage (V),Policy,Power source'
csv_rows() { tail -n +2 "$1" | grep -c .; }
# The header, then rows in the format, oldest first; every line ends in CR LF.
csv_well_formed() {
  [ "$(head -n 1 "$1")" = "$HEADER"$'\r' ] || { echo "header: $(head -n 1 "$1" | od -c | head -n 3)"; return 1; }
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "the file does not end in CR LF"; return 1; }
  tail -n +2 "$1" | awk '
    BEGIN {
      row = "^[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]," \
            "[0-9]+,[0-9]\\.[0-9][0-9][0-9],(Performance|Economy),(AC|Battery|Unknown)\r$"
    }
    $0 !~ row { print "row " NR ": " $0; exit 1 }
    substr($0, 1, 19) < last { print "row " NR " is older than the one before it"; exit 1 }
    { last = substr($0, 1, 19) }'
}
# The history starts with the first tick after Reset: its first row is stamped with the time
# "Since" shows, or a second or two after it.
starts_at() {  # starts_at <file> <"Since: ..." text>
  local since first
  since=$(date -d "${2#Since: }" +%s 2>/dev/null) || { echo "\"$2\" is no date and time"; return 1; }
  first=$(date -d "$(sed -n 2p "$1" | cut -d, -f1)" +%s 2>/dev/null) || return 1
  echo "the first row comes $((first - since)) s after \"$2\""
  [ "$first" -ge "$since" ] && [ "$first" -le $((since + 2)) ]
}
# Every row's frequency and voltage is one of the dialog's steps.
csv_steps_listed() {  # csv_steps_listed <file> <rows shown>
  local steps
  steps=$(awk '{ print $1 "," $2 }' <<<"$2")
  tail -n +2 "$1" | tr -d '\r' | cut -d, -f2,3 | sort -u | while read -r step; do
    grep -qxF "$step" <<<"$steps" || { echo "step $step is not in the list"; exit 1; }
  done
}
# Saves <file> until the count shown before and after the save match: the rows must then match
# it too. The history follows the ticks, the dialog at most once a second: the count is read
# again once the dialog shows a time two seconds on from the save. Prints the three numbers.
save_counted() {  # save_counted <file>
  local attempt before after written shown
  for attempt in 1 2 3; do
    before=$(changes)
    save_history "$1" || { echo "attempt $attempt: saving failed"; continue; }
    shown=$(time_sum)
    within 10 time_on "$((shown + 2))"
    after=$(changes)
    written=$(csv_rows "$1")
    echo "attempt $attempt: $before step changes shown before saving, $written rows written, $after shown after"
    [ "$before" = "$after" ] && break
  done
  [ -n "$before" ] && [ "$before" = "$written" ] && [ "$written" = "$after" ]
}
time_on() { [ "$(time_sum)" -ge "$1" ]; }

# ---- Load: one processor busy takes the processor to its top step (see load.sh) ----
busy=""
busy_start() {
  taskset -c 0 timeout 120 bash -c 'while :; do :; done' &
  busy=$!
}
busy_stop() {
  [ -n "$busy" ] && kill "$busy" 2>/dev/null && wait "$busy" 2>/dev/null
  busy=""
}
trap 'busy_stop; stop_all "vs_probe\.exe"' EXIT

# ---- Conditions ----
count_at_least() { local c; c=$(changes); [ -n "$c" ] && [ "$c" -ge "$1" ]; }
row_seconds_at_least() {  # row_seconds_at_least <row> <seconds>
  local t
  t=$(rows | sed -n "$1p" | awk '{ print $3 }')
  [ -n "$t" ] && [ "$(seconds_of "$t")" -ge "$2" ]
}
since_shown() { control_text "$STATS" "$SINCE" | grep -q '^Since: .*[0-9]'; }
shares_add_up() { awk -v s="$(shares_sum)" 'BEGIN { exit !(s >= 99.9 && s <= 100.1) }'; }
# The box's text as the string table words it: the file's name, then the system's reason, which
# the probe shows after the line breaks ("|").
rc_text() { sed -n "s/^ *$1 \"\(.*\)\"\$/\1/p" "$ROOT/src/resources/varistep.rc"; }
failed_text() {
  local words path
  words=$(rc_text IDS_SAVE_FAILED)
  path=$(win_path "$target")
  words=${words//\\n/|}
  echo "${words%%%s*}$path${words#*%s}"
}
# The box: a window captioned "Step Statistics" whose text names the file and gives a reason.
failed_box_line() {
  local expected
  expected=$(failed_text)
  # By the environment: awk would take the path's backslashes for escapes.
  probe list | HEAD="text=\"${expected%%%s*}" awk '
    BEGIN { head = ENVIRON["HEAD"] }
    index($0, "window ") == 1 { title = $0; next }
    index($0, head) { rest = substr($0, index($0, head) + length(head)); sub(/" visible=.*/, "", rest)
      if (rest ~ /[A-Za-z]/) { print title; exit } }'
}
failed_box() { [ -n "$(failed_box_line)" ]; }
failed_box_captioned() { failed_box_line | grep -qF "title=\"$STATS\" visible=1"; }
no_failed_box() { ! failed_box; }
folder_as_before() { [ "$(ls -A "$csv_dir")" = "$(cat "$SHOTS/statistics-folder-before.txt")" ]; }

# ======== The dialog opens from the tray menu ========
start_app
check "the window appears" 'probe wait "Varistep Monitor" 15000'
check "the tray item is enabled before the dialog opens" 'item_greyed 0 statistics-menu-before'
check "Step Statistics opens from the tray menu" open_from_tray
check "it lists one row per step, fastest first, in the columns' formats" 'within 5 rows_listed'
shot statistics-open
check "it counts at least the first tick's change" 'within 5 count_at_least 1'
check "it says since when it counts" 'within 5 since_shown'
check "it is modal to the monitor window" 'within 5 monitor_enabled 0'
check "its tray item is greyed while it is open" 'item_greyed 1 statistics-menu-open'
check "a click on the greyed item opens nothing" greyed_click_ignored

# ======== Reset, then a known pattern: the top step, then the slowest ========
# One processor kept busy holds the processor on its top step; then the user pins it to the
# slowest step in Manual Selection, opened over Step Statistics, whatever the host's load.
since_start=$(control_text "$STATS" "$SINCE")
reset_start=$(now_ms)
click_control "$STATS" "$RESET"
check "&Reset zeroes the times and the count" 'within 5 zeroed'
reset_end=$(now_ms)
since_reset=$(control_text "$STATS" "$SINCE")
shot statistics-reset
busy_start
check "with one processor busy the top step gathers time" 'within 40 row_seconds_at_least 1 3'
check "the tray menu opens over Step Statistics" tray_menu
check "its mode submenu opens" 'submenu v'
key s
check "Manual Selection opens from it" 'probe wait "Manual Selection" 5000'
click_control "Manual Selection" "$(rid IDC_LOCK_MIN)"
check "\"Lock Min\" is ticked" 'within 5 field_number_is "Manual Selection" $(rid IDC_LOCK_MIN) check 1'
click_control "Manual Selection" $IDOK
check "Manual Selection closes" 'probe gone "Manual Selection" 5000'
# Step Statistics is still open: a dialog that ends must not give the monitor window its input
# back from under another.
check "after Manual Selection the monitor window stays disabled under Step Statistics" \
  'monitor_enabled 0'
busy_stop
check "pinned, the slowest step gathers time" 'within 40 row_seconds_at_least 10 3'
check "two step changes at least are counted" 'count_at_least 2'
shot statistics-after-load
freeze
check "while the query holds the sampling, the figures stand still" 'stands_still 10'
check "the times add up to the time sampled from Reset to a suspend query" \
  'times_add_up >"$SHOTS/statistics-times.txt"'
cat "$SHOTS/statistics-times.txt"
check "the shares add up to 100.0%" shares_add_up
check "the average is the mean of the steps weighted by their shares" \
  'average_fits >"$SHOTS/statistics-average.txt"'
cat "$SHOTS/statistics-average.txt"
rows | awk '{ print "  " $0 }'
echo "  $(control_text "$STATS" "$CHANGES"); $(control_text "$STATS" "$AVERAGE"); $(control_text "$STATS" "$SINCE")"
check "and they still do" '[ "$(cells)" = "$still" ]'
thaw
check "the suspend refused, the figures move on" 'within 10 time_on "$(($(time_sum) + 1))"'

# ======== Save ========
# Pinned to its slowest step, the processor changes no step between the reads.
click_control "$STATS" "$SAVE"
check "&Save... opens the Save As dialog" 'probe wait "Save As" 15000'
check "it offers the name \"Varistep history.csv\"" \
  'within 5 field_is "Save As" $FILE_NAME "Varistep history.csv"'
check "and the type \"CSV (*.csv)\"" 'field_is "Save As" $FILE_TYPE "CSV (*.csv)"'
shot statistics-save-as
check "the history is saved where the user chose" \
  'save_as "$(win_path "$target")" && within 10 test -s "$target"'
check "the step count shown matches the rows written" \
  'save_counted "$target" >"$SHOTS/statistics-counts.txt"'
cat "$SHOTS/statistics-counts.txt"
check "the CSV has the header and rows in their format, oldest first, in CR LF lines" \
  'csv_well_formed "$target"'
check "its steps are among the dialog's rows" 'csv_steps_listed "$target" "$(rows)"'
check "it starts at Reset" 'starts_at "$target" "$since_reset"'
cp "$target" "$SHOTS/statistics-history.csv"

# ======== A file that cannot be replaced ========
# The file is held open sharing nothing, as a virus scanner or a spreadsheet may: whether the
# program renames over it or deletes it first, the system refuses.
ls -A "$csv_dir" >"$SHOTS/statistics-folder-before.txt"
held_sum=$(cksum <"$target")
rm -f "$SHOTS/statistics-hold.out"
probe hold "$(win_path "$target")" 60000 none >"$SHOTS/statistics-hold.out" &
check "another program holds the saved file" 'within 15 grep -q held "$SHOTS/statistics-hold.out"'
click_control "$STATS" "$SAVE"
check "the Save As dialog takes the held file's name" 'save_as "$(win_path "$target")"'
check "a box names the file that could not be saved" 'within 10 failed_box'
shot statistics-save-failed
probe list | grep -F "$(win_path "$target")" | sed 's/.*text="\([^"]*\)".*/  \1/'
check "the box is captioned \"Step Statistics\"" failed_box_captioned
check "OK answers the box" 'click_control "$STATS" $IDOK && within 10 no_failed_box'
check "Step Statistics stays open" 'probe wait "$STATS" 0'
check "no file is left beside the held one" 'within 5 folder_as_before'
check "the held file is as it was" '[ "$(cksum <"$target")" = "$held_sum" ]'
stop_all 'vs_probe\.exe'

# ======== Reset empties the history ========
click_control "$STATS" "$RESET"
check "&Reset zeroes the times and the count again" 'within 5 zeroed'
check "\"Since\" moves on" '[ "$(control_text "$STATS" "$SINCE")" != "$since_start" ]'
since_reset=$(control_text "$STATS" "$SINCE")
after_reset="$csv_dir/after reset.csv"
check "the history after Reset is saved, its rows matching the count" \
  'save_counted "$after_reset" >"$SHOTS/statistics-counts-reset.txt"'
cat "$SHOTS/statistics-counts-reset.txt"
check "it holds the header and only the changes since Reset" \
  'csv_well_formed "$after_reset" && [ "$(csv_rows "$after_reset")" -le 2 ]'
check "and starts at the new Reset" 'starts_at "$after_reset" "$since_reset"'

# ======== Escape and Close ========
check "the dialog has the keyboard focus" 'probe focus "$STATS" 0 5000'
key Escape
check "Escape closes it" 'probe gone "$STATS" 5000'
check "the monitor window takes input again" 'within 5 monitor_enabled 1'
check "its tray item is enabled again" 'item_greyed 0 statistics-menu-after-escape'
check "it opens again from the tray menu" open_from_tray
check "with its figures kept" 'within 5 count_at_least 1 && within 5 rows_listed'
check "its tray item is greyed again" 'item_greyed 1 statistics-menu-open-again'
click_control "$STATS" $IDCANCEL
check "Close closes it" 'probe gone "$STATS" 5000'
check "its tray item is enabled after Close" 'item_greyed 0 statistics-menu-after-close'

probe command "Varistep Monitor" "$(rid ID_CLOSE)" >/dev/null
check "the program ends with status 0" '[ "$(exit_status $APP 15)" = 0 ]'
finish
