#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game under a scratch prefix (not the one the build was
# configured with) and checks what a desktop expects:
# a self-contained, writable program folder, the launchers of the game and of
# furba-passwd, a valid .desktop
# entry, the icons and valid AppStream metainfo. A reinstall keeps word files.
# An install under the installing account's home is that account's own; any
# other prefix is shared by every account and carries the mark that says so.
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/prefix"
# The scratch folder stands for the installing account's home.
HOME="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
game="$prefix/lib/furba"
[ -x "$game/furba" ] || fail "no executable in $game"
for f in ListWord.txt Library.txt LICENSE Enter.wav Exit.wav Victoria.wav AblBla.wav Toilet.wav Roar.wav \
         canon.mid gmanutcr.mid gmarag.mid gmconcer.mid gmmviol.mid gmviolin.mid; do
  [ -f "$game/$f" ] || fail "missing $f in the program folder"
done
[ -f "$game/furba-shipped.list" ] || fail "no list of the shipped files"
grep -qx "$(sha256sum <"$game/Library.txt" | cut -d' ' -f1)  Library.txt" "$game/furba-shipped.list" ||
  fail "the list of shipped files lacks Library.txt's digest"
[ ! -e "$game/furba-shared-install" ] || fail "an install under the home is marked as shared"
for program in furba furba-passwd; do
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$game/$program")" ] ||
    fail "bin/$program does not lead to the program folder's"
done
# furba-passwd started through its launcher finds the program folder, this
# install's data folder.
echo 'новый пароль' | HOME="$scratch" "$prefix/bin/furba-passwd" >/dev/null 2>&1 || fail "bin/furba-passwd failed"
[ "$(stat -c %a "$game/furba-password.conf" 2>/dev/null)" = 600 ] || fail "bin/furba-passwd wrote no password file in $game"
rm "$game/furba-password.conf"
desktop="$prefix/share/applications/furba.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -q '^Name=Фурба$' "$desktop" || fail "desktop name"
grep -q '^Categories=Game;' "$desktop" || fail "desktop category"
# The build was configured for another prefix: the entry must start this one.
exec_of() { sed -n 's/^Exec=//p' "$1"; }
[ "$(exec_of "$desktop")" = "$prefix/bin/furba" ] || fail "Exec=$(exec_of "$desktop") is not $prefix/bin/furba"
[ -x "$(exec_of "$desktop")" ] || fail "Exec names no executable"
[ "$(readlink -f "$(exec_of "$desktop")")" = "$(readlink -f "$game/furba")" ] || fail "Exec does not lead to the game"

# With DESTDIR the files go under it, and the entry names the prefix alone.
staged="$scratch/staged"
DESTDIR="$staged" cmake --install "$build" --prefix /opt/furba-test >/dev/null
staged_desktop="$staged/opt/furba-test/share/applications/furba.desktop"
[ "$(exec_of "$staged_desktop")" = /opt/furba-test/bin/furba ] || fail "DESTDIR: Exec=$(exec_of "$staged_desktop")"
[ -x "$staged$(exec_of "$staged_desktop")" ] || fail "DESTDIR: Exec names no executable inside it"
desktop-file-validate "$staged_desktop" || fail "DESTDIR: desktop-file-validate"
[ ! -e /opt/furba-test ] || fail "DESTDIR: something was installed outside it"

# A prefix with a blank: Exec quotes the path, as the desktop entry format asks.
spaced="$scratch/my games"
cmake --install "$build" --prefix "$spaced" >/dev/null
spaced_desktop="$spaced/share/applications/furba.desktop"
[ "$(exec_of "$spaced_desktop")" = "\"$spaced/bin/furba\"" ] || fail "blank: Exec=$(exec_of "$spaced_desktop")"
[ -x "$spaced/bin/furba" ] || fail "blank: no launcher"
desktop-file-validate "$spaced_desktop" || fail "blank: desktop-file-validate"

# Under /usr, as the Debian package has it, the launcher is /usr/games/furba.
DESTDIR="$scratch/usr-staged" cmake --install "$build" --prefix /usr >/dev/null
usr_desktop="$scratch/usr-staged/usr/share/applications/furba.desktop"
[ "$(exec_of "$usr_desktop")" = /usr/games/furba ] || fail "/usr: Exec=$(exec_of "$usr_desktop")"
for program in furba furba-passwd; do
  [ "$(readlink "$scratch/usr-staged/usr/games/$program")" = ../lib/furba/$program ] || fail "/usr: the $program link"
done
[ -f "$scratch/usr-staged/usr/lib/furba/furba-shared-install" ] || fail "/usr: not marked as shared"
[ -f "$staged/opt/furba-test/lib/furba/furba-shared-install" ] || fail "/opt: not marked as shared"
for s in 32 48 64 128; do
  [ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/furba.png" ] || fail "icon ${s}px"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/furba.svg" ] || fail "scalable icon"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.furba.Furba.metainfo.xml" || fail "appstream"

# A reinstall must not overwrite what the game has learnt.
printf 'Кот\r\n' > "$game/Library.txt"
HOME="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$game/Library.txt")" = "$(printf 'Кот\r\n')" ] || fail "reinstall overwrote Library.txt"
# A shared install holds no player's words: its word files are the shipped ones.
shared="$scratch/usr-staged/usr/lib/furba"
printf 'Кот\r\n' > "$shared/Library.txt"
DESTDIR="$scratch/usr-staged" cmake --install "$build" --prefix /usr >/dev/null
cmp -s "$shared/Library.txt" "$(dirname "$0")/../../data/Library.txt" || fail "a shared reinstall kept an old Library.txt"
echo "install: 1 passed, 0 failed"
