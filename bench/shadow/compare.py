#!/usr/bin/env python3
"""The shadow document's serialisation beside parse5's serializer, measured in one run.

Runs shadow_bench (BM_Serialize, which also writes its 5,000-node page for the peer) and parse5's
serializer on the same page in alternation, several rounds, and prints the median MB/s of each
and their ratio, with the batch figure (BM_ApplyBatch, operations per second) alongside.

    (cd bench/html5 && npm install)   # parse5, for benchmarking only (ignored by git)
    python3 bench/shadow/compare.py --bench build/bench/bench/shadow/shadow_bench
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ours(bench, page):
    env = dict(os.environ, ZW_SHADOW_BENCH_PAGE=page)
    out = subprocess.run([bench, "--benchmark_format=json"], check=True, capture_output=True,
                         text=True, env=env).stdout
    got = {}
    for b in json.loads(out)["benchmarks"]:
        if b["name"].startswith("BM_Serialize"):
            got["serialize"] = b["bytes_per_second"] / 1e6
        elif b["name"].startswith("BM_ApplyBatch"):
            got["ops"] = b["ops"]
    return got


def parse5(page):
    out = subprocess.run(["node", os.path.join(HERE, "parse5_serialize.mjs"), page],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["mb_per_s"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.html")
        mine, peer, ops = [], [], []
        for _ in range(a.rounds):
            got = ours(a.bench, page)
            mine.append(got["serialize"])
            ops.append(got["ops"])
            peer.append(parse5(page))
    m, p = statistics.median(mine), statistics.median(peer)
    print("serialise 5,000 nodes: shadow %.1f MB/s, parse5 %.1f MB/s, ratio %.2f" % (m, p, m / p))
    print("apply a 10,001-op batch: %.2f M ops/s" % (statistics.median(ops) / 1e6))


if __name__ == "__main__":
    main()
