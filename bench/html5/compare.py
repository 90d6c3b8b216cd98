#!/usr/bin/env python3
"""The HTML parser's speed beside parse5, measured in one run.

Runs the parse benchmarks (BM_Parse and BM_ParsePrefix of html5_bench: testdata/html5/page.html
and its first 100 KB and 300 KB) and parse5 (a node script, bench/html5/parse5_bench.mjs, on the
same bytes) in alternation, several rounds, and prints the median MB/s of each and their ratio.
With --base, a second html5_bench (for instance one built from an earlier commit) runs in the same
rounds, for a before/after comparison.

    (cd bench/html5 && npm install)   # parse5, for benchmarking only (ignored by git)
    python3 bench/html5/compare.py --bench build/release/bench/html5/html5_bench [--base OTHER]
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "..", "testdata", "html5", "page.html")


CASES = [("page.html", "BM_Parse", None), ("first 100 KB", "BM_ParsePrefix/100000", 100000),
         ("first 300 KB", "BM_ParsePrefix/300000", 300000)]


def ours(bench, reps):
    """MB/s per case name, one figure per repetition."""
    out = subprocess.run([bench, "--benchmark_filter=BM_Parse", "--benchmark_format=json",
                          "--benchmark_repetitions=%d" % reps], check=True, capture_output=True,
                         text=True).stdout
    got = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            got.setdefault(b["run_name"], []).append(b["bytes_per_second"] / 1e6)
    return {label: got.get(name, []) for label, name, _ in CASES}


def parse5(pages, runs):
    out = subprocess.run(["node", os.path.join(HERE, "parse5_bench.mjs")] + [p for _, p in pages] +
                         ["--runs", str(runs)], check=True, capture_output=True, text=True).stdout
    lines = [json.loads(l) for l in out.splitlines() if l.strip()]
    return {label: [x["mb_per_s"]] for (label, _), x in zip(pages, lines)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", required=True, help="html5_bench to measure")
    ap.add_argument("--base", help="another html5_bench to measure in the same rounds")
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    if not os.path.isdir(os.path.join(HERE, "node_modules", "parse5")):
        raise SystemExit("compare.py: parse5 is not installed: run npm install in bench/html5")
    with open(PAGE, "rb") as f:
        text = f.read()
    tmp = tempfile.mkdtemp(prefix="html5-compare-")
    pages = []
    for label, _, size in CASES:
        path = PAGE
        if size is not None:
            path = os.path.join(tmp, "prefix-%d.html" % size)
            with open(path, "wb") as f:
                f.write(text[:size])
        pages.append((label, path))
    results = {who: {label: [] for label, _, _ in CASES} for who in ("ours", "base", "parse5")}
    for _ in range(args.rounds):
        for who, got in [("ours", ours(args.bench, 3))] + \
                        ([("base", ours(args.base, 3))] if args.base else []) + \
                        [("parse5", parse5(pages, 9))]:
            for label, v in got.items():
                results[who][label] += v
    print("%d rounds; MB/s, medians" % args.rounds)
    print("%-14s %12s %12s %10s %14s" % ("input", "this parser", "parse5", "ratio",
                                        "base (ratio)" if args.base else ""))
    for label, _, _ in CASES:
        o = statistics.median(results["ours"][label])
        p = statistics.median(results["parse5"][label])
        extra = ""
        if args.base and results["base"][label]:  # an older bench may lack the prefix cases
            b = statistics.median(results["base"][label])
            extra = "%6.1f (%.2fx)" % (b, o / b)
        print("%-14s %12.1f %12.1f %9.2fx %14s" % (label, o, p, o / p, extra))


if __name__ == "__main__":
    main()
