#!/usr/bin/env python3
"""The widgets of testdata/demo/bundle played through demo-peer --play against the built helper:
each logs what headless Chromium's console showed for it (NAME.chromium.log, recorded once by
tools/oracle/bundle_chromium.py). A widget's uncaught error is compared with its place: the
helper's " at inline-script-N.js:LINE:COLUMN" is turned into the line of the widget's file
Chromium names (" at NAME.html:LINE"), and the column must point at the name of the call that
failed (an identifier followed by its arguments).

docs/bundles.md's two lists of what the sandbox bundle offers and leaves out together name every
global, member and event field the scripts of these widgets and of testdata/demo/timing and
testdata/demo/play use,
besides the script engine's own (ecmascript-names.txt beside the widgets, recorded once with
node) and the scripts' own declarations.

Usage: bundle_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
"""

import os
import re
import subprocess
import sys
import unittest

PEER = HELPER = SOURCE = BUILD = None

WIDGETS = ("computed-timing", "document-position", "errors", "event-fields", "node-lists", "style-in",
           "web-animations")
LOG_LINE = re.compile(r'kind 75 Log  "(info|error)"  "(.*)"$')
PLACE = re.compile(r" at inline-script-(\d+)\.js:(\d+):(\d+)$")
CALL_NAME = re.compile(r"[A-Za-z_$][\w$]*\(")


def folder():
    return os.path.join(SOURCE, "testdata", "demo", "bundle")


def script_starts(html):
    """The (line, column) in the widget's file where each inline script's text starts, 1-based."""
    starts = []
    for m in re.finditer(r"<script[^>]*>", html):
        before = html[:m.end()]
        starts.append((before.count("\n") + 1, m.end() - before.rfind("\n")))
    return starts


def logged(stdout, name, html):
    """The widget's console lines and uncaught errors in order, each error's place turned into
    the line of its file; the places that do not point at a call's name are listed apart."""
    lines, misplaced = [], []
    starts = script_starts(html)
    file_lines = html.split("\n")
    for line in stdout.splitlines():
        m = LOG_LINE.search(line)
        if not m:
            continue
        text = m.group(2).encode().decode("unicode_escape")
        if m.group(1) == "error":
            place = PLACE.search(text)
            if place is None:
                misplaced.append(text)
            else:
                script, at_line, column = (int(g) for g in place.groups())
                first_line, first_column = starts[script - 1]
                file_line = first_line + at_line - 1
                file_column = column + (first_column - 1 if at_line == 1 else 0)
                if not CALL_NAME.match(file_lines[file_line - 1][file_column - 1:]):
                    misplaced.append(text)
                text = text[:place.start()] + " at %s.html:%d" % (name, file_line)
        lines.append(text)
    return lines, misplaced


KEYWORDS = set("""await break case catch class const continue debugger default delete do else export extends
false finally for function if import in instanceof let new null of return static super switch this throw true
try typeof var void while with yield async get set""".split())
IDENTIFIER = r"[A-Za-z_$][\w$]*"


def documented_names():
    """The names docs/bundles.md's offered and left-out lists give in code spans."""
    with open(os.path.join(SOURCE, "docs", "bundles.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.index("## What the project's sandbox bundle offers a widget")
    end = text.index("## Script errors")
    names = set()
    for span in re.findall(r"`([^`]+)`", text[start:end]):
        names.update(re.findall(IDENTIFIER, span))
    return names


def script_names(html):
    """The names the widget's scripts use that they do not declare: globals, members and
    property names of the objects they give the DOM (string and template texts left out)."""
    used, declared = set(), set()
    for code in re.findall(r"<script[^>]*>(.*?)</script>", html, re.S):
        code = re.sub(r"//[^\n]*", "", code)
        code = re.sub(r"'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\"|`(?:[^`\\]|\\.)*`", "''", code)
        for pattern in (r"(?:const|let|var|function|class)\s+(%s)" % IDENTIFIER,
                        r"(?:const|let|var)\s*[\[{]([^\]}=]*)[\]}]\s*=",
                        r"\(([^()]*)\)\s*=>", r"(%s)\s*=>" % IDENTIFIER,
                        r"function\s*%s?\s*\(([^)]*)\)" % IDENTIFIER, r"catch\s*\((%s)\)" % IDENTIFIER,
                        r",\s*(%s)\s*=(?!=)" % IDENTIFIER):
            for m in re.finditer(pattern, code):
                declared.update(re.findall(IDENTIFIER, m.group(1)))
        used.update(re.findall(IDENTIFIER, code))
    return {n for n in used - declared - KEYWORDS if not n.startswith("$") and not n[0].isdigit()}


class BundleWidgets(unittest.TestCase):
    def test_the_documented_lists_name_everything_the_widgets_use(self):
        with open(os.path.join(folder(), "ecmascript-names.txt"), encoding="utf-8") as f:
            language = set(f.read().split())
        documented = documented_names()
        pages = [os.path.join(folder(), f) for f in os.listdir(folder()) if f.endswith(".html")]
        for other in ("timing", "play"):
            at = os.path.join(SOURCE, "testdata", "demo", other)
            pages += [os.path.join(at, f) for f in os.listdir(at) if f.endswith(".html")]
        for page in sorted(pages):
            with open(page, encoding="utf-8") as f:
                missing = sorted(script_names(f.read()) - language - documented)
            self.assertEqual(missing, [], os.path.basename(page))


    def test_the_folder_holds_every_widget_with_its_recording(self):
        present = sorted(f[:-5] for f in os.listdir(folder()) if f.endswith(".html"))
        self.assertEqual(present, sorted(WIDGETS))
        for name in WIDGETS:
            for suffix in (".play", ".chromium.log"):
                self.assertTrue(os.path.isfile(os.path.join(folder(), name + suffix)), name + suffix)

    def test_each_widget_logs_as_in_chromium(self):
        for name in WIDGETS:
            with self.subTest(widget=name):
                self.check(name)

    def check(self, name):
        with open(os.path.join(folder(), name + ".chromium.log"), encoding="utf-8") as f:
            expected = f.read().splitlines()
        with open(os.path.join(folder(), name + ".html"), encoding="utf-8") as f:
            html = f.read()
        done = subprocess.run([PEER, "--timeout", "60", "--play", os.path.join(folder(), name + ".play"),
                               HELPER, os.path.join(folder(), name + ".html")],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
        self.assertIn("and played the", done.stdout.splitlines()[-1])
        lines, misplaced = logged(done.stdout, name, html)
        self.assertEqual(lines, expected)
        self.assertEqual(misplaced, [])


def main():
    global PEER, HELPER, SOURCE, BUILD
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
