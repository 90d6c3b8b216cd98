#!/usr/bin/env bash
# What CI spends, step by step: wall and CPU seconds (user + system of the step's whole process
# tree) of each step, the most expensive translation units of each build and the slowest tests.
#
#   tools/ci-cost.sh step NAME COMMAND...   runs COMMAND, prints its wall and CPU seconds and,
#                                           when ZW_COST_DIR is set, appends them to
#                                           $ZW_COST_DIR/steps.tsv
#   tools/ci-cost.sh save BUILD NAME        keeps BUILD's .ninja_log and ctest timings under
#                                           $ZW_COST_DIR/NAME (CI removes a build before the next)
#   tools/ci-cost.sh report [DIR]           prints the tables from DIR (default $ZW_COST_DIR):
#                                           steps.tsv, then for each saved build its 20 most
#                                           expensive translation units and its 20 slowest tests
#
# `.ci/run` does all three, so its log ends with the table; `make` steps record themselves when
# ZW_COST_DIR is set, e.g. `ZW_COST_DIR=$PWD/build/cost make test` then
# `tools/ci-cost.sh report build/cost`. A compile's CPU seconds are close to its wall time in
# .ninja_log when the machine is not oversubscribed; ctest records wall time only.
set -euo pipefail

# Seconds in bash's `times` format ("1m2.345s") as a plain number.
seconds_of() {
  awk -v t="$1" 'BEGIN { split(t, p, "m"); sub("s", "", p[2]); printf "%.2f", p[1] * 60 + p[2] }'
}

step() {
  local name=$1
  shift
  local start=$EPOCHREALTIME status=0 times_file
  "$@" || status=$?
  local end=$EPOCHREALTIME
  times_file=$(mktemp)
  # The second line of `times` is the user and system time of every finished child, grandchildren
  # included: here, of COMMAND's whole tree.
  times >"$times_file"
  local user sys
  user=$(awk 'NR == 2 { print $1 }' "$times_file")
  sys=$(awk 'NR == 2 { print $2 }' "$times_file")
  rm -f "$times_file"
  local wall cpu
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  cpu=$(awk -v u="$(seconds_of "$user")" -v s="$(seconds_of "$sys")" 'BEGIN { printf "%.1f", u + s }')
  echo "ci-cost: step $name: ${wall} s wall, ${cpu} CPU-s, exit $status"
  if [ -n "${ZW_COST_DIR:-}" ]; then
    mkdir -p "$ZW_COST_DIR"
    printf '%s\t%s\t%s\t%s\n' "$name" "$wall" "$cpu" "$status" >>"$ZW_COST_DIR/steps.tsv"
  fi
  return "$status"
}

save() {
  local build=$1 name=$2
  local dest=${ZW_COST_DIR:?ZW_COST_DIR names the folder to keep the timings in}/$name
  mkdir -p "$dest"
  [ -f "$build/.ninja_log" ] && cp "$build/.ninja_log" "$dest/ninja_log"
  [ -f "$build/Testing/Temporary/CTestCostData.txt" ] &&
    cp "$build/Testing/Temporary/CTestCostData.txt" "$dest/ctest_costs"
  return 0
}

# The .ninja_log's last record of each output (a rebuild writes a second one), as
# "seconds output", most expensive first. Compiles and links both count.
ninja_costs() {
  awk -F'\t' '!/^#/ { cost[$4] = ($2 - $1) / 1000 } END { for (o in cost) printf "%.1f\t%s\n", cost[o], o }' "$1" |
    sort -t$'\t' -k1,1 -rn
}

report() {
  local dir=${1:-${ZW_COST_DIR:?give the folder the timings were kept in}}
  if [ -f "$dir/steps.tsv" ]; then
    echo "== CI steps (seconds)"
    printf '%-22s %9s %9s\n' step wall CPU
    # A step named "make ..." holds the steps before it (make's own); the total counts the others.
    awk -F'\t' '{ printf "%-22s %9.1f %9.1f %s\n", $1, $2, $3, ($4 == 0 ? "" : "FAILED " $4) }
                $1 !~ /^make / { w += $2; c += $3 }
                END { printf "%-22s %9.1f %9.1f\n", "total", w, c }' "$dir/steps.tsv"
  fi
  local sub name
  for sub in "$dir"/*/; do
    name=$(basename "$sub")
    if [ -f "$sub/ninja_log" ]; then
      echo
      echo "== $name build: $(ninja_costs "$sub/ninja_log" | awk -F'\t' '{ s += $1; n++ } END { printf "%d outputs, %.0f s of compiling and linking", n, s }')"
      echo "   the 20 most expensive outputs (seconds):"
      ninja_costs "$sub/ninja_log" | awk 'NR <= 20' | awk -F'\t' '{ printf "%8.1f  %s\n", $1, $2 }'
    fi
    if [ -f "$sub/ctest_costs" ]; then
      echo
      echo "== $name tests: $(awk 'NF == 3 { s += $3; n++ } END { printf "%d tests, %.0f s of wall time", n, s }' "$sub/ctest_costs")"
      echo "   the 20 slowest (seconds of wall time; corpus runners run several processes):"
      awk 'NF == 3 { printf "%.1f\t%s\n", $3, $1 }' "$sub/ctest_costs" | sort -t$'\t' -k1,1 -rn | awk 'NR <= 20' |
        awk -F'\t' '{ printf "%8.1f  %s\n", $1, $2 }'
    fi
  done
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  step) step "$@" ;;
  save) save "$@" ;;
  report) report "$@" ;;
  *)
    echo "usage: tools/ci-cost.sh step NAME COMMAND... | save BUILD NAME | report [DIR]" >&2
    exit 2
    ;;
esac
