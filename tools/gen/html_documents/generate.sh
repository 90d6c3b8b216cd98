#!/bin/sh
# Writes the documents of testdata/html5/documents from what Debian installs (run once; the
# output is committed). Needs nodejs, nettle-dev, cmake-data and groff-base.
set -eu
here=$(dirname "$0")
out=${1:-$here/../../../testdata/html5/documents}
mkdir -p "$out"
cp /usr/share/doc/nodejs/api/fs.html "$out/node-fs.html"
cp /usr/share/doc/nettle-dev/nettle.html "$out/nettle-manual.html"
zcat /usr/share/man/man7/cmake-modules.7.gz | groff -man -Tutf8 -rLL=100n -P-c 2>/dev/null |
  python3 "$here/man_to_html.py" "cmake-modules(7)" > "$out/cmake-modules.7.html"
python3 "$here/news_page.py" > "$out/news.html"
