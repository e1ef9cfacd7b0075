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
