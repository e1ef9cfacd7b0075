#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a player meets it: built with CPack, unpacked into a
# scratch root (dpkg-deb -x) that is then made read-only, and played through
# the real window under Xvfb by an ordinary account of this run's own (e2e_own_account)
# with a HOME of its own. The player's list must land, byte for byte, in that account's data
# folder (~/.local/share/furba, made at the first start and seeded with the
# shipped word files), and nothing under the scratch root may change.
#
# Arguments: the build folder, a scratch folder (screenshots are left there).
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"

build=$1
E2E_SCRATCH=$2
rm -rf "$E2E_SCRATCH"
mkdir -p "$E2E_SCRATCH"
E2E_PIDS=()
E2E_GAME_PID=""
MAIN_WIN=""
# The account's files must be reachable by it: a folder under /tmp.
tmp=$(mktemp -d /tmp/furba-package-XXXXXX)
chmod 755 "$tmp"
cleanup() {
  e2e_cleanup
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# ---- the package ----
cpack --config "$build/CPackConfig.cmake" -B "$E2E_SCRATCH/pkg" >"$E2E_SCRATCH/cpack.log" 2>&1 ||
  { cat "$E2E_SCRATCH/cpack.log"; e2e_fail "cpack failed"; }
deb=$(ls "$E2E_SCRATCH"/pkg/furba_*_*.deb)
[ "$(dpkg-deb -f "$deb" Section)" = games ] || e2e_fail "Section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libsodium23 libsdl2-mixer-2.0-0; do
  [[ ", $depends," == *", $lib "* ]] || e2e_fail "Depends lacks $lib: $depends"
done
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/games/furba usr/lib/furba/furba usr/lib/furba/furba-passwd usr/share/applications/furba.desktop \
         usr/share/metainfo/io.github.furba.Furba.metainfo.xml usr/share/icons/hicolor/scalable/apps/furba.svg \
         usr/share/doc/furba/copyright usr/lib/furba/ListWord.txt usr/lib/furba/Library.txt usr/lib/furba/Enter.wav; do
  [ -e "$root/$f" ] || e2e_fail "the package lacks /$f"
done
grep -qx 'Exec=/usr/games/furba' "$root/usr/share/applications/furba.desktop" || e2e_fail "the desktop entry's Exec"
chmod -R a-w "$root"
listing() { (cd "$root" && find . -printf '%y %m %u %g %s %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort -k2); }
listing >"$E2E_SCRATCH/root.before"

# ---- the player: an account of its own, with a HOME of its own ----
e2e_own_account
home="$tmp/home"
mkdir -m 700 "$home"
chown "$E2E_UID:$E2E_UID" "$home"
cwd="$tmp/cwd"  # the working folder, which the account cannot write
mkdir "$cwd"
E2E_DIR=$cwd
E2E_GAME="$tmp/as-player"
cat >"$E2E_GAME" <<EOF
#!/bin/sh
exec setpriv --reuid=$E2E_UID --regid=$E2E_UID --clear-groups env -i HOME="$home" DISPLAY="\$DISPLAY" \
  SDL_AUDIODRIVER=dummy LANG=C.UTF-8 ASAN_OPTIONS="\${ASAN_OPTIONS:-}" LSAN_OPTIONS="\${LSAN_OPTIONS:-}" \
  UBSAN_OPTIONS="\${UBSAN_OPTIONS:-}" "$root/usr/games/furba"
EOF
chmod 755 "$E2E_GAME"

e2e_start_x
e2e_start_game
echo "window $MAIN_WIN at $WIN_X,$WIN_Y, ${WIN_W}x${WIN_H}"
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"
e2e_shot 01-start >/dev/null

# The first reference word, ЭЛЕКТРИЧЕСТВО, is chosen at start: F4, two words, F6.
# No LWP file is shipped: the game says it does not know the word, then plays.
xdotool key F4
e2e_answer_box "unknown reference word" Return
# ListUser shows exactly N entries (of its first 10 lines) within 5 s.
user_rows() {
  local want=$1 deadline got
  deadline=$(( $(e2e_now) + 5000 ))
  while :; do
    got=$(e2e_rows_shown "$(e2e_shot current)" 364 89 200 10)
    [ "$got" = "$want" ] && break
    [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "ListUser: $got entries shown, expected $want"
    sleep 0.1
  done
}
# Keys typed before the game has given Edit1 the focus would be lost: wait
# until a click on Edit1 gives it the focus (the window's focus widget is not
# visible to xdotool, so a short settle after the click).
sleep 1
e2e_click 480 76
sleep 0.3
xdotool type --delay 40 'треск'
xdotool key Return
user_rows 1
xdotool type --delay 40 'лес'
xdotool key Return
user_rows 2
e2e_no_box "two accepted words"
e2e_shot 02-game >/dev/null
xdotool key F6
e2e_wait_box "verdict"
e2e_shot 03-verdict >/dev/null
xdotool key Return
e2e_wait_box_gone "verdict"
e2e_stop_game

# ---- where the files went ----
data="$home/.local/share/furba"
[ -d "$data" ] || e2e_fail "no data folder $data"
[ "$(stat -c '%a %u' "$data")" = "700 $E2E_UID" ] || e2e_fail "data folder mode and owner: $(stat -c '%a %u' "$data")"
exp="$E2E_SCRATCH/expected"
mkdir -p "$exp"
e2e_cp1251_lines "$exp/LWU1.txt" "Лес" "Треск"
e2e_same_file "the player's list" "$data/LWU1.txt" "$exp/LWU1.txt"
for f in ListWord.txt Library.txt; do
  e2e_same_file "the seeded $f" "$data/$f" "$root/usr/lib/furba/$f"
done
listing >"$E2E_SCRATCH/root.after"
diff "$E2E_SCRATCH/root.before" "$E2E_SCRATCH/root.after" || e2e_fail "the installed files changed"
echo "ok: nothing under the installed root changed"
[ -z "$(ls -A "$cwd")" ] || e2e_fail "files in the working folder: $(ls -A "$cwd")"
echo "the player's files: $(cd "$data" && ls | tr '\n' ' ')"
echo "package: 1 passed, 0 failed"
