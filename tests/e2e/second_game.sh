#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two games on one folder: while the first runs, a second start shows its box
# and no main window, ends with status 1 once the box is closed, and leaves
# every word file as it was; the first game runs on. So it is whatever is put
# in the folder meanwhile where an older game kept its lock file: a symbolic
# link, a FIFO, a folder, or such a file deleted.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
: >"$E2E_DIR/furba.lock"  # as an older game left it
e2e_start_x
e2e_start_game 1
sleep 0.5
before=$(cd "$E2E_DIR" && md5sum ListWord.txt Library.txt)

# Starts a second game, checks its box and its status; $1 names the case.
second_game() {
  (cd "$E2E_DIR" && exec "$E2E_GAME") >"$E2E_SCRATCH/second-$1.log" 2>&1 &
  local second=$!
  E2E_PIDS=("$second" "${E2E_PIDS[@]}")
  local box=""
  for _ in $(seq 1 500); do
    box=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1 || true)
    [ -n "$box" ] && break
    kill -0 "$second" 2>/dev/null || e2e_fail "$1: the second game ended without a box"
    sleep 0.02
  done
  [ -n "$box" ] || e2e_fail "$1: the second game showed no box within 10 s"
  local w
  w=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
  [ "$w" != 636 ] || e2e_fail "$1: the second game showed its main window"
  sleep 0.5
  local shot
  shot=$(e2e_shot "second-game-$1")
  echo "$1: the second game's box, ${w} px wide; screenshot $shot"
  xdotool windowfocus --sync "$box" key Return || true
  local status=0
  for _ in $(seq 1 500); do kill -0 "$second" 2>/dev/null || break; sleep 0.02; done
  wait "$second" || status=$?
  [ "$status" = 1 ] || e2e_fail "$1: the second game ended with status $status, not 1"
  e2e_game_running || e2e_fail "$1: the first game ended"
}

second_game "plain"
rm "$E2E_DIR/furba.lock"
second_game "lock-file-deleted"
ln -s "$E2E_SCRATCH/elsewhere" "$E2E_DIR/furba.lock"
second_game "link"
rm "$E2E_DIR/furba.lock"
mkfifo "$E2E_DIR/furba.lock"
second_game "fifo"
rm "$E2E_DIR/furba.lock"
mkdir "$E2E_DIR/furba.lock"
second_game "folder"
[ ! -e "$E2E_SCRATCH/elsewhere" ] || e2e_fail "a file was made through the link"
after=$(cd "$E2E_DIR" && md5sum ListWord.txt Library.txt)
[ "$before" = "$after" ] || e2e_fail "word files changed"
echo "ok: every second game said so and quit with status 1; the first runs on"
e2e_stop_game
