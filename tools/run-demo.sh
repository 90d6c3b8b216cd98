#!/usr/bin/env bash
# Runs the main job: the demo application peer starts the helper, sends it the demo widget on a
# plain stream with the project's test bundles, taps it, changes its width and theme, shows every
# frame both ways, then says what the helper did with it.
# Its status is the demo's: non-zero when the helper fails.
set -euo pipefail
build=${1:-build/release}
peer=$build/tools/demo_peer/demo-peer
helper=$build/src/entry/ZelkoraVedoveVazuva
for program in "$peer" "$helper"; do
  if [ ! -x "$program" ]; then
    echo "run-demo: $program is not built (make run builds it)" >&2
    exit 1
  fi
done
exec "$peer" --plain "$helper" testdata/demo/widget.html
