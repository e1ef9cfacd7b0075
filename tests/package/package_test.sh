#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a packager tries it, in a scratch root of its own
# (dpkg --root: the machine's own packages are never touched):
#   1. installed, and played by root through the real window under Xvfb: root's
#      files go to its own ~/.local/share/furba, seeded only from the files the
#      package ships (a stray LWP2.txt in the program folder is not copied), and
#      nothing under the installed root changes (dpkg --verify too);
#      /usr/games/furba-passwd sets root's password in that folder;
#   2. upgraded to a 1.1 that changed one reference word (ТРЕУГОЛЬНИК →
#      ЧЕТЫРЕХУГОЛЬНИК) and has a dictionary word more, and played by an
#      ordinary account (an account of this run's own, e2e_own_account) whose folder 1.0 seeded and who deleted
#      ЭЛЕКТРОСТАНЦИЯ: the new word comes at the end of its list, the
#      dictionary word joins its dictionary, the words the new dictionary
#      dropped leave it, one box says so, and the deleted word stays deleted;
#   3. purged: nothing of the package is left.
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
# The accounts' files must be reachable by them: a folder under /tmp.
tmp=$(mktemp -d /tmp/furba-package-XXXXXX)
chmod 755 "$tmp"
cleanup() {
  e2e_cleanup
  rm -rf "$tmp"
}
trap cleanup EXIT

# ---- the package ----
cpack --config "$build/CPackConfig.cmake" -B "$E2E_SCRATCH/pkg" >"$E2E_SCRATCH/cpack.log" 2>&1 ||
  { cat "$E2E_SCRATCH/cpack.log"; e2e_fail "cpack failed"; }
deb=$(ls "$E2E_SCRATCH"/pkg/furba_*_*.deb)
[ "$(dpkg-deb -f "$deb" Section)" = games ] || e2e_fail "Section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libc6 libqt6widgets6 libsodium23 libsdl2-mixer-2.0-0 "timgm6mb-soundfont | fluid-soundfont-gm"; do
  [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || e2e_fail "Depends lacks $dep: $depends"
done
[[ ", $(dpkg-deb -f "$deb" Recommends)," == *", qt6-wayland,"* ]] || e2e_fail "Recommends lacks qt6-wayland"
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"

root="$tmp/root"
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers}
touch "$root"/var/lib/dpkg/{status,available}
dpkg_in_root() { dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless "$@"; }
dpkg_in_root -i "$deb" >"$E2E_SCRATCH/dpkg-install.log" 2>&1 || { cat "$E2E_SCRATCH/dpkg-install.log"; e2e_fail "dpkg -i"; }
prog="$root/usr/lib/furba"
for f in usr/games/furba usr/games/furba-passwd usr/lib/furba/furba usr/lib/furba/furba-passwd usr/share/applications/furba.desktop \
         usr/share/metainfo/io.github.furba.Furba.metainfo.xml usr/share/icons/hicolor/scalable/apps/furba.svg \
         usr/share/doc/furba/copyright usr/share/doc/furba/README.md.gz usr/share/man/man6/furba.6.gz \
         usr/lib/furba/ListWord.txt usr/lib/furba/Library.txt usr/lib/furba/Enter.wav \
         usr/lib/furba/furba-shipped.list usr/lib/furba/furba-shared-install; do
  [ -e "$root/$f" ] || e2e_fail "the package lacks /$f"
done
grep -qx 'Exec=/usr/games/furba' "$root/usr/share/applications/furba.desktop" || e2e_fail "the desktop entry's Exec"
# The changelog, every version's entry, as the source has it; its first entry
# is the package's version.
zcat "$root/usr/share/doc/furba/changelog.gz" >"$E2E_SCRATCH/changelog"
cmp -s "$E2E_SCRATCH/changelog" "$(dirname "$0")/../../packaging/changelog" ||
  e2e_fail "the installed changelog is not packaging/changelog"
