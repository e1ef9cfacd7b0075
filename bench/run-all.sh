#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game and its benchmarks, runs them all and prints the figures
# and their ratios as a Markdown table, with the machine they ran on.
#
#   bench/run-all.sh            # about twelve minutes; the straightforward
#                               # versions at a million entries and the old
#                               # way of deleting a word of 100,000 (six
#                               # minutes, once) take most of it
#   REPS=9 bench/run-all.sh     # repetitions of each quick benchmark (5; median shown)
#   bench/run-all.sh --report   # the table again from the last results
#
# The raw results stay in build/default/bench/results/ (Google Benchmark JSON).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/default
results=$build/bench/results
reps=${REPS:-5}
run=yes
[ "${1:-}" = --report ] && run=no

cd "$root"
echo "building..." >&2
cmake --preset default >/dev/null
cmake --build build/default -j"$(nproc)" --target furba furba_bench furba_qt_bench furba_make_dictionary >/dev/null
mkdir -p "$results"

if [ "$run" = yes ]; then
  cut -d' ' -f1-3 /proc/loadavg >"$results/load-before"
  # Repetitions in random order, so that a busy moment of the machine does not
  # fall on all the runs of one benchmark.
  common=(--benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true
          --benchmark_report_aggregates_only=true --benchmark_out_format=json)
  echo "running the core benchmarks (furba_bench)..." >&2
  "$build/bench/furba_bench" "${common[@]}" --benchmark_out="$results/core.json" >&2
  echo "running the window benchmarks (furba_qt_bench)..." >&2
  QT_QPA_PLATFORM=offscreen "$build/bench/furba_qt_bench" "${common[@]}" --benchmark_out="$results/qt.json" >&2
  cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"
fi
reps=$(jq '.benchmarks | map(.repetitions // 1) | max' "$results/core.json")
load_before=$(cat "$results/load-before")
load_after=$(cat "$results/load-after")
mhz=$(jq '.context.mhz_per_cpu' "$results/core.json")

# name -> milliseconds (the median of the repetitions; a benchmark that runs
# once has its one run), and name -> the size of the program's list.
declare -A ms list
while IFS=$'\t' read -r name time count; do
  ms[$name]=$time
  list[$name]=$count
done < <(jq -r '.benchmarks[]
    | select(.run_type == "iteration" or .aggregate_name == "median")
    | [(.run_name | sub("/iterations:[0-9]+"; "") | sub("/repeats:[0-9]+"; "")),
       (.real_time * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit])),
       (.list // "")] | @tsv' "$results/core.json" "$results/qt.json")

t() {  # t NAME: the time in ms, or stops when the benchmark is missing
  [ -n "${ms[$1]:-}" ] || { echo "no result for $1" >&2; exit 1; }
  echo "${ms[$1]}"
}
fmt() { awk -v x="$1" 'BEGIN { if (x >= 100) printf "%.0f", x; else if (x >= 10) printf "%.1f", x; else if (x >= 1) printf "%.2f", x; else printf "%.3f", x }' | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; if (r >= 100) printf "%.0f", r; else if (r >= 10) printf "%.1f", r; else printf "%.2f", r }'; }
thousands() { printf '%.0f' "$1" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta'; }  # 1000000 -> 1,000,000
atmost() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "yes" : "**no**") }'; }

# Peak resident memory (VmHWM, KiB) and the dictionary file's size (bytes) of the real program started offscreen in a
# copy of its program folder, on the default dictionary or a made one of n
# entries, once its memory has stayed the same for 1.5 s. It is then ended.
peak_rss() {
  local dir pid size hwm="" last="" same=0
  dir=$(mktemp -d "${TMPDIR:-/tmp}/furba-bench-memory-XXXXXX")
  cp -a "$build/game/." "$dir/"
  rm -f "$dir"/LWP*.txt "$dir"/LWU*.txt
  [ "$1" = default ] || "$build/bench/furba_make_dictionary" "$1" "$dir/Library.txt"
  size=$(stat -c %s "$dir/Library.txt")
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$dir/furba" >"$dir/log" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    sleep 0.1
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || { echo "furba ended early" >&2; cat "$dir/log" >&2; exit 1; }
    if [ "$hwm" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 15 ] && break
    else
      same=0
      last=$hwm
    fi
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
  echo "$last $size"
}
echo "measuring the program's memory..." >&2
read -r mem_default size_default < <(peak_rss default)
read -r mem_1m size_1m < <(peak_rss 1000000)
[ -n "$mem_default" ] && [ -n "$mem_1m" ] || { echo "the memory measurement failed" >&2; exit 1; }

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "Machine: $(nproc) CPUs ($cpu, $mhz MHz), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) RAM," \
  "Linux $(uname -r), $(c++ --version | head -1), RelWithDebInfo build;" \
  "load average $load_before before the benchmarks, $load_after after. Times are wall-clock milliseconds," \
  "the median of $reps runs (the straightforward versions marked \"once\" ran once)."
