#!/usr/bin/env python3
"""Self-differential of the compiled-bundle path: every script under SCRIPTS_DIR runs under
vemla-run as parsed and again with --compiled (parsed in a scratch agent, exported, instantiated);
standard output, standard error and the exit status must be the same. A missing or empty folder
fails. The scripts run JOBS at a time (the test declares as many processors), since a sanitizer
build takes several times longer over the whole set.

Usage: compiled_differential.py VEMLA_RUN SCRIPTS_DIR...
"""
import concurrent.futures
import os
import subprocess
import sys

import run_limit

JOBS = 4

def run(vemla_run, limits, args):
    cpu_limit, wall_limit = limits
    done = subprocess.run([vemla_run, "--timeout", "%.2f" % cpu_limit] + args, capture_output=True, timeout=wall_limit)
    return done.returncode, done.stdout, done.stderr


def main():
    vemla_run, roots = sys.argv[1], sys.argv[2:]
    limits = run_limit.script_limits(vemla_run)
    paths = []
    for root in roots:
        names = sorted(n for n in os.listdir(root) if n.endswith(".js"))
        if not names:
            print("no scripts under " + root, file=sys.stderr)
            return 1
        paths += [os.path.join(root, n) for n in names]

    def both(path):
        return path, run(vemla_run, limits, [path]), run(vemla_run, limits, ["--compiled", path])

    bad = 0
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for path, parsed, compiled in pool.map(both, paths):
            if parsed != compiled:
                bad += 1
                print("%s: parsed %r, compiled %r" % (path, parsed, compiled), file=sys.stderr)
    print("%d scripts, %d differ, %.1f s a script" % (len(paths), bad, limits[0]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
