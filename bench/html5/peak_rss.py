#!/usr/bin/env python3
"""Peak memory of the HTML tools on large inputs.

Generates a realistic page (the news-like page of tools/gen/html5_page, at the asked size) and the
same amount of random bytes, runs html5-tokens and html5-dump over each with their output thrown
away, and prints each run's peak resident set size and its ratio to the input size.

    python3 bench/html5/peak_rss.py --tools build/release/tools/html5_dump [--mb 50]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "gen", "html5_page"))


def make_inputs(folder, size):
    import generate  # the page generator; seeded, so every run measures the same page
    page = os.path.join(folder, "page.html")
    junk = os.path.join(folder, "random.bin")
    if not os.path.exists(page) or os.path.getsize(page) < size:
        with open(page, "w", encoding="utf-8") as f:
            f.write(generate.page(size))
    if not os.path.exists(junk) or os.path.getsize(junk) != size:
        with open(junk, "wb") as f:
            f.write(random.Random(17).randbytes(size))
    return [("realistic page", page), ("random bytes", junk)]


def peak_rss(argv):
    """Runs argv with stdout and stderr discarded; returns (status, peak RSS in bytes)."""
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(argv, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss * 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tools", required=True, help="folder holding html5-tokens and html5-dump")
    ap.add_argument("--mb", type=int, default=50, help="input size in MB (default 50)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "html5-peak-rss"),
                    help="folder for the generated inputs (kept between runs)")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    size = args.mb * 1_000_000
    inputs = make_inputs(args.work, size)
    print("%-14s %-16s %10s %12s %7s %6s" % ("tool", "input", "input MB", "peak RSS MB", "ratio",
                                             "status"))
    for tool in ("html5-tokens", "html5-dump"):
        for label, path in inputs:
            n = os.path.getsize(path)
            status, rss = peak_rss([os.path.join(args.tools, tool), path])
            print("%-14s %-16s %10.1f %12.1f %6.1fx %6d" % (tool, label, n / 1e6, rss / 1e6,
                                                          rss / n, status))


if __name__ == "__main__":
    main()
