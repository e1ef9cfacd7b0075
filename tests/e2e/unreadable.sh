#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A dictionary the player's account cannot read: the game, run as an ordinary
# account of this run's own (e2e_own_account) in a program folder it may
# write, finds Library.txt owned by root with mode 0600. At start-up a box says so. The player switches
# auto-extension on, plays one game and calls the awards step: the step
# refuses in a box, and Library.txt is byte for byte what it was.
#
# Arguments: the furba executable, a scratch folder. Screenshots of each step
# are left in the scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the game as another account"; exit 0; }

# The program folder, somewhere the account can reach, and its own.
e2e_own_account
run=$(mktemp -d /tmp/furba-e2e-unreadable-XXXXXX)
chmod 755 "$run"
trap 'e2e_cleanup; rm -rf "$run"' EXIT
cp -a "$E2E_DIR/." "$run/"
E2E_DIR=$run
E2E_GAME="$run/$(basename "$E2E_GAME")"
d=$E2E_DIR
e2e_cp1251_lines "$d/ListWord.txt" "ПАРОХОД"
e2e_cp1251_lines "$d/LWP1.txt" "Пар"
rm -f "$d"/LWP[0-9]*.txt.* "$d"/LWU*.txt "$d/furba-password.conf"
e2e_cp1251_lines "$d/Library.txt" "Дар" "Род" "Хор"
chown -R "$E2E_UID:$E2E_UID" "$d"
chown 0:0 "$d/Library.txt"
chmod 600 "$d/Library.txt"
cp -p "$d/Library.txt" "$E2E_SCRATCH/Library.before"
cp -p "$d/LWP1.txt" "$E2E_SCRATCH/LWP1.before"
runtime="$E2E_SCRATCH/runtime"
mkdir -p "$runtime"
chown "$E2E_UID:$E2E_UID" "$runtime"
chmod 700 "$runtime"

e2e_start_x
# The X server lets any local account in (no authorisation file).
export E2E_RUN_AS="setpriv --reuid=$E2E_UID --regid=$E2E_UID --clear-groups env HOME=$runtime XDG_RUNTIME_DIR=$runtime"
e2e_start_game 1 >"$E2E_SCRATCH/start.out"
cat "$E2E_SCRATCH/start.out"
boxes=$(grep -c "answering a box shown at start-up" "$E2E_SCRATCH/start.out" || true)
[ "$boxes" -ge 1 ] || e2e_fail "no box at start-up for the unreadable Library.txt"
uid=$(awk '/^Uid:/ {print $2}' "/proc/$E2E_GAME_PID/status")
[ "$uid" = "$E2E_UID" ] || e2e_fail "the game runs as uid $uid, not as $E2E_UID"
echo "ok: a box at start-up, the game runs as uid $E2E_UID"

keep() {
  local path
  path=$(e2e_shot "$1")
  echo "screenshot $1: $path"
}

e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"
keep 01-start

# "АвтоДополнение Словаря Программы": the Настройка menu (two to the right),
# its seventh item; then the password.
e2e_menu_item auto-extension Right Right Down Down Down Down Down Down
e2e_wait_box "password"
e2e_type 'kolbex'
xdotool key Return
e2e_wait_box_gone "password"

# A game: F4, a word, F6 and the verdict.
xdotool key F4
sleep 0.5
e2e_no_box "the start of the game"
e2e_type 'ход'
xdotool key Return
e2e_type 'хорда'
xdotool key Return
sleep 0.3
keep 02-game
xdotool key F6
e2e_wait_box "verdict"
xdotool key Return
e2e_wait_box_gone "verdict"

# The awards: the question, then the refusal.
# (The last item of the Игра menu, reached by going round.)
e2e_menu_item awards Up
e2e_wait_box "awards question"
keep 03-awards-question
question=$BOX
xdotool key Return
# The refusal follows the question at once.
deadline=$(( $(e2e_now) + 5000 ))
while e2e_shown "$question"; do
  [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the awards question did not close"
  sleep 0.02
done
e2e_wait_box "refusal to write the dictionary"
keep 04-refusal
xdotool key Return
e2e_wait_box_gone "refusal to write the dictionary"
e2e_game_running || e2e_fail "the program ended"

e2e_same_file "Library.txt" "$d/Library.txt" "$E2E_SCRATCH/Library.before"
[ "$(stat -c '%u %a' "$d/Library.txt")" = "0 600" ] || e2e_fail "Library.txt: owner or mode changed"
e2e_same_file "LWP1.txt (the step stopped before its saves)" "$d/LWP1.txt" "$E2E_SCRATCH/LWP1.before"
[ -f "$d/LWU1.txt" ] || e2e_fail "the player's list was not saved at the end of the game"
echo "ok: the game end saved LWU1.txt as uid $E2E_UID"
e2e_stop_game
