#!/usr/bin/env python3
"""Runs vellum-paint --log on every page of testdata/pages (laid out at 800 px with
testdata/pages/master.css) and compares the call log with the committed golden file PAGE.paint.log
or, for the large pages, PAGE.paint.log.sha256 (its SHA-256). With --update the golden files are
written instead. A picture of every page under 20 KB is drawn too (to a temporary folder), so
that the rasteriser runs over the pages; the large pages take tens of seconds to draw."""
import hashlib
import pathlib
import subprocess
import sys
import tempfile

LARGE = 200_000  # logs above this many bytes are kept as a digest


def main():
    tool, pages = sys.argv[1], pathlib.Path(sys.argv[2])
    update = "--update" in sys.argv[3:]
    found = sorted(pages.glob("*.html"))
    if len(found) < 6:
        print(f"missing pages in {pages}: found {len(found)}")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for page in found:
            png = pathlib.Path(tmp) / (page.stem + ".png")
            picture = ["--png", str(png)] if page.stat().st_size < 20_000 else []
            run = subprocess.run([tool, str(page), "--width", "800", "--master",
                                  str(pages / "master.css"), "--log"] + picture,
                                 capture_output=True)
            if run.returncode != 0:
                print(f"{page.name}: vellum-paint failed ({run.returncode}): "
                      f"{run.stderr.decode(errors='replace')}")
                failed += 1
                continue
            out = run.stdout
            full = page.with_suffix(".html.paint.log")
            digest = page.with_suffix(".html.paint.log.sha256")
            sha = hashlib.sha256(out).hexdigest() + "\n"
            if update:
                if len(out) > LARGE:
                    digest.write_text(sha)
                else:
                    full.write_bytes(out)
                continue
            if full.exists():
                ok = full.read_bytes() == out
            elif digest.exists():
                ok = digest.read_text() == sha
            else:
                print(f"{page.name}: no golden log")
                ok = False
            if not ok:
                print(f"{page.name}: paint log differs from its golden file")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
