#!/usr/bin/env python3
"""vellum-dump as a user runs it, without hidden flags: the default master sheet (the renderer's,
testdata/pages/master.css) and `--master none`, viewport units that follow the width and height
of the layout, and data: URL images sized by their headers.

Usage: defaults_test.py VELLUM_DUMP SOURCE_DIR
"""
import os
import subprocess
import sys
import unittest

TOOL = SOURCE = None
PAGE = "testdata/vellum_tools/viewport-units.html"

# Options, the output expected for PAGE.
CASES = [
    # The master sheet makes the div a block of 50vw x 10vh of the 375 x 600 viewport, beside
    # the body's 8 px margin; both images are 20 x 10, as their PNG and GIF headers say. The
    # space between them is the box font's 16 px advance as the browser scales it (16.00003
    # px), rounded up to the 1/64 px grid.
    (["--rects", "375"],
     "0 html 0 0 375 92\n1 head none\n2 body 8 8 359 76\n3 div 8 8 187.5 60\n"
     "4 img 8 71 20 10\n5 img 44.0156 71 20 10\n"),
    (["--rects", "375", "--master", "testdata/pages/master.css"],
     "0 html 0 0 375 92\n1 head none\n2 body 8 8 359 76\n3 div 8 8 187.5 60\n"
     "4 img 8 71 20 10\n5 img 44.0156 71 20 10\n"),
    # The bare document: every element inline.
    (["--rects", "375", "--master", "none"],
     "0 html 0 0 375 16\n1 head 0 0 0 16\n2 body 0 0 56.0156 16\n3 div 0 0 0 16\n"
     "4 img 0 3 20 10\n5 img 36.0156 3 20 10\n"),
    (["--rects", "1000"],
     "0 html 0 0 1000 92\n1 head none\n2 body 8 8 984 76\n3 div 8 8 500 60\n"
     "4 img 8 71 20 10\n5 img 44.0156 71 20 10\n"),
]


class Defaults(unittest.TestCase):
    def test_each_row(self):
        for options, expected in CASES:
            with self.subTest(options=options):
                done = subprocess.run([TOOL, *options, PAGE], cwd=SOURCE, capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual((done.returncode, done.stderr, done.stdout), (0, "", expected))

    def test_a_missing_master_sheet_is_named(self):
        done = subprocess.run([TOOL, "--rects", "375", "--master", "no-such.css", PAGE], cwd=SOURCE,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertIn("vellum-dump: cannot read no-such.css: ", done.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    TOOL, SOURCE = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=[sys.argv[0]], verbosity=2)
