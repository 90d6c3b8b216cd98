#!/usr/bin/env bash
# Installs what a Debian 12 machine (of any architecture) lacks to build and test the project.
# When everything required is present it does nothing and touches no network, so `make run` and
# `make test` work offline; it needs root only when something is missing. With --bench it also
# installs the optional packages (make bench does). Packages are checked with dpkg-query, never
# by library paths, which differ between architectures.
set -euo pipefail

with_optional=0
case "${1:-}" in
  "") ;;
  --bench) with_optional=1 ;;
  *) echo "usage: install-deps.sh [--bench]" >&2; exit 2 ;;
esac

# The packages every build and test run needs (locales: the sources of the test locale below;
# lld: links the tests, benchmarks and fuzz targets, the build falls back to ld without it).
required=(cmake ninja-build g++ clang lld python3 libgtest-dev libgmock-dev libbenchmark-dev
          libclang-rt-14-dev libgmp-dev locales)
# Packages that only make the build faster (ccache, used when present) or give benchmarks their
# peers (duktape-dev, libmujs-dev, rapidjson-dev, libsimdjson-dev, and the duk and mujs shells
# that tools/bench-js-compare runs); installed with --bench only, their absence is no error.
optional=(ccache duktape-dev libmujs-dev rapidjson-dev libsimdjson-dev duktape mujs)
# The locale with a decimal comma under which the number formatting tests check that the
# process locale changes nothing; made from the locales package's sources, offline.
test_locale=de_DE.UTF-8

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}
has_test_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: not a Debian system; install by hand: ${required[*]} (optional: ${optional[*]}) and the $test_locale locale" >&2
  exit 0
fi

need=()
for p in "${required[@]}"; do installed "$p" || need+=("$p"); done
want=()
if [ "$with_optional" = 1 ]; then
  for p in "${optional[@]}"; do installed "$p" || want+=("$p"); done
fi

if [ "$(id -u)" != 0 ]; then
  if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: missing packages: ${need[*]} (run as root, or install them)" >&2
    exit 1
  fi
  if [ ${#want[@]} -gt 0 ]; then
    echo "install-deps: optional, for faster rebuilds and benchmark peers: ${want[*]}" >&2
  fi
  if ! has_test_locale; then
    echo "install-deps: the $test_locale locale is missing (run as root, or: localedef -i de_DE -c -f UTF-8 $test_locale)" >&2
    exit 1
  fi
  exit 0
fi
if [ ${#need[@]} -gt 0 ] || [ ${#want[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#need[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
  if [ ${#want[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${want[@]}" ||
      echo "install-deps: could not install ${want[*]} (optional)" >&2
  fi
fi
if ! has_test_locale; then
  localedef -i de_DE -c -f UTF-8 "$test_locale"
fi
