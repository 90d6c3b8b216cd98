#!/usr/bin/env python3
"""vellum-patch replays hole, style and markup edits and reports each against a fresh build."""
import os
import subprocess
import sys
import tempfile

tool = sys.argv[1]
page = ('<!DOCTYPE html><html><head></head><body><div id="a" class="x" '
        'style="color:red">one two</div></body></html>')
with tempfile.TemporaryDirectory() as d:
    def write(name, text):
        path = os.path.join(d, name)
        with open(path, 'w') as f:
            f.write(text)
        return path
    p = write('page.html', page)
    m = write('next.html', page.replace('one two', 'one two<b>three</b>'))
    edits = write('edits.txt', 'style 1 color:blue\nhole 2 six ten\nhole 1 a"b\nmarkup ' + m + '\n')
    out = subprocess.run([tool, '--width', '300', p, edits], capture_output=True, text=True)
    lines = out.stdout.splitlines()
    expect = [
        '1 styles true changed=true paint-only=true same',
        '2 holes true changed=true paint-only=true same',
        '3 holes refused false changed=false paint-only=false same',
        '4 structure true changed=true paint-only=false same',
    ]
    if out.returncode != 0 or lines != expect:
        print('status', out.returncode)
        print('\n'.join(lines))
        print(out.stderr)
        sys.exit(1)
    bad = subprocess.run([tool, '--width', 'x', p, edits], capture_output=True, text=True)
    if bad.returncode != 2:
        print('a bad width is a usage error')
        sys.exit(1)
print('ok')
