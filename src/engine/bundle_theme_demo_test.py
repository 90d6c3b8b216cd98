#!/usr/bin/env python3
"""A widget that paints itself from the default sandbox bundle's SDK theme (testdata/sdk/
theme.html: `colorScheme`, `themeParams` and the `themeChanged` event through `onEvent`), run
through demo-peer and the real helper with the default bundles: on a hosting stream its play
script's frames show the swatch in the light, dark and light colours the widget's handler
chooses, and on a plain stream the theme change sends the handler's DOM operations; neither
run logs an error or reports a diagnostic.

Usage: bundle_theme_demo_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
"""

import os
import pathlib
import re
import subprocess
import sys
import unittest

PEER = HELPER = SOURCE = BUILD = None

# The swatch's colours, which only the widget's script chooses (the renderer's theme never
# paints them), and a point inside the swatch in CSS pixels (the frames are drawn at ratio 2).
LIGHT, DARK = (0x2A, 0x9D, 0x8F), (0x7B, 0x2C, 0xBF)
SWATCH = (120, 40)
TOLERANCE = 3
# A line the helper sends when the widget's script fails, the widget stops or the helper refuses
# part of it (any diagnostic but the boot's timing).
SCRIPT_ERROR = re.compile(r'kind 75 Log  "(error|warn)"|kind 86 Died|kind 76 Diagnostic  "(?!boot")')


def widget(name):
    return os.path.join(SOURCE, "testdata", "sdk", name)


def demo(*args):
    done = subprocess.run([PEER, "--timeout", "120", *args, HELPER, widget("theme.html")],
                          capture_output=True, text=True, timeout=240)
    return done.returncode, done.stdout + done.stderr


def colour_at(path, x, y):
    sys.path.insert(0, os.path.join(SOURCE, "tools", "vellum_paint"))
    from png_reader import read_png
    _, _, pixel = read_png(pathlib.Path(path))
    return tuple(pixel(2 * x, 2 * y)[:3])


def near(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) <= TOLERANCE


class ThemeWidget(unittest.TestCase):
    def assert_clean(self, out):
        errors = [line for line in out.splitlines() if SCRIPT_ERROR.search(line)]
        self.assertEqual(errors, [], out)

    def test_the_hosted_widget_repaints_on_each_theme_change(self):
        frames = os.path.join(BUILD, "bundle-theme-demo")
        os.makedirs(frames, exist_ok=True)
        status, out = demo("--frames", frames, "--play", widget("theme.play"))
        self.assertEqual(status, 0, out)
        self.assertIn("and played the", out.splitlines()[-1])
        self.assert_clean(out)
        for name, want in [("light", LIGHT), ("dark", DARK), ("light-again", LIGHT)]:
            got = colour_at(os.path.join(frames, name + ".png"), *SWATCH)
            self.assertTrue(near(got, want), "%s: %s, not %s" % (name, got, want))
        # The handler heard each change once, with the new scheme already in place.
        logs = [line for line in out.splitlines() if 'kind 75 Log' in line]
        self.assertEqual(logs, ['<- [runtime 1] kind 75 Log  "info"  "themeChanged dark 1"',
                                '<- [runtime 1] kind 75 Log  "info"  "themeChanged light 2"'])

    def test_the_plain_widget_sends_its_repaint_after_the_theme(self):
        status, out = demo("--plain")
        self.assertEqual(status, 0, out)
        self.assert_clean(out)
        lines = out.splitlines()
        theme = next(i for i, line in enumerate(lines) if ' kind 9 Theme  "dark"' in line)
        after = "\n".join(lines[theme:])
        self.assertIn('"themeChanged dark 1"', after)
        self.assertRegex(after, r'kind 68 DomOperations  .*\\"name\\":\\"background\\",\\"value\\":\\"#7b2cbf\\"'
                                r'.*\\"data\\":\\"dark 1\\"')


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in sys.argv[1:])
    del sys.argv[1:]
    unittest.main(verbosity=2)
