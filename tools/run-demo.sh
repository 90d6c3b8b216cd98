#!/usr/bin/env bash
# Runs the main job: the demo application peer starts the helper and shows what it says.
set -euo pipefail
build=$1
if [ -x "$build/tools/demo_peer/demo-peer" ]; then
  exec "$build/tools/demo_peer/demo-peer" "$build/src/entry/ZelkoraVedoveVazuva" testdata/demo/widget.html
fi
echo "The demo peer is not built yet; the built programs:"
find "$build" -maxdepth 4 -type f -executable \( -name ZelkoraVedoveVazuva -o -name Updater \) -print
