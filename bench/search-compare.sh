#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's search beside an older commit: builds bench/search-compare/
# against this tree and against the older one (by default f1e63cd), runs the
# two binaries in turn (old, new, new, old, ...) and prints, for each
# reference word, the medians of both and the median of the paired ratios
# (run i of new over run i of old) as a Markdown table, with the machine and
# its load.
#
#   bench/search-compare.sh                 # 15 runs of each binary, about three minutes
#   RUNS=21 bench/search-compare.sh         # more runs
#   CPUS=6 bench/search-compare.sh          # every run pinned to these cores (taskset)
#   OLD_TREE=/path bench/search-compare.sh  # an existing work tree of the older commit
#   bench/search-compare.sh abc1234         # another older commit
#   bench/search-compare.sh --report        # the table again from the last results
#
# The older tree is a throwaway work tree (build/search-compare/old-tree unless
# OLD_TREE names one): bench/search-compare/ is copied into its bench/ and its
# bench/CMakeLists.txt adds the folder; nothing is committed there. Both builds
# are RelWithDebInfo (the default preset), JOBS (6) jobs at a time. The raw
# results stay in build/search-compare/results/ (Google Benchmark JSON).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/compare-lib.sh
source "$root/bench/compare-lib.sh"
work=$root/build/search-compare
results=$work/results
compare_options "$@"

if [ "$run" = yes ]; then
  build_both search-compare furba_search_compare_bench
  interleave "$old_bin" "$new_bin"
fi

# One line per run and case: side, run, name, wall ms, CPU ms, list size and checksum.
jq -r --arg dir "$results" 'input_filename as $f
    | ($f | ltrimstr($dir + "/") | rtrimstr(".json") | split("-")) as [$side, $run]
    | .benchmarks[]
    | [$side, $run, .run_name, .real_time, .cpu_time, "\(.list) \(.checksum)"] | @tsv' \
  "$results"/old-*.json "$results"/new-*.json >"$results/all.tsv"

# Both builds must have found the same words: one list per case in every run.
same_work "find the same words"

fmt() { awk -v x="$1" 'BEGIN { printf "%.3f", x }'; }
atmost1() { awk -v r="$1" 'BEGIN { print (r <= 1 ? "yes" : "**no**") }'; }

nruns=$(run_count)
describe_runs \
  "Wall-clock milliseconds of \"Старт\" on 1,000,000 entries: the median over $nruns runs of each binary," \
  "old and new in turn, each run the mean of its iterations; \"paired\" is the median of new / old over adjacent runs;" \
  "new ≤ old judges the paired median."
echo
echo "| reference word | program's list | old | new | new / old | paired | pairs where new is faster | new ≤ old |"
echo "|---|---:|---:|---:|---:|---:|---:|---|"
for l in 7 12 16 20; do
  name="BM_SearchGame/letters:$l"
  case $l in
    7) word="ПАРОХОД (7)" ;;
    12) word="КИНЕМАТОГРАФ (12)" ;;
    16) word="ЗАКОНОДАТЕЛЬСТВО (16)" ;;
    20) word="ДОСТОПРИМЕЧАТЕЛЬНОСТЬ (20)" ;;
  esac
  list=$(awk -F'\t' -v n="$name" '$3 == n { split($6, a, " "); print a[1]; exit }' "$results/all.tsv" |
    sed ':a; s/\B[0-9]\{3\}\>/,&/; ta')
  ow=$(times old "$name" 4 | median); nw=$(times new "$name" 4 | median)
  p=$(pairs "$name" 4 | median | xargs printf '%.3f')
  faster=$(pairs "$name" 4 | awk '$1 < 1 { n++ } END { printf "%d of %d", n, NR }')
  echo "| $word | $list | $(fmt "$ow") | $(fmt "$nw") | $(ratio "$nw" "$ow") | $p | $faster | $(atmost1 "$p") |"
done
