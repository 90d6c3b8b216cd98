#!/bin/sh
# Rewrites the golden listings of testdata/vemla/bytecode from the sources beside them.
# A first line "// vemla-compile: OPTIONS" gives the tool's options for that file.
# Usage: tools/vemla_compile/regenerate_goldens.sh PATH/TO/vemla-compile
set -eu
tool=${1:?usage: regenerate_goldens.sh PATH/TO/vemla-compile}
dir=$(dirname "$0")/../../testdata/vemla/bytecode
for js in "$dir"/*.js; do
  options=$(sed -n '1s|^// vemla-compile: ||p' "$js")
  # shellcheck disable=SC2086
  if ! "$tool" $options "$js" > "${js%.js}.listing" 2> "${js%.js}.err"; then
    echo "$js: $(cat "${js%.js}.err")" >&2
    rm -f "${js%.js}.err"
    exit 1
  fi
  rm -f "${js%.js}.err"
done
