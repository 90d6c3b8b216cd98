#!/usr/bin/env bash
# Runs the main job: the demo application peer starts the helper, sends it the demo widget on a
# hosting stream with the project's test bundles and plays the messenger's platform end: it opens
# the renderer, answers its font, width and image requests, asks for a frame when the renderer's
# State is dirty or wants a tick (as docs/hosting.md says a platform does), taps the button,
# narrows the widget to 320 px and switches the theme to dark, shows every frame both ways and
# writes the first and last frames as build/release/demo/first.png and last.png.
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
exec "$peer" --timeout 30 --frames "$build/demo" "$helper" testdata/demo/widget.html
