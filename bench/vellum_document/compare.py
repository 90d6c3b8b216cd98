#!/usr/bin/env python3
"""Markup to layout document beside parse5.parse on the news page, in one run.

Runs BM_Build of vellum_document_bench and parse5 (bench/html5/parse5_bench.mjs with the parse5
installed in bench/html5 for benchmarking only) in alternation and prints the median MB/s of
each and their ratio (target: 3 or more). With --baseline, a second build of the benchmark (an
earlier commit) runs in the same rounds, so a change is measured before and after side by side.

    python3 bench/vellum_document/compare.py --bench build/release/bench/vellum_document/vellum_document_bench
"""
import argparse
import json
import os
import statistics
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "..", "testdata", "pages", "news.html")
PEER = os.path.join(HERE, "..", "html5", "parse5_bench.mjs")


def run_bench(binary):
    out = subprocess.run([binary, "--benchmark_format=json"], check=True, capture_output=True,
                         text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    return b["bytes_per_second"] / 1e6, b["elements/s"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", required=True)
    ap.add_argument("--baseline", help="an earlier build of vellum_document_bench")
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    if not os.path.isdir(os.path.join(HERE, "..", "html5", "node_modules", "parse5")):
        raise SystemExit("compare.py: parse5 is not installed: run npm install in bench/html5")
    runs = {"document build": (args.bench, [], [])}
    if args.baseline:
        runs["baseline build"] = (args.baseline, [], [])
    peer = []
    for _ in range(args.rounds):
        for binary, mbs, eps in runs.values():
            mb, ep = run_bench(binary)
            mbs.append(mb)
            eps.append(ep)
        line = subprocess.run(["node", PEER, PAGE, "--runs", "15"], check=True,
                              capture_output=True, text=True).stdout.splitlines()[0]
        peer.append(json.loads(line)["mb_per_s"])
    p = statistics.median(peer)
    print(f"parse5.parse {p:.1f} MB/s")
    for name, (_, mbs, eps) in runs.items():
        o = statistics.median(mbs)
        print(f"{name} {o:.1f} MB/s, {statistics.median(eps) / 1e6:.2f} M elements/s; "
              f"ratio to parse5 {o / p:.2f}")


if __name__ == "__main__":
    main()
