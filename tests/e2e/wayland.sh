#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game on Wayland, natively (QT_QPA_PLATFORM=wayland):
# - without Qt's Wayland module, the one line on standard error names the
#   window system and the package that brings it, and the exit status is 1;
# - under a headless compositor (weston's headless back end) the main window
#   comes up with its title and draws, and a box shown at start-up (the
#   greeting sound missing) has a title too. What the program asks of the
#   compositor is read from its Wayland protocol log (WAYLAND_DEBUG=client).
# Skipped (exit status 77) only when weston cannot start at all.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
d=$E2E_DIR
export SDL_AUDIODRIVER=dummy

# ---- no Wayland module ----
# qt.conf beside the executable points Qt at a folder of no modules at all.
mkdir -p "$d/no-modules"
printf '[Paths]\nPlugins=no-modules\n' >"$d/qt.conf"
rc=0
(cd "$d" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland "$E2E_GAME") \
  >"$E2E_SCRATCH/nomodule.out" 2>"$E2E_SCRATCH/nomodule.err" </dev/null || rc=$?
rm -rf "$d/qt.conf" "$d/no-modules"
[ "$rc" = 1 ] || e2e_fail "no Wayland module: exit status $rc ($(cat "$E2E_SCRATCH/nomodule.err"))"
expected="Фурба: окно игры не открыть - нет модуля Qt для графической системы «wayland»: поставьте пакет qt6-wayland."
[ "$(cat "$E2E_SCRATCH/nomodule.err")" = "$expected" ] ||
  e2e_fail "no Wayland module: standard error: $(cat "$E2E_SCRATCH/nomodule.err")"
echo "ok: no Wayland module: $expected"

# ---- a headless compositor ----
# Its own runtime folder (a short path: the socket's name must fit), so that
# it meets no other session's compositor.
runtime=$(mktemp -d /tmp/furba-wayland-XXXXXX)
chmod 700 "$runtime"
trap 'e2e_cleanup; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=furba-e2e
if ! command -v weston >/dev/null; then echo "SKIP: weston is not installed"; exit 77; fi
weston --backend=headless-backend.so --no-config --idle-time=0 --width=1024 --height=768 \
  --socket="$WAYLAND_DISPLAY" >"$E2E_SCRATCH/weston.log" 2>&1 </dev/null &
E2E_PIDS+=($!)
weston_pid=$!
deadline=$(( $(e2e_now) + 10000 ))
until [ -S "$runtime/$WAYLAND_DISPLAY" ] && grep -q "launching .*weston-desktop-shell" "$E2E_SCRATCH/weston.log"; do
  if ! kill -0 "$weston_pid" 2>/dev/null || [ "$(e2e_now)" -gt "$deadline" ]; then
    echo "SKIP: weston's headless compositor does not start:"
    cat "$E2E_SCRATCH/weston.log"
    exit 77
  fi
  sleep 0.05
done
echo "ok: weston runs on $WAYLAND_DISPLAY"

# wayland_game NAME: starts the game on the compositor, its protocol log in
# $E2E_SCRATCH/NAME.log; its process in E2E_GAME_PID.
wayland_game() {
  (cd "$d" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$E2E_GAME") \
    >"$E2E_SCRATCH/$1.log" 2>&1 </dev/null &
  E2E_GAME_PID=$!
  E2E_PIDS=("$E2E_GAME_PID" "${E2E_PIDS[@]}")
}

# wait_log NAME PATTERN WHAT: the game's protocol log gets a line matching
# the extended regular expression, within 15 s, while the game runs.
wait_log() {
  local deadline
  deadline=$(( $(e2e_now) + 15000 ))
  until grep -aEq -e "$2" "$E2E_SCRATCH/$1.log"; do
    e2e_game_running || { tail -20 "$E2E_SCRATCH/$1.log"; e2e_fail "$3: the game ended"; }
    if [ "$(e2e_now)" -gt "$deadline" ]; then tail -20 "$E2E_SCRATCH/$1.log"; e2e_fail "$3: not within 15 s"; fi
    sleep 0.05
  done
}

# Every window the game made is a toplevel with a title of its own.
titled_windows() {
  local log=$E2E_SCRATCH/$1.log made titled
  made=$(grep -ac -- '-> xdg_surface@[0-9]*\.get_toplevel' "$log" || true)
  titled=$(grep -aEc -- '-> xdg_toplevel@[0-9]+\.set_title\(".+"\)' "$log" || true)
  [ "$made" -ge 1 ] || e2e_fail "$1: no window made"
  [ "$titled" -ge "$made" ] || e2e_fail "$1: $made windows, $titled titles: $(grep -a set_title "$log")"
  echo "ok: $1: $made window(s), each titled: $(grep -aoE 'set_title\(".*"\)' "$log" | sort -u | tr '\n' ' ')"
}

# The main window: titled, configured by the compositor, drawn into.
wayland_game main
wait_log main '-> xdg_toplevel@[0-9]+\.set_title\("Ф У Р Б А"\)' "the main window's title"
wait_log main 'xdg_surface@[0-9]+\.configure\(' "the compositor's configure"
wait_log main '-> wl_surface@[0-9]+\.attach\(wl_buffer@' "the window's first picture"
sleep 1
e2e_game_running || e2e_fail "the game ended on Wayland"
titled_windows main
if grep -av '^\[' "$E2E_SCRATCH/main.log" | grep -aqi "qt.qpa\|fatal\|error"; then
  e2e_fail "the game complained on Wayland: $(grep -av '^\[' "$E2E_SCRATCH/main.log")"
fi
e2e_stop_game
echo "ok: the main window shows on Wayland"

# A box before the main window: the greeting sound missing.
mv "$d/Enter.wav" "$d/Enter.wav.away"
wayland_game box
wait_log box '-> xdg_surface@[0-9]+\.get_toplevel' "the box"
wait_log box '-> wl_surface@[0-9]+\.attach\(wl_buffer@' "the box's first picture"
sleep 0.5
titled_windows box
e2e_stop_game
mv "$d/Enter.wav.away" "$d/Enter.wav"
echo "ok: the box has its title on Wayland"
