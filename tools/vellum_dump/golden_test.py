#!/usr/bin/env python3
"""Runs vellum-dump on every page of testdata/pages and compares its output with the committed
golden file: PAGE.dump (the whole output) or, for the large pages, PAGE.dump.sha256 (its
SHA-256). With --styles the pages are styled with testdata/pages/master.css as master sheet and
the golden files are PAGE.styles.dump(.sha256). With --update the golden files are written
instead. With --boxes the pages are laid out at 800 px with the same master sheet and the golden
files are PAGE.boxes.dump(.sha256)."""
import hashlib
import pathlib
import subprocess
import sys

LARGE = 200_000  # outputs above this many bytes are kept as a digest


def main():
    tool, pages = sys.argv[1], pathlib.Path(sys.argv[2])
    update = "--update" in sys.argv[3:]
    styles = "--styles" in sys.argv[3:]
    boxes = "--boxes" in sys.argv[3:]
    extra = ["--styles", "--master", str(pages / "master.css")] if styles else []
    suffix = ".html.styles.dump" if styles else ".html.dump"
    if boxes:
        extra = ["--boxes", "800", "--master", str(pages / "master.css")]
        suffix = ".html.boxes.dump"
    found = sorted(pages.glob("*.html"))
    if len(found) < 6:
        print(f"missing pages in {pages}: found {len(found)}")
        return 1
    failed = 0
    for page in found:
        out = subprocess.run([tool, str(page)] + extra, check=True, capture_output=True).stdout
        full, digest = page.with_suffix(suffix), page.with_suffix(suffix + ".sha256")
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
            print(f"{page.name}: no golden output")
            ok = False
        if not ok:
            print(f"{page.name}: output differs from its golden file")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
