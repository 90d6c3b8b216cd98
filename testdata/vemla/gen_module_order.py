#!/usr/bin/env python3
"""Records node's output of every module-order root (module_order/NN_name.mjs) as
module_order/NN_name.expected: each root runs in a node process of its own with print.mjs
preloaded (print writes the String of each argument, joined by spaces, as one line). Run once with
node 20 (python3 gen_module_order.py); the test replays the recorded files
(tools/vemla_run/differential_test.py --module, deviations in module_order/deviations.txt).
The roots order their steps by their own promises, not by when node's loader reads a file, so a
synchronous host gives the same output."""
import os
import re
import subprocess

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "module_order")
for n in sorted(os.listdir(here)):
    if not re.fullmatch(r"\d+_[a-z_]+\.mjs", n):
        continue
    done = subprocess.run(["node", "--import", "./print.mjs", n], cwd=here, capture_output=True, text=True)
    with open(os.path.join(here, n[:-4] + ".expected"), "w", encoding="utf-8") as f:
        f.write(done.stdout + done.stderr)
