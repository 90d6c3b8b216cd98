#!/usr/bin/env python3
"""A widget's Element.animate through the real helper: the renderer animates the element from the
bundle's batch on its own clock, so the computed opacity the widget reads a second into a
three-second fade is about a third of the way, the platform end gets a tick each display frame
while it runs, and the animation's finished promise settles once it has run its time, after which
the element shows its own style again.

Usage: web_animation_test.py <path to ZelkoraVedoveVazuva>
"""

import importlib.util
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("frame_rule_test", os.path.join(HERE, "frame_rule_test.py"))
rule = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(rule)

FADE_S = 3.0
FADING = b"""<!doctype html><p id="t">Waiting</p>
<div id="box" style="width: 40px; height: 40px; background: #3a7bfd; opacity: 0.9"></div><script>
const box = document.getElementById("box");
const t = document.getElementById("t");
const fade = box.animate({ opacity: [0, 1] }, 3000);
const started = performance.now();
setTimeout(() => { t.textContent = "At_" + Math.round(getComputedStyle(box).opacity * 10); }, 1000);
fade.finished.then(() => {
  const late = performance.now() - started >= 3000;
  t.textContent = "Done_" + (late ? "late" : "early") + "_" + getComputedStyle(box).opacity;
});
</script>"""


class WebAnimation(unittest.TestCase):
    def test_the_renderer_runs_the_animation_the_widget_made(self):
        p = rule.RulePlatform(FADING)
        self.assertTrue(p.run(lambda: p.shows("Waiting"), 20), "the widget never showed")
        start = time.monotonic()
        # A second in: a third of the way from 0 to 1, give or take the start's latency.
        self.assertTrue(p.run(lambda: any(p.shows("At_%d" % n) for n in range(11)), 5), "no reading")
        self.assertTrue(any(p.shows("At_%d" % n) for n in (2, 3, 4)),
                        [n for n in range(11) if p.shows("At_%d" % n)])
        # While it runs, the animation gets its tick on most display frames.
        before, counted = len(p.ticking), time.monotonic()
        p.run(lambda: False, 0.5)
        self.assertGreater((len(p.ticking) - before) / (time.monotonic() - counted), rule.DISPLAY_HZ / 4,
                           "ticking requests a second while the animation runs")
        # Finished once its time has run: the element has its own opacity again.
        self.assertTrue(p.run(lambda: p.shows("Done_late_0.9"), FADE_S + 5),
                        "the finish never showed, or came early, or the opacity stayed animated")
        self.assertGreater(time.monotonic() - start, FADE_S - 1.5)
        self.assertIsNone(p.died)
        self.assertEqual(p.finish(), (0, ""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rule.session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
