#!/usr/bin/env python3
"""Records what headless Chromium's console shows for each widget of testdata/demo/bundle:
NAME.chromium.log, one line a message in order; an uncaught error's line ends with
" at NAME.html:LINE", the line of the widget's file it was thrown at. Run once by hand with
Debian's chromium (tests never run it): bundle_chromium.py [CHROMIUM]
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "..", "testdata", "demo", "bundle")
# [pid:tid:time:INFO:CONSOLE:LINE] "MESSAGE", source: URL (LINE)
CONSOLE = re.compile(r'INFO:CONSOLE[^\]]*\] "(.*)", source: (\S*) \((\d+)\)$')


def record(chromium, name):
    page = os.path.abspath(os.path.join(FOLDER, name + ".html"))
    done = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr",
                           "--v=0", "--window-size=400,300", "--virtual-time-budget=2000", "--dump-dom",
                           "file://" + page], capture_output=True, text=True, timeout=120)
    lines = []
    for line in done.stderr.splitlines():
        m = CONSOLE.search(line)
        if not m:
            continue
        text = m.group(1)
        if text.startswith("Uncaught "):
            text += " at %s.html:%s" % (name, m.group(3))
        lines.append(text)
    with open(os.path.join(FOLDER, name + ".chromium.log"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))
    print("%-20s %d lines" % (name, len(lines)))


# The widgets whose logs need animation frames, which this command line gives none: recorded by
# bundle_frames_chromium.mjs.
FRAMED = {"web-animations"}


def main():
    chromium = sys.argv[1] if len(sys.argv) > 1 else "/usr/bin/chromium"
    for f in sorted(os.listdir(FOLDER)):
        if f.endswith(".html") and f[:-5] not in FRAMED:
            record(chromium, f[:-5])


if __name__ == "__main__":
    main()
