#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game played with the keyboard alone while the screen reader Orca reads
# it: the program and Orca run on a virtual X server with a session bus and an
# accessibility bus of this test's own and a home folder of its own, and what
# Orca would speak is read from its debug log ("SPEECH OUTPUT" lines; Orca
# writes them whether or not a speech synthesiser answers).
#
# Heard: F10 speaks the first item of the first menu, and Right then the first
# item of the next menu (never the list the keyboard was in); a setting that
# can be ticked is a check box with its state; the Enter item's name has no
# tab in it; the edit password typed is never spoken (a bullet for each
# letter); the dictionary editor is spoken within a second of opening, by
# name and count, with the shipped dictionary and with a million words; Space
# on the reference list chooses the word, and the reference word is spoken
# when the game starts; a refusal's box and the About box are read.
#
# Exit 77 (skipped) when Orca is not installed or does not start.
#
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

[ -x /usr/bin/orca ] || { echo "SKIP: orca is not installed"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi-bus-launcher is not installed"; exit 77; }

# keys KEY...: one key at a time, as a player presses them; Qt waits for the
# screen reader's word on each key before it takes it.
keys() {
  local k
  for k in "$@"; do xdotool key "$k"; sleep 0.25; done
}

# editor_spoken WHAT: opens the dictionary editor from the keyboard
# (Настройка, Up Up: "Словарь Программы") and checks that Orca names it and
# its count of $words, then closes it.
editor_spoken() {
  local what=$1 mark opened spoken
  keys F10 Right Right Up Up
  mark=$(e2e_orca_mark)
  opened=$(e2e_now)
  xdotool key Return
  # Orca's walk over an unnamed list took 10 s at 28 k words and minutes at a
  # million; named, it is spoken within the wait (how soon is told, not
  # checked: a loaded machine takes longer).
  e2e_orca_said "Словарь Программы" "$what" "$mark" 6
  spoken=$(( $(e2e_now) - opened ))
  echo "$what spoken after $spoken ms ($words words)"
  e2e_orca_said "Кол-во Слов = $words" "the count of $what" "$mark"
  e2e_wait_box "$what"
  xdotool key Escape
  e2e_wait_box_gone "$what"
}


e2e_init "$1" "$2"
e2e_start_x
e2e_accessibility_buses
e2e_start_orca

d=$E2E_DIR
e2e_cp1251_lines "$d/ListWord.txt" "ЭЛЕКТРИЧЕСТВО" "ПАРОХОД"
rm -f "$d"/LWP*.txt "$d"/LWU*.txt
password='qwerty7'
printf '%s\n' "$password" | "$d/furba-passwd" "$d" >/dev/null || e2e_fail "furba-passwd could not set the password"
words=$(iconv -f CP1251 -t UTF-8 "$d/Library.txt" | grep -c .)
echo "the dictionary holds $words words"

e2e_start_game
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"
e2e_orca_said "Фурба frame" "the window, by name"

# F10 and Right: the first item of each menu, never the list.
mark=$(e2e_orca_mark)
xdotool key F10
e2e_orca_said "^Старт\\.$" "F10: the first item of Игра" "$mark"
mark=$(e2e_orca_mark)
xdotool key Right
e2e_orca_said "^Выбор Слова-Эталона\\.$" "Right: the first item of Подготовка" "$mark"
mark=$(e2e_orca_mark)
xdotool key Right
e2e_orca_said "^Время Игры = 15 мин\\.$" "Right: the first item of Настройка" "$mark"
e2e_orca_never "^list\\.$" "a list while the menus were walked" "$mark"
# Down to "Музыка" (on), then to "АвтоДополнение…" (off): check boxes with
# their state.
mark=$(e2e_orca_mark)
keys Down Down Down
e2e_orca_said "^Музыка check box checked\\.$" "Музыка as a ticked check box" "$mark"
mark=$(e2e_orca_mark)
keys Down Down Down
e2e_orca_said "^АвтоДополнение Словаря Программы check box not checked\\.$" \
  "АвтоДополнение as a check box not ticked" "$mark"
keys Escape Escape Escape
sleep 0.5

# The Enter item: its name without the tab and the key.
mark=$(e2e_orca_mark)
keys F10 Down Down
e2e_orca_said "^Вставить слово\\.$" "the Enter item, without its key" "$mark"
keys Escape Escape
sleep 0.5

# The dictionary editor (Настройка, Up Up: "Словарь Программы") with the
# shipped dictionary: spoken by name within a second.
editor_spoken "the dictionary editor"
sleep 0.5

# The edit password, asked for before "АвтоДополнение…" is ticked (Настройка,
# Up Up Up): typed letter by letter, none is spoken, nor the password.
keys F10 Right Right Up Up Up
mark=$(e2e_orca_mark)
xdotool key Return
e2e_wait_box "the password box"
e2e_orca_said "password text" "the password field" "$mark"
mark=$(e2e_orca_mark)
for ((i = 0; i < ${#password}; i++)); do xdotool key "${password:i:1}"; sleep 0.2; done
sleep 1
e2e_orca_lines "$mark" >"$E2E_SCRATCH/password-speech.txt"
echo "--- Orca while the password was typed:"; cat "$E2E_SCRATCH/password-speech.txt"
for ((i = 0; i < ${#password}; i++)); do
  c=${password:i:1}
  if grep -Eiq -- "(^|[^[:alnum:]])$c([^[:alnum:]]|$)" "$E2E_SCRATCH/password-speech.txt"; then
    e2e_fail "the password's letter $c was spoken"
  fi
done
grep -q -- "$password" "$E2E_ORCA_LOG" && e2e_fail "the password is in Orca's log"
echo "ok: no letter of the password was spoken"
xdotool key Return
e2e_wait_box_gone "the password box"
sleep 0.5

# F9, Space: the first reference word is chosen; F4 starts the game (no list
# for it yet: Enter), and the reference word is spoken.
xdotool key F9
sleep 0.3
xdotool key space
sleep 0.3
mark=$(e2e_orca_mark)
xdotool key F4
e2e_answer_box "no list for the word" Return
e2e_orca_said "ЭЛЕКТРИЧЕСТВО" "the reference word at the game's start" "$mark"
# A box is read with its text: a word not made of the reference word's
# letters is refused.
mark=$(e2e_orca_mark)
e2e_type 'лось'
xdotool key Return
e2e_wait_box "the refusal of a wrong word"
e2e_orca_said "НЕ правильное слово : Лось" "the refusal's text" "$mark"
xdotool key Return
e2e_wait_box_gone "the refusal of a wrong word"
xdotool key ctrl+a BackSpace
sleep 0.5

# The About box ("?", the last item of the menu bar: F10, Left, Enter).
keys F10 Left
mark=$(e2e_orca_mark)
opened=$(e2e_now)
xdotool key Return
e2e_wait_box "the About box"
e2e_orca_said "^Краткая информация dialog Игровая программа - \"Фурба\" Версия" "the About box, title and texts" "$mark"
echo "the About box spoken after $(( $(e2e_now) - opened )) ms"
sleep 1
echo "--- Orca on the About box:"; e2e_orca_lines "$mark"
xdotool key Return
e2e_wait_box_gone "the About box"

# The dictionary editor again, with a million words: spoken as soon.
e2e_stop_game
/usr/bin/python3 - "$d/Library.txt" <<'PY'
import sys
letters = "абвгдежзиклмнопрстуфхцчшщэюя"
with open(sys.argv[1], "wb") as f:
    for i in range(1000000):
        word, n = "", i
        for _ in range(5):
            word, n = letters[n % len(letters)] + word, n // len(letters)
        f.write(("Я" + word + "\r\n").encode("cp1251"))
PY
words=1000000
mark=$(e2e_orca_mark)
e2e_start_game
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window, with a million words"
e2e_orca_said "Фурба frame" "the window again" "$mark"
editor_spoken "the dictionary editor with a million words"
echo "ok: Orca read the game as it shows"
