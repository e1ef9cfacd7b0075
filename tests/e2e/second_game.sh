#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two games on one folder: while the first runs, a second start shows its box
# and no main window, ends with status 1 once the box is closed, and leaves
# every word file as it was; the first game runs on.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
e2e_start_x
e2e_start_game 1
sleep 0.5
before=$(cd "$E2E_DIR" && md5sum ListWord.txt Library.txt)

(cd "$E2E_DIR" && exec "$E2E_GAME") >"$E2E_SCRATCH/second.log" 2>&1 &
second=$!
E2E_PIDS=("$second" "${E2E_PIDS[@]}")
box=""
for _ in $(seq 1 500); do
  box=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1 || true)
  [ -n "$box" ] && break
  kill -0 "$second" 2>/dev/null || e2e_fail "the second game ended without a box"
  sleep 0.02
done
[ -n "$box" ] || e2e_fail "the second game showed no box within 10 s"
w=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
[ "$w" != 636 ] || e2e_fail "the second game showed its main window"
sleep 0.5
shot=$(e2e_shot second-game)
echo "the second game's box: ${w} px wide; screenshot $shot"
xdotool windowfocus --sync "$box" key Return || true
status=0
for _ in $(seq 1 500); do kill -0 "$second" 2>/dev/null || break; sleep 0.02; done
wait "$second" || status=$?
[ "$status" = 1 ] || e2e_fail "the second game ended with status $status, not 1"
e2e_game_running || e2e_fail "the first game ended"
after=$(cd "$E2E_DIR" && md5sum ListWord.txt Library.txt)
[ "$before" = "$after" ] || e2e_fail "word files changed"
echo "ok: the second game said so and quit with status 1; the first runs on"
e2e_stop_game
