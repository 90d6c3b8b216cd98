#!/usr/bin/env python3
"""An animation that waits for its delay, through the real helper, with the platform end of the
documented frame rule: while the delay runs the State wants no tick and gives the rest of the
delay as its next tick, so the platform sends no ticking request until the delay is over; then
the animation gets its tick each display frame.

Usage: animation_delay_test.py <path to ZelkoraVedoveVazuva>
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

DELAY_S = 2.0
DELAYED = (b"<!doctype html><style>@keyframes k { from { opacity: 1 } to { opacity: 0.2 } }"
           b" #a { animation: k 1s linear 2s }</style><p id=a>Delayed</p>")


class AnimationDelay(unittest.TestCase):
    def test_the_delay_costs_no_ticking_request_and_the_animation_then_runs(self):
        p = rule.RulePlatform(DELAYED)
        self.assertTrue(p.run(lambda: p.shows("Delayed") and not p.in_flight, 20), "the widget never showed")
        # The rest of the delay, as the State says it.
        self.assertFalse(p.state["wants_tick"], p.state)
        self.assertGreater(p.state["next_tick_in"], 0.5, p.state)
        self.assertLessEqual(p.state["next_tick_in"], DELAY_S, p.state)
        before = len(p.ticking)
        p.run(lambda: False, 0.5)
        self.assertEqual(len(p.ticking) - before, 0, "ticking requests in half a second of the delay")
        # Once the delay is over the animation runs: a tick each display frame, about.
        p.run(lambda: False, p.state["next_tick_in"] + 0.2)
        before, start = len(p.ticking), time.monotonic()
        p.run(lambda: False, 0.5)
        self.assertGreater((len(p.ticking) - before) / (time.monotonic() - start), rule.DISPLAY_HZ / 4,
                           "ticking requests a second while the animation runs")
        self.assertEqual(p.finish(), (0, ""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rule.session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
