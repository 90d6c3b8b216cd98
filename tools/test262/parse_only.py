#!/usr/bin/env python3
"""Parse-only conformance run of jyr (parse plus semantic analysis) over the unpacked test262 tree.

Every test file is given to jyr-check once: with --module for module tests, behind a
"use strict"; line for onlyStrict tests, as it stands otherwise. A file whose header says
`negative: phase: parse` must be refused; every other file must be accepted. Deviations listed in
the expectations file (lines "<path> <accepted|rejected> # <reason>") are expected; the run fails
when a file deviates without an entry, or an entry no longer deviates.

Usage: parse_only.py [--jobs N] [--table] JYR_CHECK TEST262_DIR EXPECTATIONS
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

HEADER = re.compile(r"/\*---(.*?)---\*/", re.S)


def metadata(text):
    """The flags of a test and whether it is a parse-phase negative test."""
    m = HEADER.search(text)
    if not m:
        return set(), False
    yaml = m.group(1)
    flags = set()
    fm = re.search(r"^flags:\s*\[(.*?)\]", yaml, re.M)
    if fm:
        flags = {f.strip() for f in fm.group(1).split(",") if f.strip()}
    negative = re.search(r"^negative:\s*\n(\s+\w+:.*\n?)+", yaml, re.M)
    parse_negative = bool(negative and re.search(r"phase:\s*parse", negative.group(0)))
    return flags, parse_negative


def judge(args):
    """Runs one file; answers (relative path, expected verdict, verdict, first message)."""
    jyr_check, root, rel = args
    path = os.path.join(root, rel)
    with open(path, "rb") as f:
        data = f.read()
    flags, parse_negative = metadata(data.decode("utf-8", "replace"))
    expected = "rejected" if parse_negative else "accepted"
    command = [jyr_check]
    if "module" in flags:
        command.append("--module")
    source = path
    temp = None
    if "onlyStrict" in flags and "raw" not in flags:
        suffix = ".mjs" if "module" in flags else ".js"
        temp = tempfile.NamedTemporaryFile(suffix=suffix, delete=False)
        temp.write(b'"use strict";\n' + data)
        temp.close()
        source = temp.name
    command.append(source)
    try:
        done = subprocess.run(command, capture_output=True, timeout=60)
        verdict = "accepted" if done.returncode == 0 else "rejected"
        lines = done.stderr.decode("utf-8", "replace").splitlines()
        message = lines[0].split(": error: ", 1)[-1] if lines else ""
        if done.returncode not in (0, 1):
            verdict, message = "crashed", "exit status %d" % done.returncode
    except subprocess.TimeoutExpired:
        verdict, message = "timeout", ""
    finally:
        if temp:
            os.unlink(temp.name)
    return rel, expected, verdict, message


def read_expectations(path):
    out = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if " # " not in line:
                sys.exit("%s:%d:1: error: an expectation without a reason" % (path, number))
            key, verdict = line.split(" # ", 1)[0].split()
            out[key] = verdict
    return out


def main():
    parser = argparse.ArgumentParser(description="Parse-only test262 run of jyr-check.")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--table", action="store_true", help="print the results per directory")
    parser.add_argument("--list", action="store_true", help="print every unexpected deviation")
    parser.add_argument("jyr_check")
    parser.add_argument("test262")
    parser.add_argument("expectations")
    options = parser.parse_args()
    root = os.path.join(options.test262, "test")
    if not os.path.isdir(root):
        print("parse_only.py: cannot read %s: not a directory" % root, file=sys.stderr)
        return 1
    files = []
    for directory, _, names in os.walk(root):
        for name in names:
            if name.endswith(".js") and "_FIXTURE" not in name:
                files.append(os.path.relpath(os.path.join(directory, name), root))
    files.sort()
    expectations = read_expectations(options.expectations)
    table = defaultdict(lambda: [0, 0, 0, 0])  # valid, valid accepted, negative, negative refused
    unexpected = []
    seen = set()
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for rel, expected, verdict, message in pool.map(judge, ((options.jyr_check, root, f) for f in files)):
            group = "/".join(rel.split("/")[:2])
            row = table[group]
            if expected == "accepted":
                row[0] += 1
                row[1] += verdict == "accepted"
            else:
                row[2] += 1
                row[3] += verdict == "rejected"
            listed = expectations.get(rel)
            if listed:
                seen.add(rel)
            if verdict == expected:
                if listed:
                    unexpected.append("%s %s # listed, but now gives the expected verdict" % (rel, listed))
            elif listed != verdict:
                unexpected.append("%s %s # %s" % (rel, verdict, message))
    for key in sorted(set(expectations) - seen):
        unexpected.append("%s # listed, but no such file" % key)
    if options.table:
        print("%-40s %17s %17s" % ("directory", "valid accepted", "parse-negative refused"))
        totals = [0, 0, 0, 0]
        for group in sorted(table):
            row = table[group]
            totals = [a + b for a, b in zip(totals, row)]
            print("%-40s %8d / %-6d %8d / %-6d" % (group, row[1], row[0], row[3], row[2]))
        print("%-40s %8d / %-6d %8d / %-6d" % ("total", totals[1], totals[0], totals[3], totals[2]))
    if options.list:
        for line in unexpected:
            print(line)
    print("%d files, %d unexpected deviations" % (len(files), len(unexpected)))
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
