#!/usr/bin/env python3
"""Checks the comments and texts of the C++ sources under a source tree:

- a numbered step comment carries the step's words: "// 3." alone, "// 2-4.", "// Step 6." or
  a trailing "x = 1;  // 5." says nothing about what the code does;
- comments and string literals speak plain words, not another language's notation ("panic!",
  "unwrap()", "assertion failed:", "u32::MAX");
- no comment or text points into the design documents (a numbered part or piece of them).

The rules are first run over a table of sample lines, so a rule that stops matching fails here
instead of passing every file silently.

Usage: source_lint_test.py SOURCE_DIR
"""

import os
import re
import sys
import unittest

ROOT = None

# A step number or range with nothing after it: "3.", "3", "2.1", "2-3.", "4.-5.", "5 and 6.",
# "Step 11.", "1.3-1.6".
STEP_NUMBER = r"(?:[Ss]tep )?\d+[a-z]?(?:\.[0-9a-z]+)*\.?(?:\s*(?:-|–|to|,|and)\s*\d+(?:\.[0-9a-z]+)*\.?)*"
# The whole line is the comment.
BARE_STEP_LINE = re.compile(r"^\s*//\s*" + STEP_NUMBER + r"\s*$")
# A comment after code: only a dotted number counts, so that "kFlags = 3;  // 3" (a value)
# stays allowed.
BARE_STEP_TRAILING = re.compile(r"^\s*[^\s/].*?//\s*(?:[Ss]tep )?\d+[a-z]?(?:\.[0-9a-z]+)*\.(?:\s*(?:-|–|to|,|and)\s*\d+(?:\.[0-9a-z]+)*\.?)*\s*$")

# Another language's notation inside a comment or a string literal.
FOREIGN = re.compile(
    r"panic!|unreachable!|todo!\(|unimplemented!|\.unwrap\(\)|\bunwrap\(\)|\.expect\(\"|"
    r"assertion failed:|entered unreachable code|called `Option|called `Result|"
    r"\b[ui](?:8|16|32|64|size)::(?:MAX|MIN)\b|\bOption<|\bSome\(|\bNonMax[A-Z]|&mut self|"
    r"\bself\.[a-z_]+\(")

# References into the design documents.
DESIGN_REFERENCE = re.compile(r"\bPart \d+\.\d+|\bpiece-\d+|" + "shared" + "/" + "spec")

STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

# (line, the rule that must flag it, or None when the line is clean).
SAMPLES = [
    ("  // 3.", "bare step"),
    ("// 12", "bare step"),
    ("    // 2.1", "bare step"),
    ("  // 3-4.", "bare step"),
    ("  // 4.-5.", "bare step"),
    ("  // 5 and 6.", "bare step"),
    ("  // Step 11.", "bare step"),
    ("  // 1.3-1.6", "bare step"),
    ("    case Kind::Number: {  // 2.", "bare step"),
    ("      return false;  // 7.", "bare step"),
    ("  // 3. Collapse white space in each text run.", None),
    ("  // 2-3. The run, whole, from the first place of its first element.", None),
    ("  // Step 6. The constructor F.", None),
    ("inline constexpr LengthOptions kAnyNumber = kA | kB;  // 7", None),
    ("  // 0.5 px of slack", None),
    ('  fatal("assertion failed: self.get_mut(agent)");', "foreign"),
    ('  fatal("internal error: entered unreachable code");', "foreign"),
    ('  fatal("NonMaxU32 cannot hold u32::MAX");', "foreign"),
    ("  // Calls unwrap() on the result.", "foreign"),
    ("  // panic! when the slot is taken.", "foreign"),
    ('  fatal("a slot index that fits in 32 bits");', None),
    ("  // The async-from-sync continuation: Then(valueWrapper, unwrap, onRejected).", None),
    ('  out += "the engine panicked: ";', None),
    ("  if (value.unwrap_or(0) > 1) {", None),
    ("  // See " + "Pa" + "rt 21.103 for the order.", "design reference"),
    ('  const char* k = "' + "pie" + 'ce-07";', "design reference"),
    ("  // The part 3 of the page.", None),
]


def comment_and_strings(line):
    """The comment of a line (from "//" outside a string) and its string literals."""
    texts = [m.group(1) for m in STRING.finditer(line)]
    code = STRING.sub('""', line)
    at = code.find("//")
    if at >= 0:
        texts.append(code[at:])
    elif code.lstrip().startswith(("*", "/*")):
        texts.append(code)
    return texts


def faults_of(line):
    found = []
    if BARE_STEP_LINE.match(line) or BARE_STEP_TRAILING.match(line):
        found.append("bare step")
    texts = comment_and_strings(line)
    if any(FOREIGN.search(t) for t in texts):
        found.append("foreign")
    if any(DESIGN_REFERENCE.search(t) for t in texts):
        found.append("design reference")
    return found


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h", ".cc", ".hpp", ".inc")):
                yield os.path.join(folder, name)


class SourceLint(unittest.TestCase):
    def test_rules_on_samples(self):
        for line, rule in SAMPLES:
            with self.subTest(line=line):
                found = faults_of(line)
                if rule is None:
                    self.assertEqual(found, [])
                else:
                    self.assertIn(rule, found)

    def test_sources(self):
        files = list(source_files(ROOT))
        self.assertGreater(len(files), 100, "no sources found under " + ROOT)
        faults = []
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    for rule in faults_of(line.rstrip("\n")):
                        rel = os.path.relpath(path, ROOT)
                        faults.append("%s:%d: %s: %s" % (rel, number, rule, line.strip()[:120]))
        self.assertEqual(faults, [], "\n" + "\n".join(faults))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ROOT = sys.argv.pop(1)
    unittest.main()
