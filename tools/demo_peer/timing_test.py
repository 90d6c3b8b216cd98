#!/usr/bin/env python3
"""The timing widgets of testdata/demo/timing played through demo-peer --play against the built
helper: the lines each widget logs (the events it sees, with their order and values) equal the
ones headless Chromium logged playing the same script (NAME.chromium.log), and every frame the
script takes agrees with Chromium's picture of it (NAME.FRAME.chromium.png) on at least
AGREEMENT of its pixels. Both were recorded once by tools/oracle/timing_chromium.mjs.

Usage: timing_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import widgets_test

PEER = HELPER = SOURCE = BUILD = None

# The widgets the folder must hold: each one's play script, log and pictures.
WIDGETS = ("events", "order", "resize", "toast")
FRAME_STEP = re.compile(r"^\s*frame\s+(\S+)")
LOG_LINE = re.compile(r'kind 75 Log  "info"  "(.*)"$')


def folder():
    return os.path.join(SOURCE, "testdata", "demo", "timing")


def frames_of(script):
    with open(script, encoding="utf-8") as f:
        return [m.group(1) for m in (FRAME_STEP.match(line) for line in f) if m]


def logged(stdout):
    """The widget's console lines, in order, as the helper sent them."""
    lines = []
    for line in stdout.splitlines():
        m = LOG_LINE.search(line)
        if m:
            lines.append(m.group(1).encode().decode("unicode_escape"))
    return lines


class Timing(unittest.TestCase):
    def test_the_folder_holds_every_widget_with_its_recording(self):
        present = sorted(f[:-5] for f in os.listdir(folder()) if f.endswith(".play"))
        self.assertEqual(present, sorted(WIDGETS))
        for name in WIDGETS:
            for suffix in [".html", ".chromium.log"] + [
                    ".%s.chromium.png" % f for f in frames_of(os.path.join(folder(), name + ".play"))]:
                self.assertTrue(os.path.isfile(os.path.join(folder(), name + suffix)), name + suffix)

    def test_each_widget_logs_and_looks_as_in_chromium(self):
        for name in WIDGETS:
            with self.subTest(widget=name):
                self.check(name)

    def check(self, name):
        script = os.path.join(folder(), name + ".play")
        with open(os.path.join(folder(), name + ".chromium.log"), encoding="utf-8") as f:
            expected = f.read().splitlines()
        out = tempfile.mkdtemp(prefix="timing-", dir=BUILD)
        try:
            done = subprocess.run([PEER, "--timeout", "60", "--frames", out, "--play", script,
                                   HELPER, os.path.join(folder(), name + ".html")],
                                  capture_output=True, text=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
            self.assertIn("and played the", done.stdout.splitlines()[-1])
            errors = [line for line in done.stdout.splitlines()
                      if widgets_test.SCRIPT_ERROR.search(line)]
            self.assertEqual(errors, [])
            self.assertEqual(logged(done.stdout), expected)
            for frame in frames_of(script):
                widgets_test.assert_frame_agrees(
                    self, os.path.join(out, frame + ".png"),
                    os.path.join(folder(), "%s.%s.chromium.png" % (name, frame)),
                    "%-8s %s" % (name, frame))
        finally:
            shutil.rmtree(out, ignore_errors=True)


def main():
    global PEER, HELPER, SOURCE, BUILD
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
