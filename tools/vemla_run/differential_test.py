#!/usr/bin/env python3
"""Node differential of small global-declaration and eval scripts: each testdata/vemla/scripts/X.js
runs under vemla-run and must print exactly X.expected, node 20's output recorded once (the
script run with vm.runInThisContext and print as console.log of the String of each argument).
deviations.txt lists the scripts expected to differ, each with its reason ("NAME # reason"); a
listed script that matches fails the run so the list stays honest.

With --module, the roots are the module files NN_name.mjs of SCRIPTS_DIR (their dependencies,
NN_name.dep_x.mjs, load beside them), run with vemla-run --module.

Usage: differential_test.py [--module] VEMLA_RUN SCRIPTS_DIR
"""
import os
import re
import subprocess
import sys

import run_limit


def main():
    args = sys.argv[1:]
    module = bool(args) and args[0] == "--module"
    if module:
        args = args[1:]
    vemla_run, root = args[0], args[1]
    suffix = ".mjs" if module else ".js"
    deviations = {}
    with open(os.path.join(root, "deviations.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, sep, reason = line.partition(" # ")
                if not sep or not reason.strip():
                    print("deviation without its reason: " + line, file=sys.stderr)
                    return 1
                deviations[name.strip()] = reason
    if module:
        names = sorted(n[:-4] for n in os.listdir(root) if re.fullmatch(r"\d+_[a-z_]+\.mjs", n))
    else:
        names = sorted(n[:-3] for n in os.listdir(root) if n.endswith(".js"))
    if not names:
        print("no scripts under " + root, file=sys.stderr)
        return 1
    cpu_limit, wall_limit = run_limit.script_limits(vemla_run)
    bad = 0
    for n in names:
        with open(os.path.join(root, n + ".expected"), encoding="utf-8") as f:
            expected = f.read()
        command = [vemla_run, "--timeout", "%.2f" % cpu_limit] + (["--module"] if module else []) + [os.path.join(root, n + suffix)]
        done = subprocess.run(command, capture_output=True, timeout=wall_limit)
        got = done.stdout.decode("utf-8", "replace") + done.stderr.decode("utf-8", "replace")
        same = got == expected
        if n in deviations and same:
            print("%s: listed as deviating but matches node" % n, file=sys.stderr)
            bad += 1
        elif n not in deviations and not same:
            print("%s: expected %r, got %r" % (n, expected, got), file=sys.stderr)
            bad += 1
    print("%d scripts, %d listed deviations, %d problems, %.1f s a script" % (len(names), len(deviations), bad, cpu_limit))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
