#!/usr/bin/env bash
# Installs the build and test tools that a Debian 12 machine (of any architecture) lacks. Does
# nothing when everything is present; needs root only when something is missing. Packages are
# checked with dpkg-query, never by library paths, which differ between architectures.
set -euo pipefail

# The packages every build needs.
required=(cmake ninja-build g++ clang python3 libgtest-dev libgmock-dev libbenchmark-dev
          libclang-rt-14-dev libgmp-dev)
# Packages that only make the build faster (ccache) or give benchmarks their peers (duktape-dev,
# libmujs-dev, rapidjson-dev, libsimdjson-dev, and the duk and mujs shells that
# tools/bench-js-compare runs); their absence is no error.
optional=(ccache duktape-dev libmujs-dev rapidjson-dev libsimdjson-dev duktape mujs)

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: not a Debian system; install by hand: ${required[*]} (optional: ${optional[*]})" >&2
  exit 0
fi

need=()
for p in "${required[@]}"; do installed "$p" || need+=("$p"); done
want=()
for p in "${optional[@]}"; do installed "$p" || want+=("$p"); done

if [ "$(id -u)" != 0 ]; then
  if [ ${#want[@]} -gt 0 ] && [ ${#need[@]} -eq 0 ]; then
    echo "install-deps: optional, for faster rebuilds and benchmark peers: ${want[*]}" >&2
  fi
  if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: missing packages: ${need[*]} (run as root, or install them)" >&2
    exit 1
  fi
  exit 0
fi
all=("${need[@]}" "${want[@]}")
if [ ${#all[@]} -eq 0 ]; then exit 0; fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${need[@]}"
if [ ${#want[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${want[@]}" ||
    echo "install-deps: could not install ${want[*]} (optional)" >&2
fi
