#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game played with the keyboard alone, read by a screen reader's means: the
# program runs on a virtual X server with a session bus and an accessibility
# bus of this test's own, and the accessibility tree is read through AT-SPI
# (pyatspi) as a screen reader reads it.
#
# With the keyboard alone: a setting changed through the menu (Alt+Н, the
# letter of "Мин.кол-во букв…", 3 in its box), F9 and Down choose the first
# word, F4 starts, words are typed (a two-letter one is refused as too
# short), F6 ends the game, and the awards step runs from the menu opened
# with F10. Read during the game: the application and the window are named
# «Фурба», the word box, the lists, the clock and the counts have Russian
# names, every picture is a named image, and the hidden program's list
# exposes no entries; after the game it shows them.
#
# Arguments: the furba executable, a scratch folder. Screenshots of the menu
# opened from the keyboard are left there.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
e2e_start_x

e2e_accessibility_buses

d=$E2E_DIR
e2e_cp1251_lines "$d/ListWord.txt" "ЭЛЕКТРИЧЕСТВО" "ПАРОХОД"
e2e_cp1251_lines "$d/Library.txt" "Вечер" "Свет" "Тесто" "Рис" "Ток"
rm -f "$d"/LWP*.txt "$d"/LWU*.txt

# tree: the program's accessibility tree as JSON lines: "role|name|states|children".
tree() {
  timeout 20 /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$E2E_GAME_PID" >"$E2E_SCRATCH/tree.txt" 2>"$E2E_SCRATCH/tree.err" ||
    e2e_fail "reading the accessibility tree: $(cat "$E2E_SCRATCH/tree.err")"
}
# has LINE-PATTERN WHAT: a line of the last tree matches the extended regex.
has() { grep -Eq -- "$1" "$E2E_SCRATCH/tree.txt" || { cat "$E2E_SCRATCH/tree.txt"; e2e_fail "$2"; }; echo "ok: $2"; }

e2e_start_game
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"

# A setting through the menu: Alt+Н opens "Настройка", М its item for the
# least letters (the first of the two М items), then 3 and Enter in its box.
e2e_key alt+Cyrillic_en
sleep 0.5
shot=$(e2e_shot menu-settings); echo "screenshot of the Настройка menu: $shot"
e2e_key Cyrillic_em
e2e_wait_box "the least letters"
xdotool key ctrl+a 3 Return
e2e_wait_box_gone "the least letters"

# F9, Down: the first word; F4 starts the game. The program has no list for
# it yet, and says so: Enter.
xdotool key F9
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key F4
e2e_answer_box "no list for the word" Return
sleep 0.3
e2e_type 'свет'
xdotool key Return
e2e_type 'ток'
xdotool key Return
sleep 0.3
e2e_no_box "two good words"
e2e_type 'ре'
xdotool key Return
e2e_wait_box "the refusal of a two-letter word"
xdotool key Return
e2e_wait_box_gone "the refusal of a two-letter word"
xdotool key ctrl+a BackSpace

tree
has '^application\|Фурба\|' "the application is named Фурба"
has '^frame\|Фурба\|' "the window is named Фурба"
has '^text\|Ваше слово\|' "the word box"
has '^list\|Ваши слова\|.*\|2$' "the player's list, with its two words"
has '^label\|Ваши слова: Кол-во слов = 2\|' "the player's count"
has '^label\|Время игры: 00:0[0-9]\|' "the clock"
has '^label\|Слово-Эталон: ЭЛЕКТРИЧЕСТВО\|' "the reference word"
has '^list\|Слова программы\|[^|]*\|0$' "the hidden program's list, without entries"
grep -Eq '^list\|Слова программы\|.*showing' "$E2E_SCRATCH/tree.txt" && e2e_fail "the program's list is showing during the game"
if grep -E '^image\|\|' "$E2E_SCRATCH/tree.txt"; then e2e_fail "a picture without a name"; fi
[ "$(grep -c '^image|' "$E2E_SCRATCH/tree.txt")" -ge 3 ] || e2e_fail "fewer than three pictures as images"
[ "$(grep -c '^list item|' "$E2E_SCRATCH/tree.txt")" = 2 ] || e2e_fail "entries beyond the player's two are readable"
has '^list item\|Свет\|' "the player's first word"
echo "ok: no entry of the program's list is readable during the game"

# F6 ends the game: the verdict; then the program's list is read.
xdotool key F6
e2e_wait_box "the verdict"
xdotool key Return
e2e_wait_box_gone "the verdict"
tree
has '^list\|Слова программы\|[^|]*showing[^|]*\|[1-9]' "the revealed program's list, with entries"
has '^label\|Слова программы: Кол-во слов = [1-9]' "the program's count"

# The awards from the keyboard: F10 opens "Игра", Р runs "Раздача…"; OK.
xdotool key F10
sleep 0.5
shot=$(e2e_shot menu-game); echo "screenshot of the Игра menu opened with F10: $shot"
e2e_key Cyrillic_er
e2e_wait_box "the awards question"
xdotool key Return
e2e_wait_box_gone "the awards question"
deadline=$(( $(e2e_now) + 5000 ))
until [ -s "$d/LWP1.txt" ] || [ "$(e2e_now)" -gt "$deadline" ]; do sleep 0.05; done
iconv -f CP1251 -t UTF-8 "$d/LWP1.txt" 2>/dev/null | grep -q '^Свет' || e2e_fail "the awards did not write the program's list LWP1.txt"
echo "ok: the awards wrote LWP1.txt"
echo "ok: a whole game with the keyboard alone"
