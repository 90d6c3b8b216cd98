#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds each, seeded from testdata/fuzz/<name>
# when that folder exists. Fails when any target finds a crash; what it found is kept under
# <build>/fuzz-artifacts/.
set -euo pipefail
dir=$1
seconds=${2:-20}
artifacts=$dir/fuzz-artifacts
mkdir -p "$artifacts"
passed=0
failed=0
mapfile -t targets < <(find "$dir" -type f -executable -name '*_fuzz' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzzers: no *_fuzz target under $dir (build the zw_fuzzers target first)" >&2
  exit 1
fi
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=$(mktemp -d)
  seeds=testdata/fuzz/$name
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name for ${seconds}s"
  if "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$artifacts/$name-" "${args[@]}" >"$corpus.log" 2>&1; then
    passed=$((passed + 1))
  else
    tail -n 40 "$corpus.log"
    failed=$((failed + 1))
  fi
  rm -rf "$corpus" "$corpus.log"
done
echo "fuzzers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
