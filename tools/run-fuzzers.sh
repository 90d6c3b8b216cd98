#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds each, seeded from testdata/fuzz/<name>
# when that folder exists. Fails when any target finds a crash.
set -euo pipefail
dir=$1
seconds=${2:-20}
status=0
mapfile -t targets < <(find "$dir" -type f -executable -name '*_fuzz' | sort)
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=$(mktemp -d)
  seeds=testdata/fuzz/$name
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name for ${seconds}s"
  if ! "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" >"$corpus.log" 2>&1; then
    tail -n 40 "$corpus.log"
    status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
echo "fuzzers run: ${#targets[@]}"
exit $status
