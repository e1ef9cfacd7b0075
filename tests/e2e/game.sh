#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A short game played as a player plays it, through the real window and the
# real boxes on a virtual X server: choose the second reference word with F9
# and a click, start with F4 and resume the saved game, type two good words
# and a wrong one, stop with F6, hand out the awards from the "Игра" menu,
# and close the program. Then the player's and the program's word files must
# hold exactly what the game writes.
#
# The boxes come without a window manager: each must take the keyboard, and
# the main window must have it back once the box is gone. Closing the window
# is a window manager's business, so a small one (evilwm) is started for the
# last step only, and the window is closed with its key (Ctrl+Alt+Escape).
#
# Arguments: the furba executable, a scratch folder. Screenshots of each step
# are left in the scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
e2e_start_x

# The word files of the game (Windows-1251, CR LF).
d=$E2E_DIR
e2e_cp1251_lines "$d/ListWord.txt" "ПАРОХОД" "ЭЛЕКТРИЧЕСТВО"
e2e_cp1251_lines "$d/Library.txt" "Вечер" "Дом" " лес " "Пароход" "Рис" "Свет" "Тесто" "кот"
# The program's stored list for word 2: a withdrawn entry and two words.
e2e_cp1251_lines "$d/LWP2.txt" "Ток" "*Крот" "свет"
# The player's saved game for word 2: a word stored with a blank before it,
# a word, and a withdrawn entry that resuming drops.
e2e_cp1251_lines "$d/LWU2.txt" " сито" "Лес" "*Чек"
cp "$d/Library.txt" "$E2E_SCRATCH/Library.before"
cp "$d/ListWord.txt" "$E2E_SCRATCH/ListWord.before"

t0=$(e2e_now)
e2e_start_game
echo "window $MAIN_WIN at $WIN_X,$WIN_Y, ${WIN_W}x${WIN_H}, menu bar $MENU_H px"
[ "$WIN_W" = 636 ] || e2e_fail "window width $WIN_W"

# Places in the client area: the inside of ListProg and ListUser (entries 16
# px high), Edit1, Label1 and the alarm clock.
PROG="28 105 200"
USER="364 89 200"

