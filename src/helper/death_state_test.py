#!/usr/bin/env python3
"""Every kind of death through the real helper, with the platform end of the documented frame
rule: the application receives `Died` (86) with the reason, then a `state` (96) with dirty set,
and the next frame request that paints is answered with the frame of the stopped label. The
platform asks for no frame between the widget's last change and its death, so the State before
the death is already dirty: it must get a State after `Died` all the same.

Usage: death_state_test.py <path to ZelkoraVedoveVazuva>
"""

import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("frame_rule_test", os.path.join(HERE, "frame_rule_test.py"))
rule = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(rule)
hosting, session = rule.hosting, rule.session
frame = session.frame

# Each widget shows "Working", then changes its document (the State turns dirty) and dies its
# way in the next task. It is taller than the stopped label, so the freeze changes no field of
# the State: nothing but the death itself makes the renderer send one.
WORKING = (b"<!doctype html><p>Working</p><div style='height:600px'></div><script>setTimeout(() => {"
           b" document.body.append('Changed'); setTimeout(() => { BODY }, 0); }, 500);</script>")
HOGS_MEMORY = b"const kept = []; for (;;) kept.push(new Array(1000).fill(1));"
NEVER_RETURNS = b"for (;;) {}"
# Timers of 30 ms each, back to back: under the entry limit, over a 50 ms quota a second.
KEEPS_BUSY = (b"setInterval(() => { const t = performance.now(); while (performance.now() - t < 30) {} }, 0);")
HEAVY_PAINT = (b"for (let i = 0; i < 17; i++) { const d = document.createElement('div');"
               b" d.style.boxShadow = '0 0 4px red'; d.textContent = 'x'; document.body.appendChild(d); }")


def dying(widget, body):
    return widget.replace(b"BODY", body)


QUOTA_CONFIG = hosting.CONFIG[:-1] + b',"cpuQuotaMs":50,"cpuKillAfterMs":1500}'


class DeathPlatform(rule.RulePlatform):
    """The rule's platform end, given a configuration, that keeps what the renderer sent after
    Died in the stream's order: ("state" or "frame", dirty) for each State."""

    def __init__(self, widget, config=None):
        saved = hosting.CONFIG
        if config is not None:
            hosting.CONFIG = config
        try:
            super().__init__(widget)
        finally:
            hosting.CONFIG = saved
        self.after_died = []
        self.paused = False  # its screen off: no frame request while set

    def asks_for_a_tick(self, now):
        return not self.paused and super().asks_for_a_tick(now)

    def noted(self, what):
        if self.died is not None:
            self.after_died.append((what, self.state["dirty"]))


class DeathOrder(unittest.TestCase):
    def test_died_comes_before_a_dirty_state_for_every_kind_of_death(self):
        # (name, widget, configuration or None, a text the reason starts with; None: the
        # application's own Stop once the widget shows)
        cases = [
            ("memory", dying(WORKING, HOGS_MEMORY), None, "Memory limit exceeded"),
            ("CPU per entry", dying(WORKING, NEVER_RETURNS), None, "CPU limit exceeded"),
            ("CPU quota", dying(WORKING, KEEPS_BUSY), QUOTA_CONFIG, "CPU quota: throttled"),
            ("heavy paint", dying(WORKING, HEAVY_PAINT), None, "Paint limit exceeded"),
            ("Stop", dying(WORKING, b""), None, None),
        ]
        for name, widget, config, reason in cases:
            with self.subTest(death=name):
                p = DeathPlatform(widget, config)
                self.assertTrue(p.run(lambda: p.shows("Working") and not p.in_flight, 20),
                                "the widget never showed")
                # No frame request from now on: the change leaves the State dirty until the
                # death, and only a `state` can come after Died.
                p.paused = True
                if reason is None:
                    self.assertTrue(p.run(lambda: p.state["dirty"], 5), "the change never came")
                    p.h.send(frame(1, 16, "s", b"closed by the user"))
                    reason = "closed by the user"
                self.assertTrue(p.run(lambda: p.died is not None, 30), "the widget never died")
                self.assertTrue(p.died.startswith(reason), p.died)
                self.assertTrue(p.run(lambda: ("state", True) in p.after_died, 5),
                                "no dirty state after Died: %r" % (p.after_died,))
                p.paused = False
                self.assertTrue(p.run(lambda: p.shows("stopped") and not p.in_flight, 5),
                                "no frame of the stopped label")
                p.finish()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
