#!/usr/bin/env python3
"""Conformance run of vemla-run over directories of the unpacked test262 tree.

Each test is assembled as the test262 harness asks (assert.js and sta.js, doneprintHandle.js
for async tests, then the header's includes, then the test), and run once in sloppy and once in
strict mode ("use strict"; first) unless its flags say onlyStrict, noStrict or raw. A test passes
when every run passes: a negative test must end with its error type (NAME: on stderr), an async
test must print Test262:AsyncTestComplete, any other test must exit 0.

The expectations file lists the tests expected to fail, one pattern a line, each with its reason
after " # ": a file ("test/language/eval-code/direct/x.js"), a directory ending in "/", a
feature ("feature:class-fields-private") or a flag ("flag:async"). Module tests (flag module) run
once with --module, the harness given as a --prelude script, so their imports load beside them.
The run fails when a test fails without an entry, when an entry has no reason, or when a test
listed by file passes.

Usage: run.py [--jobs N] [--table] [--timeout S] [--exclude PATH]... [--prune] VEMLA_RUN TEST262_DIR EXPECTATIONS DIR...
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vemla_run"))
import run_limit  # noqa: E402

# Without --timeout a test's run may take this many times vemla-run's speed probe (run_limit.py):
# about 10 seconds of processor time in an optimized build, as much more as a slower build needs.
PROBE_MULTIPLE = 100

HEADER = re.compile(r"/\*---(.*?)---\*/", re.S)


def yaml_list(yaml, key):
    m = re.search(r"^%s:\s*\[(.*?)\]" % key, yaml, re.M | re.S)
    if m:
        return [x.strip() for x in m.group(1).split(",") if x.strip()]
    m = re.search(r"^%s:\s*\n((?:\s+-\s*.*\n?)+)" % key, yaml, re.M)
    if m:
        return [x.strip()[1:].strip() for x in m.group(1).splitlines() if x.strip().startswith("-")]
    return []


def metadata(text):
    m = HEADER.search(text)
    yaml = m.group(1) if m else ""
    meta = {
        "flags": set(yaml_list(yaml, "flags")),
        "includes": yaml_list(yaml, "includes"),
        "features": set(yaml_list(yaml, "features")),
        "negative": None,
    }
    neg = re.search(r"^negative:\s*\n((?:\s+\w+:.*\n?)+)", yaml, re.M)
    if neg:
        phase = re.search(r"phase:\s*(\w+)", neg.group(1))
        kind = re.search(r"type:\s*(\w+)", neg.group(1))
        meta["negative"] = (phase.group(1) if phase else "", kind.group(1) if kind else "")
    return meta


def modes(flags):
    if "raw" in flags or "noStrict" in flags:
        return ["sloppy"]
    if "onlyStrict" in flags:
        return ["strict"]
    return ["sloppy", "strict"]


def run_once(vemla_run, source, timeout, module_path=None, base=None):
    """Runs `source` as a script (its dynamic imports load beside `base`); with `module_path`,
    runs `source` as the prelude script and then the module file in place (its imports load
    beside it)."""
    with tempfile.NamedTemporaryFile(suffix=".js", delete=False) as f:
        f.write(source)
        name = f.name
    try:
        command = [vemla_run, "--timeout", str(timeout)] + (["--base", base] if base else []) + [name]
        if module_path:
            command = [vemla_run, "--timeout", str(timeout), "--module", "--prelude", name, module_path]
        done = subprocess.run(command, capture_output=True, timeout=run_limit.wall_limit(timeout))
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return -1, "", "timeout"
    finally:
        os.unlink(name)


def judge(job):
    """Runs one test in its modes; answers (path, passed, why)."""
    vemla_run, root, rel, timeout = job
    with open(os.path.join(root, rel), "rb") as f:
        data = f.read()
    meta = metadata(data.decode("utf-8", "replace"))
    flags = meta["flags"]
    module = "module" in flags
    prelude = b""
    if "raw" not in flags:
        names = ["assert.js", "sta.js"] + (["doneprintHandle.js"] if "async" in flags else []) + meta["includes"]
        for n in names:
            with open(os.path.join(root, "harness", n), "rb") as f:
                prelude += f.read() + b"\n"
    # Module code is strict by itself: one run, the harness as a prelude script.
    for mode in (["module"] if module else modes(flags)):
        if module:
            status, out, err = run_once(vemla_run, prelude, timeout, os.path.join(root, rel))
        else:
            source = (b'"use strict";\n' if mode == "strict" else b"") + prelude + data
            # A script that imports dynamically loads its fixtures beside the test file.
            base = os.path.join(root, rel) if b"import" in data else None
            status, out, err = run_once(vemla_run, source, timeout, base=base)
        last = err.strip().splitlines()[-1] if err.strip() else ""
        if status == -1:
            return rel, False, "%s: timeout" % mode
        if status == 3 or status < 0:
            return rel, False, "%s: %s" % (mode, last or "status %d" % status)
        if meta["negative"]:
            want = meta["negative"][1] + ":"
            # A syntax error comes at its place: "FILE:LINE:COLUMN: SyntaxError: ..." (or "FILE:
            # SyntaxError: ..." when it has none).
            if status != 1 or not re.search(r"(^|\n)(\S+: )?" + re.escape(want), err):
                return rel, False, "%s: expected %s, got status %d %s" % (mode, want, status, last)
        elif "async" in flags:
            if "Test262:AsyncTestComplete" not in out:
                return rel, False, "%s: %s" % (mode, (out.strip().splitlines() or [last])[-1])
        elif status != 0 and not (status == 1 and only_unhandled_rejections(err)):
            return rel, False, "%s: %s" % (mode, last)
    return rel, True, ""


def only_unhandled_rejections(err):
    """Whether stderr says nothing but that a promise was left rejected: no failure in test262."""
    lines = err.strip().splitlines()
    return bool(lines) and all(": unhandled rejection: " in line for line in lines)


def read_expectations(path):
    entries = []
    problems = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            pattern, sep, reason = line.partition(" # ")
            if not sep or not reason.strip():
                problems.append("%s:%d: an entry without its reason" % (path, number))
                continue
            entries.append(pattern.strip())
    return entries, problems


def listed_by(rel, meta_cache, entries, root):
    for e in entries:
        if e.startswith("feature:") or e.startswith("flag:"):
            if rel not in meta_cache:
                with open(os.path.join(root, rel), "rb") as f:
                    meta_cache[rel] = metadata(f.read().decode("utf-8", "replace"))
            meta = meta_cache[rel]
            if e.startswith("feature:") and e[8:] in meta["features"]:
                return e
            if e.startswith("flag:") and e[5:] in meta["flags"]:
                return e
        elif e.endswith("/") and rel.startswith(e):
            return e
        elif rel == e:
            return e
    return None


def group_of(rel):
    parts = rel.split("/")
    return "/".join(parts[1:3]) if parts[1] in ("language", "annexB") and len(parts) > 3 else "/".join(parts[1:3])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--table", action="store_true")
    ap.add_argument("--timeout", type=float, help="processor seconds a run may take (default: measured)")
    ap.add_argument("--failures", help="write every failing test with its reason to this file")
    ap.add_argument("--exclude", action="append", default=[], help="leave out the tests under this path (repeatable)")
    ap.add_argument("--prune", action="store_true",
                    help="remove the file entries of tests that now pass from the expectations file")
    ap.add_argument("vemla_run")
    ap.add_argument("root")
    ap.add_argument("expectations")
    ap.add_argument("dirs", nargs="+")
    a = ap.parse_args()
    for d in a.dirs:
        if not os.path.isdir(os.path.join(a.root, d)):
            print("run.py: the corpus directory %s is missing" % d, file=sys.stderr)
            return 1
    tests = []
    for d in a.dirs:
        for base, _, files in os.walk(os.path.join(a.root, d)):
            for n in files:
                rel = os.path.relpath(os.path.join(base, n), a.root)
                if n.endswith(".js") and "_FIXTURE" not in n and not any(rel.startswith(x) for x in a.exclude):
                    tests.append(rel)
    tests.sort()
    if a.timeout is None:
        a.timeout = run_limit.script_limits(a.vemla_run, PROBE_MULTIPLE)[0]
    entries, problems = read_expectations(a.expectations)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for rel, passed, why in pool.map(judge, [(a.vemla_run, a.root, t, a.timeout) for t in tests]):
            results[rel] = (passed, why)
    meta_cache = {}
    unexpected, now_passing = [], []
    per_group = defaultdict(lambda: [0, 0])
    for rel in tests:
        passed, why = results[rel]
        g = group_of(rel)
        per_group[g][1] += 1
        if passed:
            per_group[g][0] += 1
        entry = listed_by(rel, meta_cache, entries, a.root)
        if not passed and entry is None:
            unexpected.append("%s  %s" % (rel, why))
        if passed and entry == rel:
            now_passing.append(rel)
    if a.failures:
        with open(a.failures, "w", encoding="utf-8") as f:
            for rel in tests:
                if not results[rel][0]:
                    f.write("%s # %s\n" % (rel, results[rel][1]))
    if a.table:
        print("| directory | passed | tests | rate |")
        print("|---|---|---|---|")
        total = [0, 0]
        for g in sorted(per_group):
            p, n = per_group[g]
            total[0] += p
            total[1] += n
            print("| %s | %d | %d | %.1f%% |" % (g, p, n, 100.0 * p / n))
        print("| all | %d | %d | %.1f%% |" % (total[0], total[1], 100.0 * total[0] / max(total[1], 1)))
    for p in problems:
        print(p, file=sys.stderr)
    for u in unexpected:
        print("unexpected failure: " + u, file=sys.stderr)
    if a.prune and now_passing:
        prune_expectations(a.expectations, set(now_passing))
        print("pruned %d entries that now pass" % len(now_passing), file=sys.stderr)
        now_passing = []
    for n in now_passing:
        print("listed as failing but passes: " + n, file=sys.stderr)
    return 1 if unexpected or now_passing or problems else 0


def prune_expectations(path, passing):
    """Rewrites the expectations file without the file entries listed in passing."""
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    kept = [l for l in lines if l.split(" # ", 1)[0].strip() not in passing]
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(kept)


if __name__ == "__main__":
    sys.exit(main())
