#!/usr/bin/env python3
"""Compares vellum-paint's pictures of the pages of testdata/paint_master, painted as a user runs
the tool (`--width 400 --height 240 --png OUT PAGE`, the default master sheet), with chromium's
screenshots recorded once by tools/oracle/paint_screenshots.mjs (PAGE.chromium.png): at every
point of a 5 px grid where chromium's 3 x 3 neighbourhood is uniform within 4/255 (away from
edges, where anti-aliasing differs between rasterisers) the colours must match within 3/255 per
channel. The same pages painted with `--master none` must not match: the check sees a page laid
out without its master sheet.

Usage: screenshot_test.py VELLUM_PAINT DIR
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

from png_reader import read_png

TOOL = DIR = None
TOLERANCE = 3
UNIFORM = 4


def samples(width, height, pixel):
    """The grid points whose 3 x 3 neighbourhood is uniform, with their colour."""
    found = []
    for y in range(2, height - 2, 5):
        for x in range(2, width - 2, 5):
            c = pixel(x, y)
            if all(max(abs(v - w) for v, w in zip(pixel(x + dx, y + dy), c)) <= UNIFORM
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                found.append((x, y, c))
    return found


def differing(page, options, oracle):
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "page.png"
        subprocess.run([TOOL, *options, "--width", "400", "--height", "240", "--png", str(out),
                        str(page)], check=True)
        _, _, ours = read_png(out)
    return [(x, y, ours(x, y), c) for x, y, c in oracle
            if max(abs(v - w) for v, w in zip(ours(x, y), c)) > TOLERANCE]


class Screenshots(unittest.TestCase):
    def test_pages_paint_as_chromium_paints_them(self):
        pages = sorted(DIR.glob("*.html"))
        self.assertTrue(pages, "no pages in %s" % DIR)
        for page in pages:
            with self.subTest(page=page.name):
                oracle = samples(*read_png(page.with_suffix(".chromium.png")))
                self.assertGreater(len(oracle), 1000)
                bad = differing(page, [], oracle)
                self.assertEqual(bad[:10], [], "%d of %d samples differ" % (len(bad), len(oracle)))
                self.assertGreater(len(differing(page, ["--master", "none"], oracle)), 100)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    TOOL, DIR = sys.argv[1], pathlib.Path(sys.argv[2])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
