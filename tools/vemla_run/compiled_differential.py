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


def run(vemla_run, args):
    done = subprocess.run([vemla_run, "--timeout", "20"] + args, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def main():
    vemla_run, roots = sys.argv[1], sys.argv[2:]
    count = bad = 0
    for root in roots:
        names = sorted(n for n in os.listdir(root) if n.endswith(".js"))
        if not names:
            print("no scripts under " + root, file=sys.stderr)
            return 1
        for n in names:
            path = os.path.join(root, n)
            count += 1
            parsed = run(vemla_run, [path])
            compiled = run(vemla_run, ["--compiled", path])
            if parsed != compiled:
                bad += 1
                print("%s: parsed %r, compiled %r" % (path, parsed, compiled), file=sys.stderr)
    print("%d scripts, %d differ" % (count, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
