#!/usr/bin/env python3
"""Widgets of testdata/widgets that come with a play script (NAME.play) played through demo-peer
--play at the messenger's widths: each frame the script takes agrees with headless Chromium's
picture of the widget played the same way (NAME.FRAME.chromium.png, recorded once by
tools/oracle/widgets_chromium.mjs) on at least AGREEMENT of the pixels that picture does not
mask as text (STRICT_AGREEMENT for the widgets it names), compared as
tools/demo_peer/widgets_test.py compares first frames. A widget that
writes its event log into an element with id "log" (and to console.log, line by line) also
logs what Chromium's run wrote there (NAME.chromium.log), line for line.

Usage: widths_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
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

FRAME_STEP = re.compile(r"^\s*frame\s+(\S+)")
# A console.log line of the widget's script as demo-peer prints it.
INFO_LOG = re.compile(r'kind 75 Log  "info"  "(.*)"$')
# The widgets whose every frame must agree on more: the svg ring and bar chart that a timer moves.
STRICT_AGREEMENT = {"meters": 0.995}
# A widget that keeps an event log.
LOG_ELEMENT = re.compile(r'id="log"')


def frames_of(script):
    """The frame names of a play script, in order."""
    with open(script, encoding="utf-8") as f:
        return [m.group(1) for m in (FRAME_STEP.match(line) for line in f) if m]


class PlayedAtWidths(unittest.TestCase):
    def test_each_played_frame_looks_as_chromium_draws_it(self):
        folder = os.path.join(SOURCE, "testdata", "widgets")
        names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".play"))
        self.assertTrue(names, "no play scripts in " + folder)
        for name in names:
            script = os.path.join(folder, name + ".play")
            frames = frames_of(script)
            recorded = sorted(f for f in os.listdir(folder)
                              if f.startswith(name + ".") and f.endswith(".chromium.png") and
                              f != name + ".chromium.png")
            self.assertEqual(recorded, sorted("%s.%s.chromium.png" % (name, f) for f in frames),
                             "the recorded pictures of %s are not its frames" % name)
            out = tempfile.mkdtemp(prefix="widths-", dir=BUILD)
            try:
                done = subprocess.run([PEER, "--timeout", "60", "--frames", out, "--play", script,
                                       HELPER, os.path.join(folder, name + ".html")],
                                      capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
                self.assertIn("and played the", done.stdout.splitlines()[-1])
                errors = [line for line in done.stdout.splitlines()
                          if widgets_test.SCRIPT_ERROR.search(line)]
                self.assertEqual(errors, [])
                with open(os.path.join(folder, name + ".html"), encoding="utf-8") as f:
                    keeps_log = LOG_ELEMENT.search(f.read()) is not None
                if keeps_log:
                    with self.subTest(widget=name, log=True):
                        with open(os.path.join(folder, name + ".chromium.log"), encoding="utf-8") as f:
                            theirs = f.read().splitlines()
                        ours = [m.group(1) for m in (INFO_LOG.search(line) for line in done.stdout.splitlines()) if m]
                        self.assertEqual(ours, theirs, "the event log of %s is not Chromium's" % name)
                for frame in frames:
                    with self.subTest(widget=name, frame=frame):
                        widgets_test.assert_frame_agrees(
                            self, os.path.join(out, frame + ".png"),
                            os.path.join(folder, "%s.%s.chromium.png" % (name, frame)),
                            "%-12s %s" % (name, frame),
                            STRICT_AGREEMENT.get(name, widgets_test.AGREEMENT))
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