top=$(dpkg-parsechangelog -l "$E2E_SCRATCH/changelog" -S Version)
[ "$top" = "$(dpkg-deb -f "$deb" Version)" ] || e2e_fail "the changelog's newest entry is $top's"
# A stored list left in the program folder by an older version's game: not shipped.
printf '\xdd\xeb\xe5\xea\xf2\xf0\xe8\xea\r\n' >"$prog/LWP2.txt"
listing() { (cd "$root/usr" && find . -printf '%y %m %u %g %s %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort -k2); }
listing >"$E2E_SCRATCH/usr.before"

# The game as one account: HOME and the account's ids are given.
play_as() {
  local uid=$1 home=$2
  E2E_GAME="$tmp/as-$uid"
  cat >"$E2E_GAME" <<EOS
#!/bin/sh
exec setpriv --reuid=$uid --regid=$uid --clear-groups env -i HOME="$home" DISPLAY="\$DISPLAY" \
  SDL_AUDIODRIVER=dummy LANG=C.UTF-8 ASAN_OPTIONS="\${ASAN_OPTIONS:-}" LSAN_OPTIONS="\${LSAN_OPTIONS:-}" \
  UBSAN_OPTIONS="\${UBSAN_OPTIONS:-}" "$root/usr/games/furba"
EOS
  chmod 755 "$E2E_GAME"
}
cwd="$tmp/cwd"  # the working folder, which the players cannot write
mkdir "$cwd"
E2E_DIR=$cwd
e2e_start_x

# ---- 1. root plays the installed game ----
roothome="$tmp/roothome"
mkdir -m 700 "$roothome"
play_as 0 "$roothome"
e2e_start_game
e2e_click 100 300
e2e_wait_focus "$MAIN_WIN" "the clicked main window"
# ЭЛЕКТРИЧЕСТВО is chosen at start: F4, two words, F6. No LWP file is shipped:
# the game says it does not know the word, then plays.
xdotool key F4
e2e_answer_box "unknown reference word" Return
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
# Keys typed before the game has given Edit1 the focus would be lost.
sleep 1
e2e_click 480 76
sleep 0.3
e2e_type 'треск'
xdotool key Return
user_rows 1
e2e_type 'лес'
xdotool key Return
user_rows 2
e2e_shot 01-root-game >/dev/null
xdotool key F6
e2e_wait_box "verdict"
xdotool key Return
e2e_wait_box_gone "verdict"
e2e_stop_game

data="$roothome/.local/share/furba"
[ "$(stat -c '%a %u' "$data")" = "700 0" ] || e2e_fail "root's data folder: $(stat -c '%a %u' "$data")"
exp="$E2E_SCRATCH/expected"
mkdir -p "$exp"
e2e_cp1251_lines "$exp/LWU1.txt" "Лес" "Треск"
e2e_same_file "root's list" "$data/LWU1.txt" "$exp/LWU1.txt"
for f in ListWord.txt Library.txt; do
  e2e_same_file "the seeded $f" "$data/$f" "$prog/$f"
  e2e_same_file "the copy of the shipped $f" "$data/furba-shipped-$f" "$prog/$f"
done
[ ! -e "$data/LWP2.txt" ] || e2e_fail "seeding copied LWP2.txt, which the package did not ship"
# furba-passwd, on root's PATH as /usr/games/furba-passwd, sets root's password
# in root's data folder.
echo 'новый пароль' | env -i HOME="$roothome" LANG=C.UTF-8 "$root/usr/games/furba-passwd" >"$E2E_SCRATCH/passwd.out" 2>&1 ||
  { cat "$E2E_SCRATCH/passwd.out"; e2e_fail "/usr/games/furba-passwd failed"; }
[ "$(stat -c '%a %u' "$data/furba-password.conf" 2>/dev/null)" = "600 0" ] ||
  e2e_fail "/usr/games/furba-passwd wrote no furba-password.conf in root's data folder: $(cat "$E2E_SCRATCH/passwd.out")"
! grep -q 'новый пароль' "$data/furba-password.conf" || e2e_fail "the password file holds the password"
echo "ok: /usr/games/furba-passwd set root's password in $data"
listing >"$E2E_SCRATCH/usr.after"
diff "$E2E_SCRATCH/usr.before" "$E2E_SCRATCH/usr.after" || e2e_fail "root's game or furba-passwd changed the installed files"
dpkg_in_root --verify furba || e2e_fail "dpkg --verify after root's game"
echo "ok: root played; its files: $(cd "$data" && ls | tr '\n' ' '); nothing under /usr changed"

# ---- 2. an upgrade reaches a folder 1.0 seeded ----
# 1.1: the same package with ТРЕУГОЛЬНИК changed and a dictionary word more,
# and 1.0's lists kept, as a 1.1 build keeps them.
up="$tmp/furba-1.1"
dpkg-deb -R "$deb" "$up"
u1="$up/usr/lib/furba"
# A build whose lists are no longer 1.0's keeps 1.0's already.
mkdir -p "$u1/furba-1.0"
for f in ListWord.txt Library.txt; do
  [ -e "$u1/furba-1.0/$f" ] || cp "$u1/$f" "$u1/furba-1.0/"
done
triangle=$(printf 'ТРЕУГОЛЬНИК' | iconv -f UTF-8 -t CP1251)
square=$(printf 'ЧЕТЫРЕХУГОЛЬНИК' | iconv -f UTF-8 -t CP1251)
LC_ALL=C sed -i "s/^$triangle\r\$/$square\r/" "$u1/ListWord.txt"
! cmp -s "$u1/ListWord.txt" "$u1/furba-1.0/ListWord.txt" || e2e_fail "1.1's ListWord.txt is 1.0's"
printf '%s\r\n' "$(printf 'Четырехугольник' | iconv -f UTF-8 -t CP1251)" >>"$u1/Library.txt"
(cd "$u1" && sha256sum Library.txt ListWord.txt >furba-shipped.list)
sed -i 's/^Version: .*/Version: 1.1/' "$up/DEBIAN/control"
(cd "$up" && find usr -type f -exec md5sum {} + | sort -k2 >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$up" "$tmp/furba_1.1.deb" >/dev/null

e2e_own_account
home="$tmp/home"
old="$home/.local/share/furba"
mkdir -p "$old"
# What 1.0 seeded (no copies of the shipped lists), less the word the player deleted.
station=$(printf 'ЭЛЕКТРОСТАНЦИЯ' | iconv -f UTF-8 -t CP1251)
grep -q "^$station"$'\r'"\$" "$prog/ListWord.txt" || e2e_fail "1.0 has no ЭЛЕКТРОСТАНЦИЯ"
LC_ALL=C grep -v "^$station"$'\r'"\$" "$prog/ListWord.txt" >"$old/ListWord.txt"
first_lib="$u1/furba-1.0/Library.txt"
cp "$first_lib" "$old/Library.txt"
chown -R "$E2E_UID:$E2E_UID" "$home"
chmod 700 "$old"

dpkg_in_root -i "$tmp/furba_1.1.deb" >"$E2E_SCRATCH/dpkg-upgrade.log" 2>&1 ||
  { cat "$E2E_SCRATCH/dpkg-upgrade.log"; e2e_fail "dpkg -i 1.1"; }
play_as "$E2E_UID" "$home"
e2e_start_game 1 >"$E2E_SCRATCH/upgrade-start.out"
cat "$E2E_SCRATCH/upgrade-start.out"
[ "$(grep -c "answering a box shown at start-up" "$E2E_SCRATCH/upgrade-start.out")" = 1 ] ||
  e2e_fail "not one box at the first start after the upgrade"
e2e_no_box "after the upgrade's box"
e2e_stop_game
{ LC_ALL=C grep -v "^$station"$'\r'"\$" "$u1/furba-1.0/ListWord.txt"; printf '%s\r\n' "$square"; } >"$exp/ListWord-1.1.txt"
e2e_same_file "the upgraded ListWord.txt" "$old/ListWord.txt" "$exp/ListWord-1.1.txt"
# It gets the words 1.1 ships and 1.0 did not (the one added here, and those
# of a build whose dictionary is no longer 1.0's) and loses those 1.1 dropped.
new_words=$(LC_ALL=C grep -cvxFf "$first_lib" "$u1/Library.txt" || true)
dropped=$(LC_ALL=C grep -cvxFf "$u1/Library.txt" "$first_lib" || true)
[ "$(wc -l <"$old/Library.txt")" = $(( $(wc -l <"$first_lib") + new_words - dropped )) ] ||
  e2e_fail "Library.txt did not get 1.1's $new_words new words and lose its $dropped dropped ones"
if [ "$dropped" -gt 0 ]; then
  gone=$(LC_ALL=C grep -m 1 -vxFf "$u1/Library.txt" "$first_lib")
  ! LC_ALL=C grep -qxF "$gone" "$old/Library.txt" || e2e_fail "a word 1.1 dropped is still in Library.txt"
fi
LC_ALL=C grep -q "^$(printf 'Четырехугольник' | iconv -f UTF-8 -t CP1251)"$'\r'"\$" "$old/Library.txt" ||
  e2e_fail "the new dictionary word is not in Library.txt"
for f in ListWord.txt Library.txt; do
  e2e_same_file "the copy of 1.1's $f" "$old/furba-shipped-$f" "$prog/$f"
done
[ "$(stat -c '%u' "$old/ListWord.txt")" = "$E2E_UID" ] || e2e_fail "the upgraded list changed owner"
echo "ok: 1.0's folder got ЧЕТЫРЕХУГОЛЬНИК at its end and a dictionary word; ЭЛЕКТРОСТАНЦИЯ stayed deleted"

# ---- 3. the purge leaves nothing of the package ----
rm "$prog/LWP2.txt"  # the stray file was never the package's
dpkg_in_root --purge furba >"$E2E_SCRATCH/dpkg-purge.log" 2>&1 || { cat "$E2E_SCRATCH/dpkg-purge.log"; e2e_fail "purge"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || e2e_fail "left after the purge: $left"
echo "ok: the purge left nothing"
echo "package: 1 passed, 0 failed"
