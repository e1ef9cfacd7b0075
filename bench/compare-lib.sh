# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that run one benchmark built from two trees share; sourced.
# It reads the caller's root, work and results.
# shellcheck shell=bash disable=SC2154,SC2034

# compare_options ARGS...: --report (only the summary of the last run) and an
# older commit (f1e63cd unless given); sets run, old_commit, runs, jobs and pin.
compare_options() {
  runs=${RUNS:-15}
  jobs=${JOBS:-6}
  run=yes
  old_commit=f1e63cd
  local a
  for a in "$@"; do
    case $a in
      --report) run=no ;;
      *) old_commit=$a ;;
    esac
  done
  pin=()
  if [ -n "${CPUS:-}" ]; then pin=(taskset -c "$CPUS"); fi
}

# build_both DIR TARGET: the benchmark in bench/DIR, built against an older
# tree at $old_commit ($OLD_TREE, or a throwaway work tree in $work/old-tree;
# bench/DIR is copied into it and added to its bench/CMakeLists.txt) and
# against this one; sets old_tree, old_bin and new_bin.
build_both() {
  local dir=$1 target=$2 want tree
  old_tree=${OLD_TREE:-$work/old-tree}
  if [ ! -e "$old_tree/.git" ]; then
    mkdir -p "$work"
    git -C "$root" worktree add --detach "$old_tree" "$old_commit" >&2
  fi
  want=$(git -C "$root" rev-parse "$old_commit^{commit}")
  [ "$(git -C "$old_tree" rev-parse HEAD)" = "$want" ] || { echo "$old_tree is not at $old_commit" >&2; exit 1; }
  rm -rf "${old_tree:?}/bench/$dir"
  cp -r "$root/bench/$dir" "$old_tree/bench/$dir"
  grep -q "^add_subdirectory($dir)" "$old_tree/bench/CMakeLists.txt" ||
    printf '\nadd_subdirectory(%s)\n' "$dir" >>"$old_tree/bench/CMakeLists.txt"
  for tree in "$old_tree" "$root"; do
    echo "building $(git -C "$tree" log -1 --format=%h) in $tree..." >&2
    (cd "$tree" && cmake --preset default -DFURBA_TESTS=ON >/dev/null &&
      cmake --build build/default -j"$jobs" --target "$target" >/dev/null)
  done
  old_bin=$old_tree/build/default/bench/$dir/$target
  new_bin=$root/build/default/bench/$dir/$target
}

# interleave OLD_BIN NEW_BIN: runs the two binaries in turn, $runs pairs, under
# "${pin[@]}", each run's JSON and log in $results (emptied first) with the
# commits ($old_commit in $old_tree, and $root) and the load before, during
# and after.
interleave() {
  local old_bin=$1 new_bin=$2 i side bin order
  rm -rf "$results"
  mkdir -p "$results"
  echo "$old_commit ($(git -C "$old_tree" log -1 --format=%h))" >"$results/old-commit"
  echo "$(git -C "$root" log -1 --format=%h)$(git -C "$root" diff --quiet HEAD -- src || echo ' with changes')" >"$results/new-commit"
  echo "${CPUS:-}" >"$results/cpus"
  cut -d' ' -f1-3 /proc/loadavg >"$results/load-before"
  : >"$results/load-during"
  for i in $(seq 1 "$runs"); do
    # Each pair in the other order from the last, so that neither binary
    # always runs first after a pause or a change of the machine's load.
    if [ $((i % 2)) = 1 ]; then order="old new"; else order="new old"; fi
    for side in $order; do
      bin=$old_bin
      [ "$side" = new ] && bin=$new_bin
      echo "run $i/$runs: $side" >&2
      "${pin[@]}" "$bin" --benchmark_out="$results/$side-$i.json" --benchmark_out_format=json >/dev/null 2>"$results/$side-$i.log"
      cut -d' ' -f1 /proc/loadavg >>"$results/load-during"
    done
  done
  cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"
}

# same_work WHAT: every case gave one result (the counters in column 6 of
# all.tsv) across both builds and all runs; otherwise says the two builds did
# not WHAT, shows them, and stops.
same_work() {
  if [ "$(cut -f3,6 "$results/all.tsv" | sort -u | cut -f1 | uniq -d)" != "" ]; then
    echo "the two builds did not $1:" >&2
    cut -f1,3,6 "$results/all.tsv" | sort -u >&2
    exit 1
  fi
}

# Figures out of all.tsv (side, run, name, wall ms, CPU ms, counters).
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# times SIDE NAME COLUMN: that column of every run of one side and case.
times() { awk -F'\t' -v s="$1" -v n="$2" -v c="$3" '$1 == s && $3 == n { print $c }' "$results/all.tsv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# pairs NAME COLUMN: new / old over the pairs of adjacent runs (run i of both), one a line.
pairs() {
  join <(awk -F'\t' -v n="$1" -v c="$2" '$1 == "old" && $3 == n { print $2, $c }' "$results/all.tsv" | sort) \
       <(awk -F'\t' -v n="$1" -v c="$2" '$1 == "new" && $3 == n { print $2, $c }' "$results/all.tsv" | sort) |
    awk '{ print $3 / $2 }'
}

# run_count: how many runs of each binary all.tsv holds.
run_count() { awk -F'\t' '$1 == "old"' "$results/all.tsv" | cut -f2 | sort -u | wc -l; }

# describe_runs TEXT...: the commits, the machine and the load, then TEXT.
describe_runs() {
  local cpu cpus load_during
  cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
  cpus=$(cat "$results/cpus")
  load_during=$(sort -g "$results/load-during" | awk '{ v[NR] = $1 } END { printf "%s–%s", v[1], v[NR] }')
  echo "Old: $(cat "$results/old-commit"); new: $(cat "$results/new-commit")."
  echo "Machine: $(nproc) CPUs ($cpu), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) RAM," \
    "Linux $(uname -r), $(c++ --version | head -1), RelWithDebInfo build;" \
    "$([ -n "$cpus" ] && echo "runs pinned to CPUs $cpus; " || true)load average $(cat "$results/load-before") before," \
    "$load_during between runs, $(cat "$results/load-after") after." "$@"
}
