#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of one commit give the same package, byte for byte. The commit
# (the source folder's HEAD: what is not committed takes no part) is cloned
# into two folders of different names and depths; the second clone's files get
# other times, and its checkout and build another umask, as on another
# machine. Each is configured with the package preset and builds, two
# jobs at once with a bounded number of jobs each, only what the package holds,
# and CPack packs it; SOURCE_DATE_EPOCH is left to the build (the last
# commit's time). The two .debs must be the same bytes; when they are not, the
# files inside them that differ are named.
# It takes minutes (two builds of the game), so it runs only when
# FURBA_SLOW_TESTS=1 is in the environment and is skipped (status 77) else.
# Arguments: the source folder, a scratch folder; JOBS (default 3) per build.
set -euo pipefail
src=$1
scratch=$2
jobs=${JOBS:-3}
if [ "${FURBA_SLOW_TESTS:-}" != 1 ]; then
  echo "SKIP: two package builds take minutes: run with FURBA_SLOW_TESTS=1"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*"; exit 1; }
unset SOURCE_DATE_EPOCH DEB_BUILD_MAINT_OPTIONS DEB_BUILD_OPTIONS

commit=$(git -C "$src" rev-parse HEAD)
first="$scratch/one"
second="$scratch/two/an-other-folder"
# clone FOLDER UMASK
clone() {
  (
    umask "$2"
    git clone --quiet --no-checkout "$src" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
  )
}
clone "$first" 022
clone "$second" 002
find "$second" -path "$second/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +

# build CLONE UMASK: the package of CLONE, in CLONE/build/package.
build() {
  local clone=$1 log=$1.log
  (
    umask "$2"
    cd "$clone"
    cmake --preset package >/dev/null
    cmake --build build/package -j "$jobs" --target furba furba-passwd furba_data furba_changelog >/dev/null
    cpack --config build/package/CPackConfig.cmake -B build/package/deb >/dev/null
  ) >"$log" 2>&1 || { echo "the build in $clone failed:"; tail -40 "$log"; return 1; }
}
start=$(date +%s)
build "$first" 022 &
one=$!
build "$second" 002 &
two=$!
status=0
wait "$one" || status=1
wait "$two" || status=1
[ "$status" = 0 ] || fail "a build failed"
echo "ok: two builds of $commit in $(( $(date +%s) - start )) s"

debs=()
for clone in "$first" "$second"; do
  debs+=("$(ls "$clone"/build/package/deb/furba_*.deb)")
done
if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "ok: the two packages are the same $(stat -c %s "${debs[0]}") bytes ($(basename "${debs[0]}"))"
  echo "reproducible: 1 passed, 0 failed"
  exit 0
fi

# What differs: the members' listings (names, modes, owners, times), the
# control files and every file inside.
echo "the packages differ: ${debs[*]}"
for i in 0 1; do
  dpkg-deb -R "${debs[$i]}" "$scratch/unpacked-$i"
  dpkg-deb -c "${debs[$i]}" >"$scratch/listing-$i"
done
diff "$scratch/listing-0" "$scratch/listing-1" || true
(cd "$scratch/unpacked-0" && find . -type f; cd "$scratch/unpacked-1" && find . -type f) | sort -u |
  while read -r f; do
    cmp -s "$scratch/unpacked-0/$f" "$scratch/unpacked-1/$f" || echo "differs: ${f#./}"
  done
fail "two builds of one commit gave different packages"
