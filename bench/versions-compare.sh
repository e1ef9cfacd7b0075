#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the record of file versions costs: builds bench/versions/ against this
# tree and against an older commit (by default f1e63cd, the last one before the
# record), runs the two binaries in turn (old, new, new, old, ...) and prints
# the medians of both and their ratio as a Markdown table, with the machine and
# its load.
#
#   bench/versions-compare.sh                # 15 runs of each binary, about six minutes
#   RUNS=21 bench/versions-compare.sh        # more runs
#   CPUS=6,7 bench/versions-compare.sh       # every run pinned to these cores (taskset)
#   OLD_TREE=/path bench/versions-compare.sh # an existing work tree of the older commit
#   bench/versions-compare.sh abc1234        # another older commit
#   bench/versions-compare.sh --report       # the table again from the last results
#
# The older tree is a throwaway work tree (build/versions-compare/old-tree
# unless OLD_TREE names one): bench/versions/ is copied into its bench/ and
# its bench/CMakeLists.txt adds the folder; nothing is committed there. Both
# builds are RelWithDebInfo (the default preset), JOBS (6) jobs at a time.
# The raw results stay in build/versions-compare/ (Google Benchmark JSON).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/compare-lib.sh
source "$root/bench/compare-lib.sh"
work=$root/build/versions-compare
results=$work/results
compare_options "$@"

if [ "$run" = yes ]; then
  build_both versions furba_versions_bench
  interleave "$old_bin" "$new_bin"
fi

# One line per run and benchmark: side, run, name, wall ms, CPU ms, the counters.
jq -r --arg dir "$results" 'input_filename as $f
    | ($f | ltrimstr($dir + "/") | rtrimstr(".json") | split("-")) as [$side, $run]
    | .benchmarks[]
    | [$side, $run, (.run_name | sub("/iterations:[0-9]+"; "")), .real_time, .cpu_time,
       ([.learnt, .entries, .library_sum, .stored_sum, .player_sum] | map(tostring) | join(" "))] | @tsv' \
  "$results"/old-*.json "$results"/new-*.json >"$results/all.tsv"

# Both builds must have done the same work: the same counters in every run.
same_work "do the same work"

fmt() { awk -v x="$1" 'BEGIN { if (x >= 100) printf "%.0f", x; else if (x >= 10) printf "%.1f", x; else printf "%.2f", x }'; }
within() { awk -v r="$1" 'BEGIN { print (r <= 1.05 ? "yes" : "**no**") }'; }
# The median over the pairs of adjacent runs (run i of both) of new / old.
paired() { pairs "$1" "$2" | median; }

nruns=$(run_count)
describe_runs \
  "Milliseconds per step: the median over $nruns runs of each binary, old and new in turn," \
  "each run the mean of its iterations (10 of the awards and of each load, 5 of the start-up)."
echo
echo "| step | words | old wall | new wall | new / old | paired | within 1.05 × | old CPU | new CPU | new / old CPU |"
echo "|---|---:|---:|---:|---:|---:|---|---:|---:|---:|"
for name in BM_Awards/words:100000 BM_Awards/words:250000 BM_Awards/words:500000 BM_Awards/words:1000000 \
            BM_StartupLoad/words:1000000/record:1 BM_StartupLoad/words:1000000/record:0 BM_FormCreate/words:1000000; do
  case $name in
    BM_Awards/*) step="end of a game and the awards" ;;
    BM_StartupLoad/*/record:1) step="the dictionary's load at start-up" ;;
    BM_StartupLoad/*/record:0) step="the same load, the record left out (old: the same)" ;;
    BM_FormCreate/*) step="the whole start-up (every change since the old commit)" ;;
  esac
  words=$(printf '%s' "${name#*words:}" | sed 's|/.*||' | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta')
  ow=$(times old "$name" 4 | median); nw=$(times new "$name" 4 | median)
  oc=$(times old "$name" 5 | median); nc=$(times new "$name" 5 | median)
  r=$(ratio "$nw" "$ow")
  echo "| $step | $words | $(fmt "$ow") | $(fmt "$nw") | $r | $(paired "$name" 4 | xargs printf '%.3f') | $(within "$r") |" \
    "$(fmt "$oc") | $(fmt "$nc") | $(ratio "$nc" "$oc") |"
done
