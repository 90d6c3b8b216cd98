#!/usr/bin/env python3
"""Self-differential of the compiled-bundle path: every script under SCRIPTS_DIR runs under
vemla-run as parsed and again with --compiled (parsed in a scratch agent, exported, instantiated);
standard output, standard error and the exit status must be the same. A missing or empty folder
fails.

Usage: compiled_differential.py VEMLA_RUN SCRIPTS_DIR...
"""
import os
import subprocess
import sys

import run_limit


def run(vemla_run, limits, args):
    cpu_limit, wall_limit = limits
    done = subprocess.run([vemla_run, "--timeout", "%.2f" % cpu_limit] + args, capture_output=True, timeout=wall_limit)
    return done.returncode, done.stdout, done.stderr


def main():
    vemla_run, roots = sys.argv[1], sys.argv[2:]
    limits = run_limit.script_limits(vemla_run)
    count = bad = 0
    for root in roots:
        names = sorted(n for n in os.listdir(root) if n.endswith(".js"))
        if not names:
            print("no scripts under " + root, file=sys.stderr)
            return 1
        for n in names:
            path = os.path.join(root, n)
            count += 1
            parsed = run(vemla_run, limits, [path])
            compiled = run(vemla_run, limits, ["--compiled", path])
            if parsed != compiled:
                bad += 1
                print("%s: parsed %r, compiled %r" % (path, parsed, compiled), file=sys.stderr)
    print("%d scripts, %d differ, %.1f s a script" % (count, bad, limits[0]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
