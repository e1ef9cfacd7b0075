#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The data folder's guards in the real window, run as an ordinary account of
# this run's own; the boxes are read off the screen (OCR), the lists by
# the entries they show.
#
# - An unsettled deletion (its journal kept, the reference list changed since
#   by another program): the start-up box says the LWP/LWU files are neither
#   read nor written; F4 makes no resume offer and says so in one box; F6
#   keeps LWU1.txt as it was and the words in the window. The journal removed
#   by hand, the next game saves LWU1.txt.
# - LWU1.txt written by another program during a game: F6 asks, Отмена keeps it.
# - A data folder another account made in a folder every account may write,
#   with a link to a 0600 file of the player: the start-up box names the
#   folder and its owner, and a game leaves the player's file as it was.
# - The player's own backups beside the data folder stay at a start; the
#   game's own leftovers go.
# - The awards after a deletion of an earlier word: no refusal, the game's
#   word shown again, its renumbered LWP file holds the player's words.
# - Afterwards the common paths: two games on one word, the dictionary editor
#   between games, a deletion then a game: no question, no refusal.
#
# Arguments: the furba executable, a scratch folder. Screenshots of each step
# are left in the scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the game as another account"; exit 0; }

e2e_own_account
run=$(mktemp -d /tmp/furba-e2e-store-XXXXXX)
chmod 755 "$run"
trap 'e2e_cleanup; rm -rf "$run"' EXIT
build=$E2E_DIR
runtime="$run/runtime"
mkdir -m 700 "$runtime"
chown "$E2E_UID:$E2E_UID" "$runtime"
account="setpriv --reuid=$E2E_UID --regid=$E2E_UID --clear-groups env HOME=$runtime XDG_RUNTIME_DIR=$runtime"
export E2E_RUN_AS=$account

e2e_start_x


# program_folder NAME: a copy of the build's program folder, the account's own
# (so it is the data folder), without word files but the shipped ones.
program_folder() {
  E2E_DIR="$run/$1"
  cp -a "$build/." "$E2E_DIR/"
  rm -f "$E2E_DIR"/LWP*.txt "$E2E_DIR"/LWU*.txt "$E2E_DIR/furba-password.conf"
  E2E_GAME="$E2E_DIR/$(basename "$E2E_GAME")"
  d=$E2E_DIR
}
mine() { chown -R "$E2E_UID:$E2E_UID" "$@"; }
keep() { echo "screenshot $1: $(e2e_shot "$1")"; }

# start NAME: the game started, the start-up boxes read and answered, the
# window clicked; a screenshot NAME.
start() {
  e2e_start_game_read_boxes
  local uid
  uid=$(awk '/^Uid:/ {print $2}' "/proc/$E2E_GAME_PID/status")
  [ "$uid" = "$E2E_UID" ] || e2e_fail "the game runs as uid $uid, not as the test account $E2E_UID"
  e2e_click 100 300
  e2e_wait_focus "$MAIN_WIN" "the clicked main window"
  keep "$1"
}

