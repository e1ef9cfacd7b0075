#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's own files touched, or written again with the same bytes, are no
# other program's change, and looking at the reference list after a game
# forfeits nothing. Run as an ordinary account of its own: auto-extension on, a game on
# ПАРОХОД, F6; then LWP1.txt and LWU1.txt touched and Library.txt replaced by
# a copy of itself (a new inode); F9 shows the reference list, F6 leaves it,
# and the awards step shows the game's words again, asks only whether the
# words are right and writes the player's words into every file.
#
# Arguments: the furba executable, a scratch folder. Screenshots of each step
# are left in the scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the game as another account"; exit 0; }

e2e_own_account
run=$(mktemp -d /tmp/furba-e2e-versions-XXXXXX)
chmod 755 "$run"
trap 'e2e_cleanup; rm -rf "$run"' EXIT
cp -a "$E2E_DIR/." "$run/"
E2E_DIR=$run
E2E_GAME="$run/$(basename "$E2E_GAME")"
d=$E2E_DIR
rm -f "$d"/LWP*.txt "$d"/LWU*.txt "$d/furba-password.conf"
e2e_cp1251_lines "$d/ListWord.txt" "ПАРОХОД" "ЁЛКА"
e2e_cp1251_lines "$d/LWP1.txt" "Пар"
e2e_cp1251_lines "$d/Library.txt" "Дар" "Род" "Хор"
chown -R "$E2E_UID:$E2E_UID" "$d"
runtime="$E2E_SCRATCH/runtime"
mkdir -p "$runtime"
chown "$E2E_UID:$E2E_UID" "$runtime"
chmod 700 "$runtime"

e2e_start_x
export E2E_RUN_AS="setpriv --reuid=$E2E_UID --regid=$E2E_UID --clear-groups env HOME=$runtime XDG_RUNTIME_DIR=$runtime"
e2e_start_game
uid=$(awk '/^Uid:/ {print $2}' "/proc/$E2E_GAME_PID/status")
[ "$uid" = "$E2E_UID" ] || e2e_fail "the game runs as uid $uid, not as the test account $E2E_UID"

keep() { echo "screenshot $1: $(e2e_shot "$1")"; }

e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"

# "АвтоДополнение Словаря Программы", then the password.
e2e_menu_item auto-extension Right Right Down Down Down Down Down Down
e2e_wait_box "password"
e2e_type 'kolbex'
xdotool key Return
e2e_wait_box_gone "password"

xdotool key F4
sleep 0.5
e2e_no_box "the start of the game"
e2e_type 'ход'
xdotool key Return
e2e_type 'хорда'
xdotool key Return
sleep 0.3
xdotool key F6
e2e_wait_box "verdict"
xdotool key Return
e2e_wait_box_gone "verdict"
[ -f "$d/LWU1.txt" ] || e2e_fail "the player's list was not saved at the end of the game"

# Another moment's time, the same bytes under a new inode.
touch -d '+1 minute' "$d/LWP1.txt" "$d/LWU1.txt"
cp -p "$d/Library.txt" "$d/Library.copy"
mv "$d/Library.copy" "$d/Library.txt"

xdotool key F9
sleep 0.5
e2e_no_box "the reference list"
keep 01-reference-list
xdotool key F6
sleep 0.2

# The awards: the last item of the Игра menu, reached by going round.
e2e_menu_item awards Up
e2e_wait_box "awards question"
keep 02-awards-question
xdotool key Return
e2e_wait_box_gone "awards question"
e2e_no_box "the awards step"
keep 03-after-the-awards
e2e_game_running || e2e_fail "the program ended"

e2e_cp1251_lines "$E2E_SCRATCH/LWU1.expected" "Ход" "Хорда"
e2e_cp1251_lines "$E2E_SCRATCH/LWP1.expected" "Дар" "Пар" "Род" "Ход" "Хор" "Хорда"
e2e_cp1251_lines "$E2E_SCRATCH/Library.expected" "Дар" "Род" "Ход" "Хор" "Хорда"
e2e_written_file "LWU1.txt" "$d/LWU1.txt" "$E2E_SCRATCH/LWU1.expected"
e2e_written_file "LWP1.txt" "$d/LWP1.txt" "$E2E_SCRATCH/LWP1.expected"
e2e_written_file "Library.txt" "$d/Library.txt" "$E2E_SCRATCH/Library.expected"
echo "ok: no refusal; the player's words are in LWU1.txt, LWP1.txt and Library.txt"
e2e_stop_game
