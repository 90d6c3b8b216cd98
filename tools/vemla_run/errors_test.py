#!/usr/bin/env python3
"""How vemla-run ends a script that fails: the exact stderr and status of each script of
testdata/vemla/run_errors (a syntax error and an uncaught throw at their place with the line and
a caret, a promise left rejected, a heap past --memory-limit).

Usage: errors_test.py VEMLA_RUN DIR
"""
import os
import subprocess
import sys
import unittest

VEMLA_RUN = DIR = None

# Script, extra options, stdout, stderr, status.
CASES = [
    # An uncaught throw points at the statement that threw, in the function it threw in.
    ("throw.js", [], "",
     "throw.js:3:3: TypeError: something broke\n"
     "    3 |   throw new TypeError(\"something broke\");\n"
     "      |   ^\n", 1),
    # Thrown inside a callback a built-in calls: the callback's failing member access, not the
    # call's.
    ("callback.js", [], "",
     "callback.js:4:19: TypeError: Cannot read property 'width' of undefined.\n"
     "    4 |   return settings.width;\n"
     "      |                   ^\n", 1),
    # A finally block that throws the error on keeps its first place: the failing call.
    ("finally.js", [], "cleaned up\n",
     "finally.js:2:8: SyntaxError: Unexpected end of JSON input\n"
     "    2 |   JSON.parse(\"{\");\n"
     "      |        ^\n", 1),
    # A collection in the finally block renumbers the error before it is reported.
    ("collected.js", [], "",
     "collected.js:5:8: TypeError: Cannot read property 'x' of null.\n"
     "    5 |   null.x;\n"
     "      |        ^\n", 1),
    # Thrown in a module the script imports: that module's file ({dir}: the script's folder).
    ("module.js", ["--module"], "",
     "{dir}/module-dep.js:2:3: RangeError: not here\n"
     "    2 |   throw new RangeError(\"not here\");\n"
     "      |   ^\n", 1),
    # A value that is not an error.
    ("value.js", [], "",
     "value.js:2:3: Uncaught: 42\n"
     "    2 |   throw answer;\n"
     "      |   ^\n", 1),
    ("syntax.js", [], "",
     "syntax.js:2:14: SyntaxError: Unexpected token\n"
     "    2 | let b = (2 + ;\n"
     "      |              ^\n", 1),
    ("rejection.js", [], "", "rejection.js: unhandled rejection: RangeError: no answer\n", 1),
    ("handled.js", [], "handled\n", "", 0),
    ("memory.js", ["--memory-limit", "16777216"], "", "Memory limit exceeded (16 MB)\n", 4),
]


class Errors(unittest.TestCase):
    def test_each_failure_is_reported_as_its_row_says(self):
        for script, options, out, err, status in CASES:
            with self.subTest(script=script):
                done = subprocess.run([VEMLA_RUN] + options + [script], cwd=DIR, capture_output=True,
                                      text=True, timeout=120)
                self.assertEqual((done.stdout, done.stderr, done.returncode), (out, err.replace("{dir}", DIR), status))

    def test_the_memory_limit_takes_a_positive_number_of_bytes(self):
        for value in ["0", "-1", "1e9", "lots", ""]:
            with self.subTest(value=value):
                done = subprocess.run([VEMLA_RUN, "--memory-limit", value, "throw.js"], cwd=DIR,
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    VEMLA_RUN, DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
