#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds each, seeded from testdata/fuzz/<name>
# when that folder exists and given the dictionary fuzz/*/<name>.dict when there is one, several
# targets at once. Fails when any target finds a crash, a leak,
# an input slower than FUZZ_INPUT_TIMEOUT seconds or one that needs more than 2 GB; what it found
# is kept under <build>/fuzz-artifacts/.
#
#   tools/run-fuzzers.sh <build folder> [seconds per target]
#
# FUZZ_JOBS sets how many targets run at once: by default one per core, fewer when the memory
# would not hold one rss limit per target.
set -euo pipefail
dir=$1
seconds=${2:-20}
input_timeout=${FUZZ_INPUT_TIMEOUT:-25}
rss_limit_mb=2048
artifacts=$dir/fuzz-artifacts
mkdir -p "$artifacts"
mapfile -t targets < <(find "$dir" -type f -executable -name '*_fuzz' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzzers: no *_fuzz target under $dir (build the zw_fuzzers target first)" >&2
  exit 1
fi
if [ -z "${FUZZ_JOBS:-}" ]; then
  available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  FUZZ_JOBS=$(nproc)
  by_memory=$((available_mb / rss_limit_mb))
  [ "$by_memory" -lt "$FUZZ_JOBS" ] && FUZZ_JOBS=$by_memory
  [ "$FUZZ_JOBS" -lt 1 ] && FUZZ_JOBS=1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs one target into $logs/<name>.log and leaves its exit status in $logs/<name>.status.
run_one() {
  local t=$1 name corpus seeds status
  name=$(basename "$t")
  corpus=$(mktemp -d)
  seeds=testdata/fuzz/$name
  local args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  local dict
  for dict in fuzz/*/"$name".dict; do
    if [ -f "$dict" ]; then args=("-dict=$dict" "${args[@]}"); fi
  done
  status=0
  "$t" -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb="$rss_limit_mb" \
       -print_final_stats=0 -artifact_prefix="$artifacts/$name-" "${args[@]}" \
       >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  rm -rf "$corpus"
}

echo "fuzzers: ${#targets[@]} targets, ${seconds}s each, $FUZZ_JOBS at once"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$FUZZ_JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait || true

passed=0
failed=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  status=$(cat "$logs/$name.status" 2>/dev/null || echo 1)
  if [ "$status" -eq 0 ]; then
    echo "== $name: passed"
    passed=$((passed + 1))
  else
    echo "== $name: FAILED (exit $status)"
    tail -n 40 "$logs/$name.log"
    failed=$((failed + 1))
  fi
done
echo "fuzzers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
