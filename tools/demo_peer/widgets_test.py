#!/usr/bin/env python3
"""Widgets written as outside authors write them (testdata/widgets/NAME.html), each run through
demo-peer on a hosting stream with the default bundles: the run ends well, the widget's script
reports no error, and its first frame agrees with headless Chromium's picture of the widget
(NAME.chromium.png, recorded once by tools/oracle/widgets_chromium.mjs) on at least AGREEMENT of
the pixels that picture does not mask as text.

Usage: widgets_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR

A pixel agrees when no channel differs by more than TOLERANCE, as the demo's own comparison
allows. testdata/widgets/expectations.txt names the widgets known not to agree yet, each with
its reason; such a widget that agrees fails too, so that its entry goes.
"""

import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

PEER = HELPER = SOURCE = BUILD = None

AGREEMENT = 0.99
TOLERANCE = 3
PARALLEL = 6

# A line the helper sends when the widget's script fails, the widget stops or the helper refuses
# part of it (any diagnostic but the boot's timing).
SCRIPT_ERROR = re.compile(r'kind 75 Log  "error"|kind 86 Died|kind 76 Diagnostic  "(?!boot")')


def add_rows(a, b):
    """Bytes a + b, each byte modulo 256 (a PNG's filter 2 undone for a whole row at once)."""
    n = len(a)
    low = int.from_bytes(b"\x7f" * n, "big")
    high = int.from_bytes(b"\x80" * n, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(n, "big")


def read_rgba(path):
    """(width, height, rows) of an 8-bit RGBA PNG whose scanlines use filter 0 or 2 (the demo's
    pictures and the recorded ones), each row its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at, width, height, idat = 8, 0, 0, []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
            if body[8:13] != b"\x08\x06\x00\x00\x00":
                raise ValueError("%s is not an 8-bit RGBA PNG without interlace" % path)
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise ValueError("%s holds %d bytes of scanlines, not %d" % (path, len(raw), height * (stride + 1)))
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if kind == 2:
            row = add_rows(row, previous)
        elif kind != 0:
            raise ValueError("%s uses filter %d" % (path, kind))
        rows.append(row)
        previous = row
    return width, height, rows


def agreement(ours_path, oracle_path):
    """(the pixels compared, those that agree, the size mismatch or None): every pixel the
    recorded picture keeps opaque, compared within TOLERANCE per channel."""
    width, height, oracle = read_rgba(oracle_path)
    w, h, ours = read_rgba(ours_path)
    compared = agreed = 0
    for y in range(min(h, height)):
        o, c = ours[y], oracle[y]
        if w != width:
            o = o[:min(w, width) * 4].ljust(width * 4, b"\0")
        if o == c:
            compared += width
            agreed += width
            continue
        for x in range(0, width * 4, 4):
            if c[x + 3] == 0:
                continue
            compared += 1
            if (abs(o[x] - c[x]) <= TOLERANCE and abs(o[x + 1] - c[x + 1]) <= TOLERANCE and
                    abs(o[x + 2] - c[x + 2]) <= TOLERANCE):
                agreed += 1
    for c in oracle[h:]:
        compared += sum(1 for x in range(3, width * 4, 4) if c[x] != 0)
    mismatch = None if (w, h) == (width, height) else "%dx%d, not %dx%d" % (w, h, width, height)
    return compared, agreed, mismatch


def assert_frame_agrees(test, ours_path, oracle_path, label, least=AGREEMENT):
    """Fails `test` unless the frame has the recorded picture's size and at least `least` of
    its compared pixels agree; says how many did on stderr under `label`."""
    compared, agreed, mismatch = agreement(ours_path, oracle_path)
    share = agreed / compared if compared else 0.0
    print("%-25s %.2f%% of %d pixels agree%s" %
          (label, 100 * share, compared, " (the frame is %s)" % mismatch if mismatch else ""),
          file=sys.stderr)
    test.assertIsNone(mismatch, label)
    test.assertGreaterEqual(share, least, label)


def expectations():
    """{widget: reason} from testdata/widgets/expectations.txt ("NAME: REASON" lines, # comments)."""
    known = {}
    path = os.path.join(SOURCE, "testdata", "widgets", "expectations.txt")
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, reason = line.partition(":")
            if not reason.strip():
                raise ValueError("%s:%d: an entry without its reason" % (path, number))
            known[name.strip()] = reason.strip()
    return known


def run(name, frames):
    """What one widget's run shows: (its failures, its agreement line)."""
    widget = os.path.join(SOURCE, "testdata", "widgets", name + ".html")
    out_dir = os.path.join(frames, name)
    try:
        done = subprocess.run([PEER, "--timeout", "30", "--frames", out_dir, HELPER, widget],
                              capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        return ["demo-peer did not end within 60 s"], "no picture"
    failures = []
    if done.returncode != 0:
        failures.append("demo-peer ended with status %d: %s" %
                        (done.returncode, (done.stdout.splitlines() or [""])[-1] + done.stderr))
    failures += [line for line in done.stdout.splitlines() if SCRIPT_ERROR.search(line)]
    first = os.path.join(out_dir, "first.png")
    if not os.path.exists(first):
        return failures + ["no first frame was written"], "no picture"
    recorded = os.path.join(SOURCE, "testdata", "widgets", name + ".chromium.png")
    if not os.path.exists(recorded):
        return failures + ["no recorded picture %s" % recorded], "no picture"
    compared, agreed, mismatch = agreement(first, recorded)
    share = agreed / compared if compared else 0.0
    line = "%.2f%% of %d pixels agree" % (100 * share, compared)
    if mismatch:
        failures.append("the first frame is " + mismatch)
        line += " (the first frame is %s)" % mismatch
    if share < AGREEMENT:
        failures.append("only " + line)
    return failures, line


class Widgets(unittest.TestCase):
    def test_each_widget_runs_and_looks_as_chromium_draws_it(self):
        folder = os.path.join(SOURCE, "testdata", "widgets")
        names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".html"))
        self.assertTrue(names, "no widgets in " + folder)
        known = expectations()
        self.assertEqual(sorted(set(known) - set(names)), [], "entries for widgets that are not there")
        frames = tempfile.mkdtemp(prefix="widgets-", dir=BUILD)
        try:
            with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
                results = dict(zip(names, pool.map(lambda n: run(n, frames), names)))
        finally:
            shutil.rmtree(frames, ignore_errors=True)
        for name in names:
            failures, line = results[name]
            mark = "known: " + known[name] if name in known else ""
            print("%-12s %s %s" % (name, line, mark), file=sys.stderr)
        for name in names:
            failures, _ = results[name]
            with self.subTest(widget=name):
                if name in known:
                    self.assertTrue(failures, "agrees now: drop its entry from expectations.txt")
                else:
                    self.assertEqual(failures, [])


def main():
    global PEER, HELPER, SOURCE, BUILD
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
