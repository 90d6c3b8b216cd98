#!/usr/bin/env python3
"""Markup to layout document beside parse5.parse on the news page, in one run.

Runs BM_Build of vellum_document_bench and parse5 (bench/html5/parse5_bench.mjs with the parse5
installed in bench/html5 for benchmarking only) in alternation and prints the median MB/s of
each and their ratio (target: 3 or more).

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


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    if not os.path.isdir(os.path.join(HERE, "..", "html5", "node_modules", "parse5")):
        raise SystemExit("compare.py: parse5 is not installed: run npm install in bench/html5")
    ours, peer, eps = [], [], []
    for _ in range(args.rounds):
        out = subprocess.run([args.bench, "--benchmark_format=json"], check=True,
                             capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            ours.append(b["bytes_per_second"] / 1e6)
            eps.append(b["elements/s"])
        line = subprocess.run(["node", PEER, PAGE, "--runs", "15"], check=True,
                              capture_output=True, text=True).stdout.splitlines()[0]
        peer.append(json.loads(line)["mb_per_s"])
    o, p = statistics.median(ours), statistics.median(peer)
    print(f"document build {o:.1f} MB/s, {statistics.median(eps) / 1e6:.2f} M elements/s; "
          f"parse5.parse {p:.1f} MB/s; ratio {o / p:.2f}")


if __name__ == "__main__":
    main()
