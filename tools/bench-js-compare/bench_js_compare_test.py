#!/usr/bin/env python3
"""bench-js-compare against stand-in engines: a run over the time limit is killed and reads
"timeout" in its cell, the other cells and rows are still measured, and the limit is read as a
positive number of seconds."""
import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'bench-js-compare')

# A stand-in engine: a program that holds "SLOW" runs far past any limit of the test, in a child
# of its own (the kill must reach the whole group, not only the engine).
ENGINE = '''#!/bin/sh
if /bin/grep -q SLOW "$1"; then /bin/sleep 60 & wait; fi
exit 0
'''


def write(path, text, executable=False):
    with open(path, 'w') as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class BenchJsCompareTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.bin = os.path.join(root, 'bin')
        self.programs = os.path.join(root, 'programs')
        os.mkdir(self.bin)
        os.mkdir(self.programs)
        # The runner and one ES5 engine; node and mujs are not on the path.
        self.runner = os.path.join(self.bin, 'vemla')
        write(self.runner, ENGINE, executable=True)
        write(os.path.join(self.bin, 'duk'), ENGINE, executable=True)
        write(os.path.join(self.programs, 'fast.js'), '0;\n')
        write(os.path.join(self.programs, 'slow.js'), '/* SLOW */\n')
        # Only the ES5 engine runs the slow equivalent.
        write(os.path.join(self.programs, 'split.js'), '0;\n')
        write(os.path.join(self.programs, 'split.es5.js'), '/* SLOW */\n')

    def tearDown(self):
        self.dir.cleanup()

    def run_tool(self, *args):
        env = dict(os.environ, PATH=self.bin)
        return subprocess.run([sys.executable, TOOL, '--runner', self.runner, *args], env=env,
                              capture_output=True, text=True, timeout=120)

    def test_a_run_over_the_limit_reads_timeout(self):
        started = time.monotonic()
        out = self.run_tool('--rounds', '2', '--timeout', '1', self.programs)
        elapsed = time.monotonic() - started
        self.assertEqual(out.returncode, 0, out.stderr)
        rows = {line.split()[0]: line.split()[1:] for line in out.stdout.splitlines()
                if line.split() and line.split()[0] in ('fast', 'slow', 'split')}
        self.assertEqual(len(rows), 3, out.stdout)
        self.assertTrue(all(c.endswith('ms') for c in rows['fast']), out.stdout)
        self.assertEqual(rows['slow'], ['timeout', 'timeout'], out.stdout)
        self.assertTrue(rows['split'][0].endswith('ms'), out.stdout)
        self.assertEqual(rows['split'][1], 'timeout', out.stdout)
        # Each timed-out program costs one limit per engine: its second round is not run.
        self.assertLess(elapsed, 20, out.stdout)
        # Only the fast row enters the ratios: one vemla / duk ratio.
        ratio = [line for line in out.stdout.splitlines() if line.startswith('vemla / duk')]
        self.assertEqual(len(ratio), 1, out.stdout)
        self.assertEqual(len(ratio[0].split('(')[1].split()), 1, out.stdout)

    def test_the_limit_is_a_positive_number(self):
        for bad in ('0', '-1', 'soon', 'nan'):
            out = self.run_tool('--timeout', bad, self.programs)
            self.assertEqual(out.returncode, 2, bad)
            self.assertIn('--timeout SECONDS', out.stderr, bad)


if __name__ == '__main__':
    unittest.main()
