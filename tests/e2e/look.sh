#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the player sees of the program's own rules of the desktop, through the
# real program:
# - with no screen it writes one clear Russian line to standard error and ends
#   with exit status 1;
# - it reads no command-line options (Qt's -reverse, -qwindowtitle, -platform
#   change nothing);
# - in the dictionary editor, Enter presses the focused button (Cancel
#   cancels, "Дополнить" asks again), Enter elsewhere is OK, Escape is Cancel;
# - the standard buttons read in Russian ("Отмена"), read back by OCR from the
#   editor, an input box and a question box.
# Arguments: the furba executable, a scratch folder. Screenshots are left
# there.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
d=$E2E_DIR

# ---- no screen ----
no_display="Фурба: окно игры не открыть - нет доступа к графическому экрану (DISPLAY)."
free_display=":$((200 + RANDOM % 500))"
while [ -e "/tmp/.X11-unix/X${free_display#:}" ]; do free_display=":$((200 + RANDOM % 500))"; done
no_screen() {
  local what=$1 expected=$2 rc=0
  shift 2
  (cd "$d" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" "$E2E_GAME") \
    >"$E2E_SCRATCH/noscreen.out" 2>"$E2E_SCRATCH/noscreen.err" </dev/null || rc=$?
  [ "$rc" = 1 ] || e2e_fail "$what: exit status $rc, expected 1 ($(cat "$E2E_SCRATCH/noscreen.err"))"
  [ "$(wc -l <"$E2E_SCRATCH/noscreen.err")" = 1 ] ||
    e2e_fail "$what: standard error is not one line: $(cat "$E2E_SCRATCH/noscreen.err")"
  [ "$(cat "$E2E_SCRATCH/noscreen.err")" = "$expected" ] ||
    e2e_fail "$what: standard error: $(cat "$E2E_SCRATCH/noscreen.err")"
  [ ! -s "$E2E_SCRATCH/noscreen.out" ] || e2e_fail "$what: standard output: $(cat "$E2E_SCRATCH/noscreen.out")"
  echo "ok: $what: exit status 1 and the one line"
}
no_screen "no DISPLAY" "$no_display"
no_screen "DISPLAY $free_display where no server runs" "$no_display" DISPLAY="$free_display"
no_screen "an unknown QT_QPA_PLATFORM" "Фурба: окно игры не открыть - Qt не знает графической системы «nonesuch»." \
  QT_QPA_PLATFORM=nonesuch

# ---- no options ----
e2e_start_x
e2e_cp1251_lines "$d/Library.txt" "кот"
cp "$d/Library.txt" "$E2E_SCRATCH/Library.before"
E2E_ARGS=(-reverse -qwindowtitle "Чужое окно" -platform offscreen -style windows)
e2e_start_game 1
E2E_ARGS=()
sleep 0.5
title=$(xdotool getwindowname "$MAIN_WIN")
[ "$title" = "Ф У Р Б А" ] || e2e_fail "the window's title is \"$title\""
echo "ok: the options change no title: $title"
shot=$(e2e_shot options)
e2e_check "menu bar text at the left" "$(e2e_fraction "$shot" 0 "-$MENU_H" 280 "$MENU_H" "$E2E_DARK")" 0.01 0.5
e2e_check "menu bar text at the right (a mirrored bar has it there)" \
  "$(e2e_fraction "$shot" 356 "-$MENU_H" 280 "$MENU_H" "$E2E_DARK")" 0 0.001

# ---- the dictionary editor's keys ----
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"

# wait_window WHAT KNOWN...: a visible window of the program other than the
# known ones comes and takes the keyboard; its id in NEW, geometry in NEW_X
# NEW_Y NEW_W NEW_H.
wait_window() {
  local what=$1 deadline w k known
  shift
  deadline=$(( $(e2e_now) + 10000 ))
  NEW=""
  while [ -z "$NEW" ]; do
    for w in $(e2e_windows); do
      known=0
      for k in "$@"; do [ "$w" = "$k" ] && known=1; done
      [ "$known" = 0 ] && NEW=$w && break
    done
    [ -n "$NEW" ] && break
    [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "$what did not come"
    sleep 0.02
  done
  read -r NEW_X NEW_Y NEW_W NEW_H < <(e2e_geometry "$NEW")
  e2e_wait_focus "$NEW" "$what"
}
# wait_gone WIN WHAT BACK: the window goes and the keyboard goes back to BACK.
wait_gone() {
  local deadline
  deadline=$(( $(e2e_now) + 5000 ))
  while e2e_shown "$1"; do
    [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "$2 did not close"
    sleep 0.02
  done
  e2e_wait_focus "$3" "after $2"
}
# open_editor: "Настройка" -> "Словарь Программы"; the editor in EDITOR.
open_editor() {
  # (--sync waits for a move: the pointer may be there from the last time)
  xdotool mousemove $((WIN_X + 203)) $((WIN_Y + MENU_H / 2)) click 1
  sleep 0.3
  xdotool key Down Down Down Down Down Down Down Down Return
  wait_window "the dictionary editor" "$MAIN_WIN"
  EDITOR=$NEW
  EDITOR_X=$NEW_X EDITOR_Y=$NEW_Y
}
# add_word WORD: types the word into the input box that has come, Enter.
input_box() {
  wait_window "the input box" "$MAIN_WIN" "$EDITOR"
  INPUT=$NEW
}
type_word() {
  e2e_type "$1"
  xdotool key Return
  wait_gone "$INPUT" "the input box" "$EDITOR"
}
# ocr IMAGE: the text tesseract reads in the picture's lower right part (where
# a box has its buttons), enlarged.
ocr() {
  convert "$1" -gravity SouthEast -crop 50%x40%+0+0 +repage -colorspace Gray -resize 600% "$1.big.png"
  tesseract "$1.big.png" - -l rus --psm 6 2>/dev/null | tr '\n' ' '
}
# has_cancel WHAT IMAGE: OCR reads "Отмена" on the buttons of the picture.
has_cancel() {
  local text
  text=$(ocr "$2")
  [[ "$text" == *"Отмена"* ]] || e2e_fail "$1: no \"Отмена\" read in $2 (read: $text)"
  [[ "$text" != *"Cancel"* ]] || e2e_fail "$1: \"Cancel\" read in $2"
  echo "ok: $1 reads \"Отмена\" ($text)"
}

# Cancel with the focus (Tab from OK): Enter cancels, after an addition.
open_editor
editor_shot="$E2E_SCRATCH/editor.png"
import -window "$EDITOR" "$editor_shot"
has_cancel "the editor's Cancel button" "$editor_shot"
xdotool key Tab Tab Return        # to Дополнить: a word
input_box
import -window "$INPUT" "$E2E_SCRATCH/input-box.png"
has_cancel "the input box" "$E2E_SCRATCH/input-box.png"
type_word "слон"
xdotool key shift+Tab Return      # back to Cancel, Enter
wait_gone "$EDITOR" "the editor (Enter on Cancel)" "$MAIN_WIN"
e2e_same_file "Library.txt after Enter on Cancel" "$d/Library.txt" "$E2E_SCRATCH/Library.before"

# Escape is Cancel too.
open_editor
xdotool key Tab Tab Return
input_box
type_word "ёж"
xdotool key Escape
wait_gone "$EDITOR" "the editor (Escape)" "$MAIN_WIN"
e2e_same_file "Library.txt after Escape" "$d/Library.txt" "$E2E_SCRATCH/Library.before"

# "Дополнить" with the focus: Enter asks again after each word; the question
# box of a deletion reads "Отмена" too; Enter in the list is OK and saves.
open_editor
xdotool key Tab Tab Return
input_box
type_word "слон"
xdotool key Return                # Дополнить again
input_box
type_word "кит"
# A click on the first entry (Кит), its text cleared: the deletion question.
xdotool mousemove --sync $((EDITOR_X + 60)) $((EDITOR_Y + 24)) click 1
input_box
xdotool key ctrl+a BackSpace Return
wait_window "the deletion question" "$MAIN_WIN" "$EDITOR" "$INPUT"
QUESTION=$NEW
import -window "$QUESTION" "$E2E_SCRATCH/question-box.png"
has_cancel "the deletion question" "$E2E_SCRATCH/question-box.png"
xdotool key Escape                # keep Кит
wait_gone "$QUESTION" "the deletion question" "$EDITOR"
xdotool key Return                # the list has the focus: OK
wait_gone "$EDITOR" "the editor (Enter in the list)" "$MAIN_WIN"
exp="$E2E_SCRATCH/expected"
mkdir -p "$exp"
e2e_cp1251_lines "$exp/Library.txt" "Кит" "кот" "Слон"
e2e_written_file "Library.txt after Enter on Дополнить twice and Enter in the list" "$d/Library.txt" "$exp/Library.txt"
e2e_stop_game