echo
echo "**Loading a dictionary into a sorted list** (target: at most 2 × reading the file at once, cutting it into lines and one stable sort)"
echo
echo "| entries | file order | game | read, split + stable sort | ratio | within 2 × |"
echo "|---:|---|---:|---:|---:|---|"
for n in 28471 150000 1000000; do
  for s in 0 1; do
    g=$(t "BM_LoadSorted/words:$n/shuffled:$s")
    r=$(t "BM_ReadAndSortLines/words:$n/shuffled:$s")
    order=$([ "$s" = 1 ] && echo shuffled || echo "as the game saves it")
    label=$(thousands "$n")
    [ "$n" = 28471 ] && label="$label (default)"
    echo "| $label | $order | $(fmt "$g") | $(fmt "$r") | $(ratio "$g" "$r") | $(atmost "$g" "$(awk -v r="$r" 'BEGIN { print 2 * r }')") |"
  done
done
echo
echo "**The program's search at game start** (the whole dictionary, a stored list of 300 words)"
echo
echo "| entries | reference word | program's list | literal (once) | tight | game | literal / game | game / tight |"
echo "|---:|---|---:|---:|---:|---:|---:|---:|"
for n in 28471 150000 1000000; do
  for l in 7 12 16 20; do
    case $l in
      7) word="ПАРОХОД (7)" ;;
      12) word="КИНЕМАТОГРАФ (12)" ;;
      16) word="ЗАКОНОДАТЕЛЬСТВО (16)" ;;
      20) word="ДОСТОПРИМЕЧАТЕЛЬНОСТЬ (20)" ;;
    esac
    key="words:$n/letters:$l"
    lit=$(t "BM_SearchLiteral/$key")
    tight=$(t "BM_SearchTight/$key")
    game=$(t "BM_SearchGame/$key")
    label=$(thousands "$n")
    [ "$n" = 28471 ] && label="$label (default)"
    echo "| $label | $word | $(thousands "${list[BM_SearchGame/$key]}") | $(fmt "$lit") | $(fmt "$tight") | $(fmt "$game") | $(ratio "$lit" "$game") | $(ratio "$game" "$tight") |"
  done
done
echo
echo "**End of a game and the awards step** (1,000 player words, 10,000 program words, auto-extension on, the dictionary's save included; target: doubling the dictionary at most doubles the time)"
echo
echo "| dictionary entries | game | × the half size | at most 2 × | straightforward (once) | straightforward / game |"
echo "|---:|---:|---:|---|---:|---:|"
prev=""
for n in 250000 500000 1000000; do
  g=$(t "BM_EndAndAwardsGame/words:$n")
  lit=$(t "BM_EndAndAwardsLiteral/words:$n")
  if [ -n "$prev" ]; then growth=$(ratio "$g" "$prev"); ok=$(atmost "$g" "$(awk -v p="$prev" 'BEGIN { print 2 * p }')"); else growth="–"; ok="–"; fi
  echo "| $(thousands "$n") | $(fmt "$g") | $growth | $ok | $(fmt "$lit") | $(ratio "$lit" "$g") |"
  prev=$g
done
echo
echo "**Opening the dictionary editor** (reading the file and the dialog shown and painted; target: under 500 ms at 1,000,000 entries)"
echo
echo "| entries | file order | open, with the load | show only | under 500 ms |"
echo "|---:|---|---:|---:|---|"
for n in 150000 1000000; do
  for s in 0 1; do
    o=$(t "BM_EditorOpen/words:$n/shuffled:$s")
    order=$([ "$s" = 1 ] && echo shuffled || echo "as the game saves it")
    echo "| $(thousands "$n") | $order | $(fmt "$o") | $(fmt "$(t "BM_EditorShowLoaded/words:$n/shuffled:$s")") | $(atmost "$o" 500) |"
  done
done
echo
echo "**Deleting reference word 1** (every 50th word owns an LWP and an LWU file; the game: the whole deletion with its journal and the save of the list; straightforward: each name looked up on its own, as the game did before; target: well under a second)"
echo
echo "| reference words | files | game | straightforward | straightforward / game |"
echo "|---:|---:|---:|---:|---:|"
for n in 10000 100000; do
  g=$(t "BM_DeleteFirstWord_Game/$n")
  lit=$(t "BM_DeleteFirstWord_Literally/$n")
  once=$([ "$n" = 100000 ] && echo " (once)" || true)
  echo "| $(thousands "$n") | $(thousands $((n / 25))) | $(fmt "$g") | $(fmt "$lit")$once | $(ratio "$lit" "$g") |"
done
echo
echo "**Peak memory of the whole program at start** (the real \`furba\`, offscreen, peak resident set VmHWM once start-up is over)"
echo
echo "| dictionary | Library.txt | peak resident memory |"
echo "|---|---:|---:|"
echo "| 28,471 entries (default) | $(awk -v b="$size_default" 'BEGIN { printf "%.1f MiB", b / 1048576 }') | $(awk -v k="$mem_default" 'BEGIN { printf "%.0f MiB", k / 1024 }') |"
echo "| 1,000,000 entries | $(awk -v b="$size_1m" 'BEGIN { printf "%.1f MiB", b / 1048576 }') | $(awk -v k="$mem_1m" 'BEGIN { printf "%.0f MiB", k / 1024 }') |"
