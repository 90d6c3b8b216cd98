#!/usr/bin/env python3
"""The drawing platform end written from docs/ alone (docs/examples/draw.py): it decodes the
frame and canvas run examples of docs/hosting.md whole, and against the real helper every frame,
frame delta, paint command and canvas run of every widget of testdata/widgets with no byte left
over; its picture of the chart widget's first frame agrees with demo-peer's (--frames) on at
least AGREEMENT of the pixels.

Usage: draw_test.py HELPER DEMO-PEER SOURCE-DIR BUILD-DIR

Text is compared as the widget corpus test compares it: masked, by the pixels that Chromium's
recorded picture of the widget (NAME.chromium.png) leaves transparent. A pixel agrees when no
channel differs by more than TOLERANCE.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo_peer"))
from widgets_test import read_rgba  # noqa: E402  (the pictures' reader)

HELPER = PEER = SOURCE = BUILD = None

AGREEMENT = 0.99
TOLERANCE = 3
PARALLEL = 6
DRAWN = "chart"

DECODED = re.compile(r"^decoded: (\d+) frames \((\d+) deltas\), (\d+) paint commands, "
                     r"(\d+) canvas runs, (\d+) canvas ops$", re.M)


def agreement(ours, theirs, mask):
    """(pixels compared, pixels that agree, a size mismatch or None); the mask's transparent
    pixels are not compared."""
    w, h, a = read_rgba(ours)
    width, height, b = read_rgba(theirs)
    mw, mh, m = read_rgba(mask)
    if (w, h) != (width, height):
        return 0, 0, "%dx%d, not %dx%d" % (w, h, width, height)
    compared = agreed = 0
    for y in range(h):
        for x in range(0, 4 * w, 4):
            if y < mh and x < 4 * mw and m[y][x + 3] == 0:
                continue
            compared += 1
            if all(abs(a[y][x + c] - b[y][x + c]) <= TOLERANCE for c in range(3)):
                agreed += 1
    return compared, agreed, None


def decode(name, out_dir):
    """(draw.py's figures or None, its failure text or "") for one widget."""
    widget = os.path.join(SOURCE, "testdata", "widgets", name + ".html")
    argv = [sys.executable, os.path.join(SOURCE, "docs", "examples", "draw.py"), HELPER,
            os.path.join(SOURCE, "testdata", "engine"), widget]
    if name == DRAWN:
        argv.append(os.path.join(out_dir, name + ".png"))
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=240)
    except subprocess.TimeoutExpired:
        return None, "draw.py did not end within 240 s"
    found = DECODED.search(done.stdout)
    if done.returncode != 0 or not found:
        return None, "draw.py ended with status %d: %s" % (done.returncode, done.stderr.strip())
    return tuple(int(v) for v in found.groups()), ""


def examples(doc):
    """The bytes of every `message` block of a document."""
    blocks, body = [], None
    for line in open(doc, encoding="utf-8"):
        if body is None and line.strip() == "```message":
            body = []
        elif body is not None and line.strip() == "```":
            blocks.append(bytes.fromhex("".join(body)))
            body = None
        elif body is not None:
            body.append(line.split("#")[0].replace(" ", "").strip())
    return blocks


class DrawnFromTheDocuments(unittest.TestCase):
    def test_the_documents_frames_and_canvas_runs_decode_whole(self):
        sys.path.insert(0, os.path.join(SOURCE, "docs", "examples"))
        import draw
        view = draw.View({})
        kinds = []
        for message in examples(os.path.join(SOURCE, "docs", "hosting.md")):
            if message[:1] in (b"\x40", b"\x47"):
                view.read(message)
                kinds.append(message[0])
        self.assertIn(0x47, kinds, "no canvas_run example")
        self.assertGreater(view.commands, 0, "no frame example with paint")
        self.assertEqual(view.runs, kinds.count(0x47))

    def test_every_widget_decodes_whole_and_the_chart_looks_as_the_demo_draws_it(self):
        folder = os.path.join(SOURCE, "testdata", "widgets")
        names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".html"))
        self.assertIn(DRAWN, names, "the widget corpus is missing from " + folder)
        out = tempfile.mkdtemp(prefix="docs-draw-", dir=BUILD)
        try:
            with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
                results = dict(zip(names, pool.map(lambda n: decode(n, out), names)))
            totals = [0] * 5
            for name in names:
                figures, failure = results[name]
                print("%-12s %s" % (name, failure or "%d frames (%d deltas), %d paint commands, "
                                    "%d canvas runs, %d canvas ops" % figures), file=sys.stderr)
                if figures:
                    totals = [t + f for t, f in zip(totals, figures)]
            print("all          %d frames (%d deltas), %d paint commands, %d canvas runs, "
                  "%d canvas ops" % tuple(totals), file=sys.stderr)
            for name in names:
                figures, failure = results[name]
                with self.subTest(widget=name):
                    self.assertEqual(failure, "")
                    self.assertGreater(figures[2], 0, "no paint command came")
                    with open(os.path.join(folder, name + ".html"), encoding="utf-8") as f:
                        if "<canvas" in f.read():
                            self.assertGreater(figures[3], 0, "a canvas widget without canvas runs")

            demo_dir = os.path.join(out, "demo")
            done = subprocess.run([PEER, "--timeout", "30", "--frames", demo_dir, HELPER,
                                   os.path.join(folder, DRAWN + ".html")],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
            compared, agreed, mismatch = agreement(os.path.join(out, DRAWN + ".png"),
                                                   os.path.join(demo_dir, "first.png"),
                                                   os.path.join(folder, DRAWN + ".chromium.png"))
            self.assertIsNone(mismatch, "the pictures differ in size")
            share = agreed / compared if compared else 0.0
            print("%s: %.2f%% of %d pixels agree with demo-peer's" % (DRAWN, 100 * share, compared),
                  file=sys.stderr)
            self.assertGreaterEqual(share, AGREEMENT)
        finally:
            shutil.rmtree(out, ignore_errors=True)


def main():
    global HELPER, PEER, SOURCE, BUILD
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    HELPER, PEER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
