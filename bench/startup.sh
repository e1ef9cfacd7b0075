#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time of the whole program, measured from outside: from the exec of
# furba to the mapping of its main window on a virtual X server, with the
# default dictionary and with generated ones of 150,000 and 1,000,000 words.
# Several runs of each; prints each run and the median.
#
# Usage: bench/startup.sh [FURBA] [RUNS] [SIZES]
#   FURBA  the executable in its program folder (default build/default/game/furba)
#   RUNS   runs per dictionary (default 5)
#   SIZES  generated dictionary sizes (default "150000 1000000"; the default
#          dictionary is always measured first)
# Work files go to ${TMPDIR:-/tmp}/furba-startup-bench (the generated
# dictionaries are kept there for the next run).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$here/../build/default/game/furba}")
runs=${2:-5}
sizes=${3:-"150000 1000000"}
work=${TMPDIR:-/tmp}/furba-startup-bench
[ -x "$exe" ] || { echo "no executable $exe (build first)"; exit 1; }
mkdir -p "$work"
source "$here/../tests/e2e/lib.sh"

# make_dictionary N OUT: N different Russian-like words (syllables of
# consonants and vowels), capitalised, Windows-1251, CR LF, in the game's
# order. The same N gives the same file. Every word is a capital and then
# small letters without Ё, so the byte order of Windows-1251 is the game's.
make_dictionary() {
  local n=$1 out=$2
  [ -s "$out" ] && [ "$(wc -l <"$out")" = "$n" ] && return 0
  awk -v n="$n" 'BEGIN {
      srand(1994)
      split("б в г д ж з к л м н п р с т ф х ц ч ш щ", c, " ")
      split("Б В Г Д Ж З К Л М Н П Р С Т Ф Х Ц Ч Ш Щ", C, " ")
      split("а е и о у ы э ю я", v, " ")
      split("А Е И О У Ы Э Ю Я", V, " ")
      split("й ь", e, " ")
      nc = length(c); nv = length(v)
      for (i = 0; i < n * 1.3; i++) {
        s = int(2 + rand() * 4)
        if (rand() < 0.2) { w = V[int(1 + rand() * nv)]; first = 0 } else { w = ""; first = 1 }
        for (k = 0; k < s; k++) {
          j = int(1 + rand() * nc)
          w = w (first ? C[j] : c[j]) v[int(1 + rand() * nv)]
          first = 0
          if (rand() < 0.3) w = w c[int(1 + rand() * nc)]
        }
        if (rand() < 0.1) w = w e[int(1 + rand() * 2)]
        print w
      }
    }' | iconv -f UTF-8 -t CP1251 | LC_ALL=C sort -u | shuf -n "$n" --random-source=<(yes) |
    LC_ALL=C sort | LC_ALL=C awk '{ printf "%s\r\n", $0 }' >"$out.new"
  [ "$(wc -l <"$out.new")" = "$n" ] || { echo "could not make $n different words"; exit 1; }
  mv "$out.new" "$out"
}

# A program folder per dictionary: the built one, with its Library.txt
# replaced for the generated sizes.
folders=()
labels=()
prepare() {  # LABEL [SIZE]
  local dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$(dirname "$exe")/." "$dir/"
  if [ -n "${2:-}" ]; then
    make_dictionary "$2" "$work/Library-$2.txt"
    cp "$work/Library-$2.txt" "$dir/Library.txt"
  fi
  folders+=("$dir")
  labels+=("$1 ($(wc -l <"$dir/Library.txt") entries, $(du -k "$dir/Library.txt" | cut -f1) KiB)")
}
prepare default
for n in $sizes; do prepare "$n" "$n"; done

e2e_init "$exe" "$work/scratch"
e2e_start_x
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset QT_QPA_PLATFORM

# one_run DIR: milliseconds from the exec to the MapNotify of the program's
# first top-level window, as the X server reports it to a watching client.
one_run() {
  local dir=$1 events="$work/scratch/events" start mapped line pid watcher
  rm -f "$events"
  mkfifo "$events"
  stdbuf -oL xev -root -event substructure >"$events" 2>/dev/null &
  watcher=$!
  exec 7<"$events"
  sleep 0.2  # xev is listening
  start=$(date +%s%N)
  (cd "$dir" && exec ./furba) >"$work/scratch/furba.log" 2>&1 &
  pid=$!
  mapped=""
  while read -r -t 30 line <&7; do
    if [[ $line == MapNotify* ]]; then mapped=$(date +%s%N); break; fi
  done
  exec 7<&-
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  rm -f "$events"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$mapped" ] || { echo "no window within 30 s" >&2; cat "$work/scratch/furba.log" >&2; return 1; }
  echo $(((mapped - start) / 1000000))
}

echo "start-up to the mapped main window, $runs runs each ($(nproc) cores)"
for i in "${!folders[@]}"; do
  times=()
  for _ in $(seq 1 "$runs"); do times+=("$(one_run "${folders[$i]}")"); done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')
  printf '%-40s median %5s ms   runs: %s\n' "${labels[$i]}" "$median" "${times[*]}"
done
