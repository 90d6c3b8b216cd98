#!/usr/bin/env python3
"""Drives every developer tool over the inputs a person may hand it and checks the command-line
convention: --help on stdout with status 0, usage errors on stderr with status 2, unreadable
inputs as "TOOL: cannot read PATH: REASON" with status 1, and no tool ending by a signal.

Usage: tools_cli_test.py HTML5_DUMP HTML5_TOKENS JYR_LEX JYR_PARSE JYR_CHECK KALLIX_DUMP DEMO_PEER
                         HELPER DEMO_WIDGET
"""

import os
import random
import re
import stat
import subprocess
import sys
import tempfile
import unittest

PATHS = {}
TMP = None


def run(tool, *args, stdin=b"", stdout=subprocess.PIPE):
    argv = [PATHS.get(tool, tool)] + [str(a) for a in args]
    p = subprocess.run(argv, input=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=120)
    out = p.stdout.decode("utf-8", "replace") if p.stdout is not None else ""
    return p.returncode, out, p.stderr.decode("utf-8", "replace")


def temp_file(name, data):
    path = os.path.join(TMP, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def script(name, body):
    path = temp_file(name, ("#!/bin/sh\n" + body + "\n").encode())
    os.chmod(path, 0o755)
    return path


# Each tool: whether it needs an operand, whether that operand is a file it reads, and one option
# that takes a value.
TOOLS = {
    "html5-dump": {"needs_file": False, "reads_file": True, "value_option": "--fragment"},
    "html5-tokens": {"needs_file": False, "reads_file": True, "value_option": "--state"},
    "jyr-lex": {"needs_file": True, "reads_file": True, "value_option": "--max-errors"},
    "jyr-parse": {"needs_file": True, "reads_file": True, "value_option": "--max-errors"},
    "jyr-check": {"needs_file": True, "reads_file": True, "value_option": "--max-errors"},
    "kallix-dump": {"needs_file": True, "reads_file": False, "value_option": "--flags"},
    "demo-peer": {"needs_file": True, "reads_file": True, "value_option": "--timeout"},
}
FILE_TOOLS = [t for t, info in TOOLS.items() if info["reads_file"]]


def file_args(tool, path):
    """The command line that hands `path` to `tool` as its input."""
    if tool == "demo-peer":
        return [PATHS["helper"], path]
    return [path]


def fake_helper(name, frames, then=""):
    """A stand-in helper that writes `frames` (bytes) to its descriptor 3 and, reading nothing,
    runs `then` (Python) and exits with 0."""
    body = ("import os, time\nos.write(3, %r)\n%s\n" % (frames, then))
    path = temp_file(name, ("#!" + sys.executable + "\n" + body).encode())
    os.chmod(path, 0o755)
    return path


def frame(runtime, kind, fields=b""):
    """A frame by its wire layout: u32 length, u32 runtime, u8 kind, then the fields."""
    body = runtime.to_bytes(4, "little") + bytes([kind]) + fields
    return len(body).to_bytes(4, "little") + body


def text_field(text):
    return len(text).to_bytes(4, "little") + text


OPENED = frame(0, 64, (1).to_bytes(8, "little"))


def junk(size, seed=17):
    rng = random.Random(seed)
    return bytes(rng.getrandbits(8) for _ in range(size))


class CommandLines(unittest.TestCase):
    def test_help_goes_to_stdout(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                status, out, err = run(tool, "--help")
                self.assertEqual(status, 0)
                self.assertEqual(err, "")
                self.assertTrue(out.startswith("usage: " + tool + " "), out)
                options = [l for l in out.splitlines() if l.startswith("  --")]
                self.assertIn("--help", " ".join(options))
                self.assertIn(TOOLS[tool]["value_option"], " ".join(options))
                # One line per option: the name, then its description on the same line.
                for line in options:
                    self.assertRegex(line, r"^  --[a-z-]+( [A-Z.]+)? +\S")

    def test_usage_errors_go_to_stderr(self):
        for tool, info in TOOLS.items():
            cases = [
                (["--no-such-option"], tool + ": unknown option --no-such-option"),
                ([info["value_option"]], tool + ": " + info["value_option"] + " needs a value"),
            ]
            if info["needs_file"]:
                cases.append(([], tool + ": missing "))
            for args, first in cases:
                with self.subTest(tool=tool, args=args):
                    status, out, err = run(tool, *args)
                    self.assertEqual(status, 2)
                    self.assertEqual(out, "")
                    self.assertTrue(err.startswith(first), err)
                    self.assertIn("\nusage: " + tool + " ", err)

    def test_bad_option_values(self):
        cases = [
            ("html5-tokens", ["--state", "Nowhere state"], 'unknown state "Nowhere state"'),
            ("jyr-parse", ["--max-errors", "many", "x.js"], "--max-errors takes a number"),
            ("kallix-dump", ["--flags", "iq", "a"], 'unknown flags "iq"'),
            ("demo-peer", ["--timeout", "0", "a", "b"], "--timeout takes a number of seconds"),
        ]
        for tool, args, text in cases:
            with self.subTest(tool=tool, args=args):
                status, out, err = run(tool, *args)
                self.assertEqual(status, 2)
                self.assertIn(text, err.splitlines()[0])

    def test_unreadable_inputs(self):
        missing = os.path.join(TMP, "missing.txt")
        cases = [(missing, "No such file or directory"), (TMP, "Is a directory"),
                 (temp_file("plain", b"x") + "/below", "Not a directory")]
        for tool in FILE_TOOLS:
            for path, reason in cases:
                with self.subTest(tool=tool, path=path):
                    status, out, err = run(tool, *file_args(tool, path))
                    self.assertEqual(status, 1)
                    self.assertEqual(err, "%s: cannot read %s: %s\n" % (tool, path, reason))

    def test_no_arguments_reads_standard_input(self):
        for tool in ("html5-dump", "html5-tokens"):
            with self.subTest(tool=tool):
                status, out, err = run(tool, stdin=b"<p>hi")
                self.assertEqual((status, err), (0, ""))
                self.assertIn("hi", out)

    def test_output_that_cannot_be_written(self):
        path = temp_file("a.js", b"let a = 1;\n")
        with open("/dev/full", "wb") as full:
            status, _, err = run("jyr-lex", path, stdout=full)
        self.assertEqual(status, 1)
        self.assertEqual(err, "jyr-lex: cannot write the output: No space left on device\n")


class Inputs(unittest.TestCase):
    """Empty, binary and large inputs: every tool answers in its form and none aborts."""

    def check(self, tool, path, statuses):
        status, out, err = run(tool, *file_args(tool, path))
        self.assertIn(status, statuses, err[-2000:])
        return out, err

    def test_empty_file(self):
        path = temp_file("empty", b"")
        self.assertEqual(self.check("jyr-parse", path, {0})[0], "OK\n")
        self.assertEqual(self.check("jyr-check", path, {0})[0], "OK\n")
        self.assertEqual(self.check("jyr-lex", path, {0})[0], "Eof 0 0\n")
        self.assertEqual(self.check("html5-tokens", path, {0})[0], "[]\n")
        self.assertIn("| <html>", self.check("html5-dump", path, {0})[0])
        out, _ = self.check("demo-peer", path, {0})
        self.assertIn("0-byte widget", out)

    def test_binary_junk(self):
        path = temp_file("junk.bin", junk(20000))
        for tool in ("jyr-lex", "jyr-parse", "jyr-check"):
            with self.subTest(tool=tool):
                _, err = self.check(tool, path, {0, 1})
                for line in err.splitlines():
                    if "error:" in line:
                        self.assertRegex(line, "^" + re.escape(path) + r"(:\d+:\d+)?: error: ")
        for tool in ("html5-dump", "html5-tokens"):
            with self.subTest(tool=tool):
                self.check(tool, path, {0, 3})
        out, _ = self.check("demo-peer", path, {0})
        self.assertIn("20000-byte widget", out)

    def test_large_inputs(self):
        # A megabyte of ordinary text is enough to show a tool reads it whole; the 50 MB figures
        # are measured outside the tests.
        js_text = b"function f(a, b) { return a + b * 2; }\n" * 26000
        js = temp_file("big.js", js_text)
        html = temp_file("big.html", b"<div class=a><p>Some <b>text</b> here</p></div>\n" * 21000)
        self.assertEqual(self.check("jyr-parse", js, {0})[0], "OK\n")
        self.assertEqual(self.check("jyr-check", js, {0})[0], "OK\n")
        self.assertTrue(self.check("jyr-lex", js, {0})[0].endswith(
            "Eof %d %d\n" % (len(js_text), len(js_text))))
        self.check("html5-tokens", html, {0})
        self.check("html5-dump", html, {0})


class Diagnostics(unittest.TestCase):
    def test_script_diagnostics_point_at_the_source(self):
        path = temp_file("bad.js", "// é\nlet ok = 1;\nlet x = é(;\n".encode())
        for tool in ("jyr-parse", "jyr-lex"):
            with self.subTest(tool=tool):
                status, out, err = run(tool, path)
                if tool == "jyr-lex":
                    self.assertEqual(status, 0)  # the lexer alone sees no error here
                    continue
                self.assertEqual((status, out), (1, ""))
                self.assertEqual(err, "%s:3:11: error: Unexpected token\n"
                                      "    3 | let x = é(;\n"
                                      "      |           ^\n" % path)

    def test_semantic_diagnostics_point_at_the_source(self):
        path = temp_file("redeclared.js", b"let a;\nlet a;\n")
        status, out, err = run("jyr-check", path)
        self.assertEqual((status, out), (1, ""))
        # Both places the diagnostic labels: the second declaration as the error, the first as
        # a note, as compilers do.
        self.assertEqual(err, "%s:2:5: error: Identifier `a` has already been declared\n"
                              "    2 | let a;\n"
                              "      |     ^ It can not be redeclared here\n"
                              "%s:1:5: note: `a` has already been declared here\n"
                              "    1 | let a;\n"
                              "      |     -\n" % (path, path))

    def test_patterns(self):
        cases = [(["a+b"], 0, "-- program", ""), (["--flags", "iu", "--exec", "xAb", "a"], 0, "== exec: 1..2", ""),
                 (["("], 1, "", "kallix-dump: error: "), (["--", "-a"], 0, "-- program", "")]
        for args, status, out_part, err_start in cases:
            with self.subTest(args=args):
                got, out, err = run("kallix-dump", *args)
                self.assertEqual(got, status, err)
                self.assertIn(out_part, out)
                self.assertTrue(err.startswith(err_start), err)

    def test_lexer_diagnostics_go_to_stderr(self):
        path = temp_file("unterminated.js", b"let s = 'abc\n")
        status, out, err = run("jyr-lex", path)
        self.assertEqual(status, 1)
        self.assertNotIn("error", out)
        self.assertTrue(err.startswith(path + ":1:9: error: Unterminated string\n"), err)

    def test_html_parse_limit_has_its_own_status(self):
        path = temp_file("deep.html", b"<div>" * 1000)
        status, out, err = run("html5-dump", path)
        self.assertEqual(status, 3)
        self.assertEqual(err, "# a parse limit was reached\n")
        self.assertIn("<div>", out)

    def test_token_states(self):
        path = temp_file("rcdata.html", b"a<b></textarea>c")
        status, out, err = run("html5-tokens", "--state", "RCDATA state",
                               "--last-start-tag", "textarea", path)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, '[["Character","a<b>"],["EndTag","textarea"],["Character","c"]]\n')


class Demo(unittest.TestCase):
    def demo(self, helper, widget=None, *options):
        return run("demo-peer", *options, helper, widget or PATHS["widget"])

    def test_the_demo_tells_what_happened(self):
        # On a hosting stream the demo is the renderer's platform end: the widget renders, its
        # frames come back and the demo's input is answered. On the plain stream with the
        # trusted bundles the widget's script runs: its DOM calls, its log line, its loaded
        # frame, and the answers to the demo's input.
        size = os.path.getsize(PATHS["widget"])
        testdata = os.path.dirname(os.path.dirname(os.path.abspath(PATHS["widget"])))
        bundles = ["--sandbox", os.path.join(testdata, "engine", "sandbox-bundle.js"),
                   "--validator", os.path.join(testdata, "engine", "validator-bundle.js")]
        cases = [
            ([], ["-> [session]   kind 32 OpenHosting", "-> [runtime 1] kind 33 HostedStart",
                  "<- [runtime 1] kind 96 EnginePlatformMessage  Frame id 1",
                  "<- [runtime 1] kind 96 EnginePlatformMessage  clicked 1"],
             "rendered the %d-byte widget" % size),
            (["--plain"] + bundles,
             ["-> [session]   kind 1 OpenPlain", "-> [runtime 1] kind 3 StartPlain",
              "<- [runtime 1] kind 68 DomOperations", "<- [runtime 1] kind 75 Log",
              "<- [runtime 1] kind 84 Loaded", "<- [runtime 1] kind 85 Statistics"],
             "loaded the %d-byte widget" % size),
        ]
        for options, seen, last_words in cases:
            with self.subTest(options=options):
                status, out, err = self.demo(PATHS["helper"], None, *options)
                self.assertEqual((status, err), (0, ""))
                for line in seen + ["-> [runtime 1] kind 2 OpenRuntime",
                                    "<- [session]   kind 64 Opened  1",
                                    "demo-peer: the helper exited with status 0"]:
                    self.assertIn(line, out)
                self.assertIn("(%d bytes)" % size, out)  # the widget as sent
                self.assertIn(last_words, out.splitlines()[-1])

    def test_bundles_are_found_and_checked(self):
        # Without --sandbox and --validator the demo sends the project's test bundles; a bundle
        # without a version stamp is refused before the helper starts, naming the file.
        status, out, err = self.demo(PATHS["helper"], None, "--plain")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("<- [runtime 1] kind 84 Loaded", out)
        unstamped = temp_file("unstamped.js", b"var x = 1;\n")
        status, out, err = self.demo(PATHS["helper"], None, "--plain", "--sandbox", unstamped)
        self.assertEqual((status, out), (1, ""))
        self.assertIn("demo-peer: %s: the first line is no version stamp; this helper takes "
                      "`/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */`" % unstamped, err)
        self.assertNotIn("build-bundles", err)

    def test_failures_are_not_ignored(self):
        not_executable = temp_file("not-executable", b"#!/bin/sh\n")
        os.chmod(not_executable, 0o644)
        not_a_program = temp_file("not-a-program", b"\x00\x01\x02\x03 junk")
        os.chmod(not_a_program, 0o755)
        cases = [
            (os.path.join(TMP, "no-helper"), [],
             "cannot execute %s: No such file or directory" % os.path.join(TMP, "no-helper")),
            (TMP, [], "cannot execute %s: Is a directory" % TMP),
            (not_executable, [], "cannot execute %s: Permission denied" % not_executable),
            (not_a_program, [], "cannot execute %s: Exec format error" % not_a_program),
            (script("silent", "exit 0"), [], "sent no opening answer"),
            (script("crash", "kill -SEGV $$"), [], "ended by signal 11"),
            (script("failing", "exit 4"), [], "exited with status 4"),
            (script("stuck", "exec sleep 60"), ["--timeout", "1"],
             "did not end within 1 s and was killed"),
            # A fake helper answers before it has read the demo's opening (larger than the
            # socket's buffer, with the bundles): the demo still reads what it wrote, whether
            # the helper then ends or stays without reading on.
            (fake_helper("refusing", frame(0, 65, text_field(b"the stream version is unknown"))), [],
             "the helper refused the stream: the stream version is unknown"),
            (fake_helper("dying", OPENED + frame(1, 86, text_field(b"out of memory"))), [],
             "-byte widget died: out of memory"),
            (fake_helper("garbling", OPENED + b"\x02\x00\x00\x00\x00\x00"), [],
             "sent a frame the demo cannot read"),
            (fake_helper("refusing-then-deaf", frame(0, 65, text_field(b"the stream version is unknown")),
                         "time.sleep(60)"), ["--timeout", "2"],
             "the helper refused the stream: the stream version is unknown"),
            (fake_helper("dying-then-deaf", OPENED + frame(1, 86, text_field(b"out of memory")),
                         "time.sleep(60)"), ["--timeout", "2"],
             "-byte widget died: out of memory"),
        ]
        for helper, options, text in cases:
            with self.subTest(helper=helper):
                status, out, err = self.demo(helper, None, *options)
                self.assertEqual(status, 1)
                self.assertIn(text, err)
                if "cannot execute" in text:
                    self.assertEqual(out, "")  # reported before anything else

    def test_a_helper_that_stops_reading_cannot_hold_the_demo(self):
        # Megabytes of widget fill the socket long before they are all sent.
        path = os.path.join(TMP, "large.html")
        with open(path, "wb") as f:
            f.truncate(8 << 20)
        status, out, err = self.demo(script("deaf", "exec sleep 60"), path, "--timeout", "1")
        self.assertEqual(status, 1)
        self.assertIn("did not end within 1 s and was killed", err)

    def test_a_widget_that_does_not_fit_a_frame(self):
        path = os.path.join(TMP, "huge.html")
        with open(path, "wb") as f:
            f.truncate(0x2010000)
        status, out, err = self.demo(PATHS["helper"], path)
        self.assertEqual((status, out), (1, ""))
        self.assertIn("(33619968 bytes) does not fit a frame", err)


def main():
    global TMP
    names = ["html5-dump", "html5-tokens", "jyr-lex", "jyr-parse", "jyr-check", "kallix-dump",
             "demo-peer", "helper", "widget"]
    if len(sys.argv) < 1 + len(names):
        sys.exit(__doc__)
    PATHS.update(zip(names, sys.argv[1:1 + len(names)]))
    with tempfile.TemporaryDirectory() as tmp:
        TMP = tmp
        unittest.main(argv=[sys.argv[0]] + sys.argv[1 + len(names):])


if __name__ == "__main__":
    main()