# boxes WHAT: the boxes that come one after another (until none comes within
# 2 s), each read, screenshot and answered: Escape for the question about
# another program's change, Return for any other. Their texts in BOXES, one
# box a line, their number in NBOXES.
boxes() {
  local what=$1 deadline w
  BOXES=""
  NBOXES=0
  while :; do
    BOX=""
    deadline=$(( $(e2e_now) + 2000 ))
    while [ -z "$BOX" ] && [ "$(e2e_now)" -le "$deadline" ]; do
      for w in $(e2e_windows); do [ "$w" != "$MAIN_WIN" ] && BOX=$w && break; done
      sleep 0.05
    done
    [ -n "$BOX" ] || break
    e2e_wait_focus "$BOX" "the box $what"
    sleep 0.3
    e2e_box_text
    NBOXES=$((NBOXES + 1))
    keep "$what-box-$NBOXES"
    BOXES+="$(echo "$BOX_TEXT" | tr '\n' ' ')"$'\n'
    if has_words "$BOX_TEXT" "изменила другая поверх"; then xdotool key Escape; else xdotool key Return; fi
    deadline=$(( $(e2e_now) + 5000 ))
    while e2e_shown "$BOX"; do
      [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the box $what did not close"
      sleep 0.02
    done
  done
  e2e_wait_focus "$MAIN_WIN" "after the boxes $what"
  echo "$what: $NBOXES box(es)"
}
# has_words TEXT PHRASE: every word of the phrase is in the text. OCR may
# break a line anywhere (the box wraps around a path of random length) and
# put a stray sign there, so a phrase is matched word by word.
has_words() {
  local w
  for w in $2; do grep -qF -- "$w" <<<"$1" || return 1; done
}
# said WHAT PHRASE / never_said WHAT PHRASE: some box, or no box, of the last
# `boxes` holds every word of the phrase.
said() {
  local line
  while IFS= read -r line; do
    if has_words "$line" "$2"; then echo "ok: $1: «$2»"; return; fi
  done <<<"$BOXES"
  e2e_fail "$1: no box said «$2»"
}
never_said() {
  local line
  while IFS= read -r line; do
    if [ -n "$line" ] && has_words "$line" "$2"; then e2e_fail "$1: a box said «$2»"; fi
  done <<<"$BOXES"
  echo "ok: $1: no «$2»"
}

# choose N: F9 and a click on the reference list's line N.
choose() {
  xdotool key F9
  sleep 0.5
  e2e_click 84 $((112 + ($1 - 1) * 16))
  sleep 0.3
}
# play WORD...: each word typed and entered.
play() {
  local w
  for w in "$@"; do e2e_type "$w"; xdotool key Return; sleep 0.2; done
}
# user_rows: how many entries the player's list shows (of its first 10).
user_rows() { e2e_rows_shown "$(e2e_shot rows)" 364 89 200 10; }
# delete N: Настройка -> Список Слов-Эталонов -> Удалить Слово-Эталон, a
# click on line N, OK to both questions.
delete_word() {
  e2e_menu_item delete Right Right Down Down Down Down Down Down Down Down Right Down
  sleep 0.5
  e2e_click 84 $((112 + ($1 - 1) * 16))
  boxes "delete-$1"
}
words() { e2e_cp1251_lines "$@"; }
stat_of() { stat -c '%u %a %s %Y' "$1"; }

# ---- an unsettled deletion -------------------------------------------------
program_folder unsettled
words "$d/ListWord.txt" "ПАРОХОД" "АВТОМОБИЛЬ" "ЭЛЕКТРИЧЕСТВО"
cp "$d/ListWord.txt" "$run/list.before"
for k in 1 2 3; do
  words "$d/LWP$k.txt" "Прог$k"
  words "$d/LWU$k.txt" "Игрок$k"
done
words "$run/list.after" "АВТОМОБИЛЬ" "ЭЛЕКТРИЧЕСТВО"
# A deletion of word 1 in the game's own journal, killed once its moves and
# the new list were done.
id() { stat -c '%d:%i' "$d/$1"; }
digest() { python3 -c 'import hashlib, sys; print(hashlib.blake2b(open(sys.argv[1], "rb").read(), digest_size=32).hexdigest())' "$1"; }
{
  printf 'furba delete journal 2\nlist\tListWord.txt\t%s\t%s\nword\t1\t3\n' "$(digest "$run/list.before")" "$(digest "$run/list.after")"
  printf 'aside\tLWP1.txt\t.LWP1.txt.deleted\t%s\n' "$(id LWP1.txt)"
  printf 'aside\tLWU1.txt\t.LWU1.txt.deleted\t%s\n' "$(id LWU1.txt)"
  for k in 2 3; do
    printf 'move\tLWP%d.txt\tLWP%d.txt\t%s\n' "$k" $((k - 1)) "$(id "LWP$k.txt")"
    printf 'move\tLWU%d.txt\tLWU%d.txt\t%s\n' "$k" $((k - 1)) "$(id "LWU$k.txt")"
  done
  printf 'end\n'
} >"$d/furba-delete.journal"
for f in LWP1 LWU1; do mv "$d/$f.txt" "$d/.$f.txt.deleted"; done
for k in 2 3; do for f in LWP LWU; do mv "$d/$f$k.txt" "$d/$f$((k - 1)).txt"; done; done
cp "$run/list.after" "$d/ListWord.txt"
# Then another program added a word to the list.
words "$d/ListWord.txt" "АВТОМОБИЛЬ" "ЭЛЕКТРИЧЕСТВО" "ПЯТОЕ"
mine "$d"
cp -p "$d/LWU1.txt" "$run/LWU1.unsettled"
cp -p "$d/furba-delete.journal" "$run/journal.before"

start 01-unsettled-start
[ "$E2E_START_BOX_COUNT" = 1 ] || e2e_fail "$E2E_START_BOX_COUNT start-up boxes, expected one: $E2E_START_BOXES"
grep -qF "оставлены как есть, а какому слову какой файл" <<<"$E2E_START_BOXES" || e2e_fail "the start-up box does not say the files were left"
grep -qF "не читает и не пишет: в Игре Ваши слова останутся только в окне" <<<"$E2E_START_BOXES" ||
  e2e_fail "the start-up box does not say the LWP/LWU files are neither read nor written"
echo "ok: the start-up box: the files left as they are, not read or written meanwhile"
e2e_same_file "the journal kept" "$d/furba-delete.journal" "$run/journal.before"

xdotool key F4
boxes unsettled-f4
[ "$NBOXES" = 1 ] || e2e_fail "F4: $NBOXES boxes, expected one (no resume offer)"
said "F4" "Игра пойдет без списков с диска: "
play "мотив" "болт"
xdotool key F6
boxes unsettled-f6
said "F6" "не записан: прошлое удаление Слова-Эталона не доведено до конца"
e2e_same_file "LWU1.txt after F6 (unsettled)" "$d/LWU1.txt" "$run/LWU1.unsettled"
e2e_check "the player's words still in the window" "$(user_rows)" 2 2
keep 02-unsettled-after-f6

# Put right by hand: the journal removed; the next game saves.
rm "$d/furba-delete.journal"
xdotool key F4
boxes settled-f4
never_said "F4 once the journal is gone" "без списков с диска"
said "F4 once the journal is gone: the resume offer" "желаете ее возобновить"
play "мотив"
xdotool key F6
boxes settled-f6
never_said "F6 once the journal is gone" "не записан"
# (F4 offered the saved list, and Enter took it.)
words "$run/LWU1.expected" "Игрок2" "Мотив"
e2e_written_file "LWU1.txt once the journal is gone" "$d/LWU1.txt" "$run/LWU1.expected"
e2e_stop_game

# ---- LWU1.txt written by another program during a game ---------------------
program_folder outside
words "$d/ListWord.txt" "ПАРОХОД"
words "$d/LWP1.txt" "Пар"
mine "$d"
start 03-outside-start
[ ! -e "$d/LWU1.txt" ] || e2e_fail "LWU1.txt is there before the game"
xdotool key F4
boxes outside-f4
play "ход" "хорда"
words "$run/LWU1.outside" "Рок" "Пора"
cp "$run/LWU1.outside" "$d/LWU1.txt"
mine "$d/LWU1.txt"
xdotool key F6
boxes outside-f6
said "F6 after another program wrote LWU1.txt" "другая программа после того, как игра его прочитала"
e2e_same_file "LWU1.txt after Отмена" "$d/LWU1.txt" "$run/LWU1.outside"
e2e_stop_game

# ---- the awards after a deletion of an earlier word ------------------------
program_folder awards
words "$d/ListWord.txt" "ПАРОХОД" "АВТОМОБИЛЬ" "ЭЛЕКТРИЧЕСТВО"
words "$d/LWP1.txt" "Пар"
words "$d/LWP2.txt" "Том"
words "$d/LWP3.txt" "Ток"
mine "$d"
start 04-awards-start
choose 3
xdotool key F4
boxes awards-f4
play "свет" "тесто"
xdotool key F6
boxes awards-f6
delete_word 2
[ "$NBOXES" = 2 ] || e2e_fail "the deletion: $NBOXES boxes, expected its two questions"
[ ! -e "$d/LWP3.txt" ] || e2e_fail "LWP3.txt was not renumbered"
e2e_menu_item awards Up
boxes awards
never_said "the awards after the deletion" "Не хитри"
keep 05-after-the-awards
grep -qF "Свет" <(iconv -f CP1251 -t UTF-8 "$d/LWP2.txt") || e2e_fail "LWP2.txt lacks the player's word Свет"
grep -qF "Тесто" <(iconv -f CP1251 -t UTF-8 "$d/LWP2.txt") || e2e_fail "LWP2.txt lacks the player's word Тесто"
echo "ok: LWP2.txt (the renumbered list) holds the player's words"
e2e_stop_game

# ---- then the common paths: nothing asks, nothing is refused ---------------
# (the same folder and game: two games on one word, the dictionary editor
# between games, a deletion then a game)
start 06-common-start
for round in 1 2; do
  choose 2
  xdotool key F4
  boxes "common-f4-$round"
  play "лес" "свет"
  xdotool key F6
  boxes "common-f6-$round"
  never_said "game $round on one word" "НЕ правильное слово"
  never_said "game $round on one word" "другая программа после того"
  never_said "game $round on one word" "не записан"
  e2e_menu_item "dictionary-$round" Right Right Up Up
  boxes "dictionary-$round"
done
delete_word 1
[ "$NBOXES" = 2 ] || e2e_fail "the deletion: $NBOXES boxes, expected its two questions"
choose 1
xdotool key F4
boxes common-after-delete-f4
play "тесто"
xdotool key F6
boxes common-after-delete-f6
never_said "a game after a deletion" "НЕ правильное слово"
never_said "a game after a deletion" "другая программа после того"
never_said "a game after a deletion" "не записан"
never_said "a game after a deletion" "не доведено до конца"
grep -qF "Тесто" <(iconv -f CP1251 -t UTF-8 "$d/LWU1.txt") || e2e_fail "LWU1.txt lacks the word of the game after the deletion"
echo "ok: the common paths asked nothing and refused nothing"
keep 07-common-end
e2e_stop_game

# ---- the player's own backups beside the game's leftovers ------------------
program_folder leftovers
words "$d/ListWord.txt" "ПАРОХОД"
for f in ".ListWord.txt.backup" ".Library.txt.before" ".ListWord.txt~furba-tmp~Ab12Cd"; do
  words "$d/$f" "МОЕ"
done
mine "$d"
start 08-leftovers-start
[ ! -e "$d/.ListWord.txt~furba-tmp~Ab12Cd" ] || e2e_fail "the game's own leftover is still there"
for f in ".ListWord.txt.backup" ".Library.txt.before"; do
  [ -f "$d/$f" ] || e2e_fail "the player's $f was removed"
done
echo "ok: the start removed its own leftover and kept the player's backups"
e2e_stop_game

# ---- a data folder another account made ------------------------------------
# The program folder is root's (the account cannot write it), so the
# account's files live in $XDG_DATA_HOME/furba; that folder lies in a folder
# every account may write, and root made furba/ there with a link LWU1.txt
# to a 0600 file of the account.
program_folder foreign
words "$d/ListWord.txt" "ПАРОХОД"
shared="$run/shared"
mkdir -m 1777 "$shared"
mkdir -m 0777 "$shared/furba"
words "$runtime/secret.txt" "Секрет"
mine "$runtime/secret.txt"
chmod 600 "$runtime/secret.txt"
cp -p "$runtime/secret.txt" "$run/secret.before"
ln -s "$runtime/secret.txt" "$shared/furba/LWU1.txt"
export E2E_RUN_AS="setpriv --reuid=$E2E_UID --regid=$E2E_UID --clear-groups env HOME=$runtime XDG_RUNTIME_DIR=$runtime XDG_DATA_HOME=$shared"
start 09-foreign-start
grep -qF "создала учетная запись" <<<"$E2E_START_BOXES" || e2e_fail "the start-up box does not name the folder's owner"
grep -qF "ничего не будет сохранено" <<<"$E2E_START_BOXES" || e2e_fail "the start-up box does not say nothing is saved"
echo "ok: the start-up box: another account's folder, nothing saved"
xdotool key F4
boxes foreign-f4
play "пар"
xdotool key F6
boxes foreign-f6
said "F6 in another account's folder" "ничего не сохраняется"
e2e_same_file "the player's 0600 file behind the planted link" "$runtime/secret.txt" "$run/secret.before"
[ -L "$shared/furba/LWU1.txt" ] || e2e_fail "the planted link was touched"
e2e_stop_game
export E2E_RUN_AS=$account
