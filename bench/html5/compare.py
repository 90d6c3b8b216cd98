#!/usr/bin/env python3
"""The HTML parser's speed beside parse5 and libxml2, measured in one run.

Runs the document benchmarks of html5_bench (BM_Document/N for ours and BM_Libxml2Document/N for
libxml2, on testdata/html5/page.html and the documents of testdata/html5/documents; BM_ParsePrefix
for the page's first 100 KB and 300 KB) and parse5 (a node script, bench/html5/parse5_bench.mjs,
on the same bytes) in alternation, several rounds, and prints the median MB/s of each and our
ratio to each peer. With --base, a second html5_bench (for instance one built from an earlier
commit) runs in the same rounds, for a before/after comparison.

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
DATA = os.path.join(HERE, "..", "..", "testdata", "html5")
# (label, our row, libxml2's row, file, prefix length); the order of html5_bench's documents.
CASES = [("page.html", "BM_Document/0", "BM_Libxml2Document/0", "page.html", None),
         ("node-fs.html", "BM_Document/1", "BM_Libxml2Document/1", "documents/node-fs.html", None),
         ("nettle-manual", "BM_Document/2", "BM_Libxml2Document/2", "documents/nettle-manual.html", None),
         ("cmake-modules.7", "BM_Document/3", "BM_Libxml2Document/3", "documents/cmake-modules.7.html", None),
         ("news.html", "BM_Document/4", "BM_Libxml2Document/4", "documents/news.html", None),
         ("page 100 KB", "BM_ParsePrefix/100000", None, "page.html", 100000),
         ("page 300 KB", "BM_ParsePrefix/300000", None, "page.html", 300000)]


def bench_rows(bench, reps):
    """MB/s per benchmark row name, one figure per repetition."""
    out = subprocess.run([bench, "--benchmark_filter=BM_Document|BM_Libxml2Document|BM_ParsePrefix",
                          "--benchmark_format=json", "--benchmark_repetitions=%d" % reps],
                         check=True, capture_output=True, text=True).stdout
    got = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            got.setdefault(b["run_name"], []).append(b["bytes_per_second"] / 1e6)
    return got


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
    tmp = tempfile.mkdtemp(prefix="html5-compare-")
    pages = []
    for label, _, _, name, size in CASES:
        path = os.path.join(DATA, name)
        if not os.path.exists(path):
            raise SystemExit("compare.py: %s is missing" % path)
        if size is not None:
            with open(path, "rb") as f:
                text = f.read()
            path = os.path.join(tmp, "prefix-%d.html" % size)
            with open(path, "wb") as f:
                f.write(text[:size])
        pages.append((label, path))
    whos = ("ours", "libxml2", "base", "parse5")
    results = {who: {c[0]: [] for c in CASES} for who in whos}
    for _ in range(args.rounds):
        rows = bench_rows(args.bench, 3)
        for label, ours, xml, _, _ in CASES:
            results["ours"][label] += rows.get(ours, [])
            if xml:
                results["libxml2"][label] += rows.get(xml, [])
        if args.base:
            rows = bench_rows(args.base, 3)
            for label, ours, _, _, _ in CASES:
                results["base"][label] += rows.get(ours, [])  # an older bench may lack rows
        for label, v in parse5(pages, 9).items():
            results["parse5"][label] += v

    def med(who, label):
        v = results[who][label]
        return statistics.median(v) if v else None

    print("%d rounds; MB/s, medians" % args.rounds)
    print("%-16s %8s %8s %8s %9s %9s %16s" % ("input", "ours", "parse5", "libxml2", "x parse5",
                                              "x libxml2", "base (ours/base)" if args.base else ""))
    for label, _, _, _, _ in CASES:
        o, p, x, b = med("ours", label), med("parse5", label), med("libxml2", label), med("base", label)
        print("%-16s %8.1f %8.1f %8s %8.2fx %9s %16s" % (
            label, o, p, "%.1f" % x if x else "-", o / p, "%.2fx" % (o / x) if x else "-",
            "%.1f (%.2fx)" % (b, o / b) if b else ""))


if __name__ == "__main__":
    main()
