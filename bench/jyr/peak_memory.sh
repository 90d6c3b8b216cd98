#!/bin/sh
# Peak memory of jyr-lex and jyr-parse on a large realistic script: concatenated copies of the
# committed lodash and jQuery sources (jQuery readable and minified), each wrapped in a function so
# that the whole stays one valid script. Prints the input size, then each tool's peak resident set
# size, its ratio to the input, its run time and its exit status.
#
#   bench/jyr/peak_memory.sh BUILD_DIR [MEGABYTES [LIBRARY...]]
#
# MEGABYTES defaults to 50; LIBRARY names files under testdata/jyr (default: lodash-4.17.21.js
# jquery-3.7.1.js jquery-3.7.1.min.js), e.g. only jquery-3.7.1.min.js for the densest text.
set -eu
build=${1:?usage: peak_memory.sh BUILD_DIR [MEGABYTES [LIBRARY...]]}
megabytes=${2:-50}
[ $# -ge 2 ] && shift 2 || shift $#
libraries=${*:-lodash-4.17.21.js jquery-3.7.1.js jquery-3.7.1.min.js}
root=$(cd "$(dirname "$0")/../.." && pwd)
input=$(mktemp /tmp/jyr-peak-XXXXXX.js)
trap 'rm -f "$input" "$input.time"' EXIT

limit=$((megabytes * 1024 * 1024))
while [ "$(wc -c <"$input")" -lt "$limit" ]; do
  for library in $libraries; do
    printf ';(function () {\n' >>"$input"
    cat "$root/testdata/jyr/$library" >>"$input"
    printf '\n})();\n' >>"$input"
  done
done
size=$(wc -c <"$input")
echo "input: $size bytes ($libraries)"

for tool in jyr-lex jyr-parse; do
  exe="$build/tools/jyr_${tool#jyr-}/$tool"
  status=0
  /usr/bin/time -f '%M %e' -o "$input.time" "$exe" "$input" >/dev/null 2>&1 || status=$?
  read -r kib seconds <"$input.time"
  awk -v t="$tool" -v k="$kib" -v s="$size" -v sec="$seconds" -v st="$status" \
    'BEGIN { printf "%-10s peak %8.1f MB  %5.2fx input  %6.2f s  status %d\n", t, k / 1024, k * 1024 / s, sec, st }'
done
