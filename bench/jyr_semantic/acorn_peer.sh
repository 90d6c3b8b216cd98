#!/bin/sh
# Runs the acorn peer of the semantic benchmark; installs acorn 8 into a local, ignored
# node_modules first. Prints nothing (and fails) when node or the package is unavailable.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
command -v node >/dev/null 2>&1 || exit 1
if [ ! -d "$here/node_modules/acorn" ]; then
  (cd "$here" && npm install --no-save --no-package-lock acorn@8 >/dev/null 2>&1) || exit 1
fi
cd "$here" && node acorn_peer.mjs "$root"