# e2e_wait_rows WHAT LIST N: the list box shows exactly N entries (of its
# first 10 lines) within 5 s; the last screenshot in SHOT.
wait_rows() {
  local what=$1 list=$2 want=$3 deadline got
  deadline=$(( $(e2e_now) + 5000 ))
  while :; do
    SHOT=$(e2e_shot current)
    # shellcheck disable=SC2086
    got=$(e2e_rows_shown "$SHOT" $list 10)
    [ "$got" = "$want" ] && break
    [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "$what: $got entries shown, expected $want"
    sleep 0.1
  done
  echo "ok: $what: $want entries"
}

# keep NAME: keeps the current screenshot as NAME.png and says so.
keep() {
  local path
  path=$(e2e_shot "$1")
  echo "screenshot $1: $path"
  SHOT=$path
}

# Without a window manager the window has the keyboard once it is clicked.
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"
keep 01-start
dark_before=$(e2e_fraction "$SHOT" 224 8 305 25 "$E2E_DARK")

# F9 shows the reference list; a click on its second line chooses it.
xdotool key F9
wait_rows "after F9, ListProg" "$PROG" 2
e2e_no_box "F9"
keep 02-after-f9
e2e_click 84 128
sleep 0.3
keep 03-chosen
dark_after=$(e2e_fraction "$SHOT" 224 8 305 25 "$E2E_DARK")
awk -v a="$dark_after" -v b="$dark_before" 'BEGIN {exit !(a > b * 1.4)}' ||
  e2e_fail "Label1 did not change to the longer word (dark pixels $dark_before -> $dark_after)"
echo "ok: Label1 shows the chosen word (dark pixels $dark_before -> $dark_after)"

# F4 asks whether to resume the saved game: OK with Return.
xdotool key F4
e2e_wait_box "resume question"
keep 04-resume-box
# Behind the question the reference list is gone already (the strip left of
# the box would be its white inside).
white='(r>0.95 && g>0.95 && b>0.95) ? 1 : 0'
e2e_check "white of ListProg beside the resume question" \
  "$(e2e_fraction "$SHOT" 26 110 $((BOX_X - WIN_X - 30)) 270 "$white")" 0 0.3
xdotool key Return
e2e_wait_box_gone "resume question"
wait_rows "resumed ListUser" "$USER" 2
e2e_check "red of the alarm clock" "$(e2e_fraction "$SHOT" 232 40 80 100 '(r>0.7 && g<0.3 && b<0.3) ? 1 : 0')" 0.05 1

# Two good words, typed as a player might; Return after each.
e2e_type 'треск'
xdotool key Return
wait_rows "ListUser after the first word" "$USER" 3
e2e_no_box "an accepted word"
e2e_type '  ВеЧеР '
xdotool key Return
wait_rows "ListUser after the second word" "$USER" 4
e2e_no_box "an accepted word"
# (the caret alone is a thin line)
e2e_check "text left in Edit1" "$(e2e_fraction "$SHOT" 362 66 240 20 "$E2E_DARK")" 0 0.006
keep 05-game

# A word with letters the reference word lacks is refused in a box.
e2e_type 'пароход'
xdotool key Return
e2e_wait_box "refusal of ПАРОХОД"
keep 06-refusal-box
xdotool key Return
e2e_wait_box_gone "refusal of ПАРОХОД"
wait_rows "ListUser after the refusal" "$USER" 4
e2e_check "refused word kept in Edit1" "$(e2e_fraction "$SHOT" 362 66 240 20 "$E2E_DARK")" 0.015 1

# F6 ends the game: the verdict, then both lists on show.
xdotool key F6
e2e_wait_box "verdict"
keep 07-verdict-box
xdotool key Return
e2e_wait_box_gone "verdict"
wait_rows "revealed ListProg" "$PROG" 5
wait_rows "ListUser after the game" "$USER" 4
keep 08-after-verdict

# The awards, from the "Игра" menu by the keyboard: Alt, Down opens the menu,
# Up goes round to its last item, Return runs it; its question: OK.
xdotool key alt
sleep 0.2
xdotool key Down
deadline=$(( $(e2e_now) + 5000 ))
menu=""
while [ -z "$menu" ]; do
  for w in $(e2e_windows); do [ "$w" != "$MAIN_WIN" ] && menu=$w; done
  [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the Игра menu did not open"
  sleep 0.02
done
keep 09-game-menu
xdotool key Up Return
while e2e_shown "$menu"; do
  [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the Игра menu did not close"
  sleep 0.02
done
e2e_wait_box "awards question"
keep 10-awards-box
xdotool key Return
e2e_wait_box_gone "awards question"
wait_rows "ListProg after the awards" "$PROG" 4
wait_rows "ListUser after the awards" "$USER" 3
keep 11-after-awards

# What the game must have written. The player's list: the words in display
# form, the resumed ones as they were stored, sorted (blank first), the
# withdrawn entry gone. The program's list: its stored list (the withdrawn
# entry too) and the dictionary words found, trimmed, plus the player's words
# it did not have, capitalised; Вечер it had already, though the game did not
# reveal it.
exp="$E2E_SCRATCH/expected"
mkdir -p "$exp"
e2e_cp1251_lines "$exp/LWU2.txt" " сито" "Вечер" "Лес" "Треск"
e2e_cp1251_lines "$exp/LWP2.txt" "*Крот" "Вечер" "кот" "лес" "Рис" "свет" "Сито" "Тесто" "Ток" "Треск"
e2e_same_file "LWU2.txt" "$d/LWU2.txt" "$exp/LWU2.txt"
e2e_same_file "LWP2.txt" "$d/LWP2.txt" "$exp/LWP2.txt"
e2e_same_file "Library.txt (not extended)" "$d/Library.txt" "$E2E_SCRATCH/Library.before"
e2e_same_file "ListWord.txt" "$d/ListWord.txt" "$E2E_SCRATCH/ListWord.before"
for f in LWU1.txt LWP1.txt; do
  [ ! -e "$d/$f" ] || e2e_fail "$f was written: the game belonged to word 2"
done

# Closing: a window manager closes the window, the program asks, OK ends it.
evilwm -fn fixed >"$E2E_SCRATCH/evilwm.log" 2>&1 &
E2E_PIDS+=($!)
deadline=$(( $(e2e_now) + 5000 ))
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
until [ "$(xwininfo -id "$MAIN_WIN" -children | awk '/Parent window id:/ {print $4}')" != "$root" ]; do
  [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the window manager did not take the window ($(cat "$E2E_SCRATCH/evilwm.log"))"
  sleep 0.05
done
read -r WIN_X WIN_Y WIN_W WIN_H < <(e2e_geometry "$MAIN_WIN")
e2e_click 100 300  # evilwm's focus follows the pointer
e2e_wait_focus "$MAIN_WIN" "the main window under the window manager"
xdotool key ctrl+alt+Escape
e2e_wait_box "close question"
keep 12-close-box
xdotool key Return
deadline=$(( $(e2e_now) + 5000 ))
while e2e_game_running; do
  [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the program did not end after OK to the close question"
  sleep 0.05
done
rc=0
wait "$E2E_GAME_PID" || rc=$?
[ "$rc" = 0 ] || e2e_fail "the program ended with exit code $rc"
echo "ok: the program ended with exit code 0"
echo "game played in $(( $(e2e_now) - t0 )) ms"
