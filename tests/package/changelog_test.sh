#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The changelog check the build runs (cmake/Changelog.cmake) on small
# changelogs: one that keeps every version's entry, newest first, is gzipped
# as it is, the same bytes on every run; one whose first entry is not this
# version's, whose versions or dates are out of order, whose weekday does not
# fit its date or whose entry lacks its signature stops the build, saying why.
# Arguments: the source folder, a scratch folder.
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*"; exit 1; }

# entry VERSION DATE: one entry, its signature dated DATE (none when DATE is -).
entry() {
  printf 'furba (%s) unstable; urgency=medium\n\n  * Changes of %s, «Фурба».\n\n' "$1" "$1"
  [ "$2" = - ] || printf ' -- Furba developers <furba@example.org>  %s\n\n' "$2"
}
new='Sun, 03 Jan 2027 19:23:50 +0000'
old='Fri, 18 Dec 2026 19:54:56 +0000'
older='Mon, 30 Nov 2026 08:00:00 +0000'

# name | the version built | the entries, top to bottom | what the check says ("" for nothing: it passes)
cases=(
  "one entry|1.0|1.0/$new|"
  "three versions, newest first|1.2|1.2/$new 1.1/$old 1.0/$older|"
  "a Debian revision below|1.1|1.1/$new 1.0-2/$old|"
  "the top entry is an older version's|1.1|1.0/$new|the newest entry is 1.0's, not 1.1's"
  "versions out of order|1.2|1.2/$new 1.0/$old 1.1/$older|1.1 is not older than 1.0"
  "a version twice|1.1|1.1/$new 1.1/$old|1.1 is not older than 1.1"
  "dates out of order|1.1|1.1/$old 1.0/$new|1.0's date is not older"
  "the same date twice|1.1|1.1/$new 1.0/$new|1.0's date is not older"
  "a weekday that does not fit|1.0|1.0/Mon, 03 Jan 2027 19:23:50 +0000|is not a date in UTC"
  "a date in another zone|1.0|1.0/Sun, 03 Jan 2027 20:23:50 +0100|is not a date in UTC"
  "an entry without its signature|1.1|1.1/- 1.0/$old|the entry of 1.1 has no signature line"
  "the last entry without its signature|1.0|1.0/-|the entry of 1.0 has no signature line"
  "no entry at all|1.0||no entry"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name version entries says <<<"$c"
  n=$((n + 1))
  f="$scratch/$n.changelog"
  : >"$f"
  # One "VERSION/DATE" a line: the version up to the slash, the date after it.
  while read -r -d/ v && read -r d; do
    entry "$v" "$d" >>"$f"
  done < <(sed 's| \([0-9][0-9.-]*\)/|\n\1/|g' <<<"$entries" | sed '/^$/d')
  run() { cmake -DCHANGELOG="$f" -DVERSION="$version" -DOUTPUT="$1" -P "$src/cmake/Changelog.cmake" 2>&1; }
  if out=$(run "$scratch/$n.gz"); then
    [ -z "$says" ] || fail "$name: passed, expected \"$says\""
    zcat "$scratch/$n.gz" | cmp -s - "$f" || fail "$name: the gzipped changelog is not the changelog"
    # What passes is a changelog to Debian's own parser, every entry in it.
    parsed=$(dpkg-parsechangelog -l "$f" --all --format rfc822 2>&1 | sed -n 's/^Version: //p' | tr '\n' ' ')
    [ "$parsed" = "$(grep -o '\(^\| \)[0-9][0-9.-]*/' <<<"$entries" | tr -d ' /' | tr '\n' ' ')" ] ||
      fail "$name: dpkg-parsechangelog reads the versions \"$parsed\""
    [ "$(od -An -tx1 -j3 -N5 "$scratch/$n.gz" | tr -d ' ')" = 0000000000 ] ||
      fail "$name: the gzip header carries a name or a time"
    touch -d '2001-01-01' "$f"
    run "$scratch/$n.again.gz" >/dev/null || fail "$name: the second run failed"
    cmp -s "$scratch/$n.gz" "$scratch/$n.again.gz" || fail "$name: two runs gave different bytes"
  else
    [ -n "$says" ] || fail "$name: refused: $out"
    [[ "$(tr -s ' \n' '  ' <<<"$out")" == *"$says"* ]] || fail "$name: said \"$out\", expected \"$says\""
    [ ! -e "$scratch/$n.gz" ] || fail "$name: refused, yet wrote the gzipped changelog"
  fi
  echo "ok: $name"
done
echo "changelog: $n passed, 0 failed"
