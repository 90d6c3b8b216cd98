#!/usr/bin/env python3
"""Compares vellum-paint's pictures of the paint oracle pages (testdata/paint/*.html, 400 x 200,
no master sheet) with chromium's pixels recorded by tools/oracle/paint_pixels.mjs: every sample
point of PAGE.chromium.json must match within 3/255 per channel, unless the expectations file
lists "PAGE x,y # reason"."""
import json
import pathlib
import subprocess
import sys
import tempfile

from png_reader import read_png

TOLERANCE = 3


def main():
    tool, pages = sys.argv[1], pathlib.Path(sys.argv[2])
    expectations = set()
    exp_file = pages / "pixel_expectations.txt"
    if exp_file.exists():
        for line in exp_file.read_text().splitlines():
            entry = line.split("#", 1)[0].strip()
            if entry:
                expectations.add(entry)
    found = sorted(pages.glob("*.html"))
    if not found:
        print(f"no pages in {pages}")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for page in found:
            oracle = json.loads(page.with_suffix(".chromium.json").read_text())
            png = pathlib.Path(tmp) / (page.stem + ".png")
            subprocess.run([tool, str(page), "--master", "none", "--width", str(oracle["width"]), "--height",
                            str(oracle["height"]), "--png", str(png)], check=True)
            _, _, pixel = read_png(png)
            bad = []
            for x, y, r, g, b in oracle["samples"]:
                got = pixel(x, y)
                if max(abs(got[0] - r), abs(got[1] - g), abs(got[2] - b)) > TOLERANCE:
                    if f"{page.name} {x},{y}" not in expectations:
                        bad.append(f"{x},{y}: {tuple(got)} vs chromium {(r, g, b)}")
            if bad:
                print(f"{page.name}: {len(bad)} of {len(oracle['samples'])} samples differ, e.g.")
                for line in bad[:10]:
                    print("  " + line)
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
