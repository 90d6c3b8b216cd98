#!/usr/bin/env python3
"""The JSON parser's speed beside rapidjson and simdjson, measured in one run.

Runs the parse rows of json_bench (BM_Parse, BM_RapidjsonParse and BM_SimdjsonParse at 1 MiB and
32 MiB, all in one process) several rounds and prints the median MB/s of each and our ratio to
each peer. With --base, a second json_bench (for instance one built from an earlier commit) runs
in the same rounds, for a before/after comparison; its own peers' figures give its ratios.

    python3 bench/json/compare.py --bench build/release/bench/json/json_bench [--base OTHER]
"""
import argparse
import json
import statistics
import subprocess

SIZES = (1, 32)


def rows(bench, reps):
    out = subprocess.run([bench, "--benchmark_filter=Parse/", "--benchmark_format=json",
                          "--benchmark_repetitions=%d" % reps], check=True, capture_output=True,
                         text=True).stdout
    got = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            got.setdefault(b["run_name"], []).append(b["bytes_per_second"] / 1e6)
    return got


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", required=True)
    ap.add_argument("--base")
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    results = {"ours": {}, "base": {}}
    for _ in range(args.rounds):
        for who, path in [("ours", args.bench)] + ([("base", args.base)] if args.base else []):
            for name, v in rows(path, 3).items():
                results[who].setdefault(name, []).extend(v)
    print("%d rounds; MB/s, medians" % args.rounds)
    print("%-8s %-6s %8s %10s %9s %11s %10s" % ("binary", "size", "ours", "rapidjson", "simdjson",
                                              "x rapidjson", "x simdjson"))
    for who in ("base", "ours"):
        got = results[who]
        if not got:
            continue
        for mib in SIZES:
            med = lambda row: statistics.median(got.get("%s/MiB:%d" % (row, mib), [float("nan")]))
            o, r, s = med("BM_Parse"), med("BM_RapidjsonParse"), med("BM_SimdjsonParse")
            print("%-8s %-6s %8.1f %10.1f %9.1f %10.2fx %9.2fx" % (who, "%d MiB" % mib, o, r, s,
                                                                  o / r, o / s))


if __name__ == "__main__":
    main()
