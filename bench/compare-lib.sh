# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that run one benchmark built from two trees share; sourced.
# It reads the caller's root, results, runs, pin, old_tree and old_commit.
# shellcheck shell=bash disable=SC2154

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
