#!/usr/bin/env python3
"""Widgets through the real helper with a platform end that asks for frames exactly as
docs/hosting.md's frame rule says, and nothing more: on a display of 60 frames a second it sends a
ticking frame request at a display frame when the last State it received is dirty, wants a tick
or has reached its next-tick time, none while one is unanswered, at most one a display frame. It
has no clamp or poll of its own.

What must hold: a widget's requestAnimationFrame callbacks all run; an animation, a widget that
restyles itself from every callback and a canvas redrawn from every callback get their tick on
most display frames, and the first two cost the helper little CPU; a widget at rest asks
for no tick, so that even a platform that asks at once whenever a State asks sends it next to no
requests; a timer's text and a dying widget's stopped label reach the screen.

Usage: frame_rule_test.py <path to ZelkoraVedoveVazuva>
"""

import importlib.util
import os
import select
import struct
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("hosting_test", os.path.join(HERE, "hosting_test.py"))
hosting = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(hosting)
session = hosting.session
frame = session.frame

# Whether the helper is a sanitizer build (the build sets ZW_SANITIZED=1 for its tests).
SANITIZED = os.environ.get("ZW_SANITIZED") == "1"
DISPLAY_HZ = 60
# Running work gets its tick on most display frames: more than half of them.
MIN_REQUESTS_PER_SECOND = DISPLAY_HZ / 2
# The ticking requests a platform that asks at once sends a widget at rest in two seconds: none
# but one for a last change that settles.
MAX_REQUESTS_AT_REST = 1
# The helper's CPU while an animation or a restyling callback runs at the display's rate.
MAX_CPU_SHARE = 0.20
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def full_state(block):
    width, height, dirty, wants, next_in, requested = struct.unpack("<diBBdB", block)
    return {"width": width, "height": height, "dirty": dirty == 1, "wants_tick": wants == 1,
            "next_tick_in": next_in, "frame_requested": requested == 1}


# The platform end's decoder keeps every field of the State.
hosting.state_of = full_state


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class RulePlatform:
    """One helper with one widget on runtime 1, and the platform end of the documented rule; with
    `at_once`, a platform end that sends its ticking request the moment the last State asks for
    a tick instead of at the next display frame, so the helper alone sets its pace."""

    def __init__(self, widget, at_once=False):
        self.at_once = at_once
        self.h = session.Helper()
        self.fonts, self.end = hosting.Fonts(), hosting.PlatformEnd()
        self.buffer = b""
        self.state, self.state_at = None, 0.0
        self.in_flight = False
        self.requested = 0
        self.ticking = []        # when each ticking request went out
        self.died = None
        self.frames_seen = 0
        self.h.send(session.opening(32, bundle=session.read_testdata("engine/sandbox-bundle.js"),
                                    validator=session.read_testdata("engine/validator-bundle.js"),
                                    renderer=b"")
                    + frame(1, 2) + frame(1, 33, "sss", widget, hosting.CONFIG, hosting.HOSTED_START))
        self.platform(hosting.open_control(2.0))
        # The first frame request goes out with the opening.
        self.request()
        self.next_display = time.monotonic()

    def platform(self, message):
        self.h.send(frame(1, 35, "s", message))

    def request(self):
        self.requested += 1
        self.in_flight = True
        self.ticking.append(time.monotonic())
        self.platform(hosting.frame_request(self.requested))

    def asks_for_a_tick(self, now):
        s = self.state
        if s is None:
            return False
        return s["dirty"] or s["wants_tick"] or now >= self.state_at + s["next_tick_in"]

    def read_available(self):
        while select.select([self.h.app], [], [], 0)[0]:
            chunk = self.h.app.recv(1 << 16)
            if not chunk:
                raise AssertionError("the helper ended the stream")
            self.buffer += chunk
        frames, self.buffer = session.take_frames(self.buffer)
        for runtime, kind, *values in frames:
            if kind == 97:
                self.h.send(frame(runtime, 36, "s", self.fonts.answer(values[0])))
            elif kind == 96:
                frames, states = len(self.end.frames), len(self.end.states)
                self.end.read(values[0])
                if len(self.end.frames) > frames:
                    self.in_flight = False
                    self.frames_seen += 1
                    self.state, self.state_at = self.end.frames[-1][2], time.monotonic()
                    self.noted("frame")
                elif len(self.end.states) > states:
                    self.state, self.state_at = self.end.states[-1], time.monotonic()
                    self.noted("state")
            elif kind == 86 and self.died is None:
                self.died = values[0].decode()

    def noted(self, what):
        """Called after each frame ("frame") or State alone ("state") the platform read."""

    def run(self, until, limit_s):
        """Plays the display until `until()` holds after a read; whether it did within limit_s."""
        deadline = time.monotonic() + limit_s
        while True:
            self.read_available()
            if until():
                return True
            now = time.monotonic()
            if now >= deadline:
                return False
            if self.at_once:
                if not self.in_flight and self.asks_for_a_tick(now):
                    self.request()
                wake = deadline
                if self.state is not None and not self.in_flight:
                    wake = min(wake, max(now, self.state_at + self.state["next_tick_in"]))
                select.select([self.h.app], [], [], max(0.001, wake - now))
                continue
            if now >= self.next_display:
                # One display frame: a ticking request when the rule asks for one.
                if not self.in_flight and self.asks_for_a_tick(now):
                    self.request()
                while self.next_display <= now:
                    self.next_display += 1.0 / DISPLAY_HZ
            select.select([self.h.app], [], [], max(0.0, min(self.next_display, deadline) - now))

    def shows(self, text):
        return hosting.has_text(self.end.base, text)

    def finish(self):
        frames, status, err = self.h.finish()
        return status, err


# Started by a timer once the widget is in place, and showing only its first and its thirtieth
# callback: nothing else makes the renderer dirty or want a tick in between.
RAF_COUNTER = b"""<!doctype html><p id="n">raf0</p><script>
let n = 0;
function step() { n++; if (n === 1 || n === 30) document.getElementById("n").textContent = "raf" + n;
  if (n < 30) requestAnimationFrame(step); }
setTimeout(() => requestAnimationFrame(step), 300);
</script>"""

STYLE_FROM_RAF = b"""<!doctype html><style>#bar { height: 10px; width: calc(var(--w) * 1px);
background: #3a7bfd; }</style><p>Restyled</p><div id="bar"></div><script>
const bar = document.getElementById("bar");
function step(t) { bar.style.setProperty("--w", String(Math.round(t) % 300)); requestAnimationFrame(step); }
requestAnimationFrame(step);
</script>"""

CANVAS_FROM_RAF = b"""<!doctype html><p>Drawn</p><canvas id="c" width="100" height="40"></canvas><script>
const g = document.getElementById("c").getContext("2d");
function step(t) { g.clearRect(0, 0, 100, 40); g.fillStyle = "#3a7bfd";
  g.fillRect(Math.round(t / 10) % 100, 0, 10, 40); requestAnimationFrame(step); }
requestAnimationFrame(step);
</script>"""

STILL = b"""<!doctype html><p>Still</p>"""

SPINNER = session.read_testdata("demo/cases/spinner.html")
TIMER = session.read_testdata("demo/cases/timer-text.html")
DYING = session.read_testdata("demo/cases/busy-timer.html")


class FrameRule(unittest.TestCase):
    def test_every_animation_frame_callback_runs(self):
        p = RulePlatform(RAF_COUNTER)
        self.assertTrue(p.run(lambda: p.shows("raf0"), 20), "the widget never showed")
        self.assertTrue(p.run(lambda: p.shows("raf1"), 5), "the first callback never showed")
        first = time.monotonic()
        self.assertTrue(p.run(lambda: p.shows("raf30"), 1.0), "within 1 s of the first callback "
                        "the thirtieth never showed")
        self.assertLess(time.monotonic() - first, 1.0)
        self.assertEqual(p.finish(), (0, ""))

    def test_running_work_gets_its_tick_on_most_display_frames(self):
        # (name, widget, a text it shows once running, whether the helper's CPU is bounded)
        cases = [
            ("an animation", SPINNER, None, True),
            ("a style from every callback", STYLE_FROM_RAF, "Restyled", True),
            ("a canvas from every callback", CANVAS_FROM_RAF, "Drawn", False),
        ]
        for name, widget, text, cpu_bounded in cases:
            with self.subTest(widget=name):
                p = RulePlatform(widget)
                shown = (lambda: p.shows(text)) if text else (lambda: p.frames_seen >= 3)
                self.assertTrue(p.run(shown, 20), "the widget never showed")
                # A second to settle, then two seconds counted.
                p.run(lambda: False, 1.0)
                before, cpu_before, start = len(p.ticking), cpu_seconds(p.h.proc.pid), time.monotonic()
                p.run(lambda: False, 2.0)
                seconds = time.monotonic() - start
                rate = (len(p.ticking) - before) / seconds
                share = (cpu_seconds(p.h.proc.pid) - cpu_before) / seconds
                self.assertIsNone(p.died)
                # It keeps running: most display frames get their tick.
                self.assertGreater(rate, MIN_REQUESTS_PER_SECOND, "ticking requests a second")
                if cpu_bounded and not SANITIZED:
                    self.assertLess(share, MAX_CPU_SHARE, "the helper's share of a core")
                self.assertEqual(p.finish(), (0, ""))

    def test_a_widget_at_rest_asks_for_no_tick(self):
        # (name, widget, a text it shows once at rest)
        cases = [
            ("a still page", STILL, "Still"),
            ("animation frame callbacks that stopped", RAF_COUNTER, "raf30"),
            ("a timer that fired", TIMER, "Ready"),
        ]
        for name, widget, text in cases:
            with self.subTest(widget=name):
                p = RulePlatform(widget, at_once=True)
                self.assertTrue(p.run(lambda: p.shows(text), 20), "the widget never came to rest")
                p.run(lambda: False, 0.5)
                before = len(p.ticking)
                p.run(lambda: False, 2.0)
                self.assertIsNone(p.died)
                self.assertLessEqual(len(p.ticking) - before, MAX_REQUESTS_AT_REST,
                                     "ticking requests in two seconds at rest")
                self.assertEqual(p.finish(), (0, ""))

    def test_a_timer_text_and_a_stopped_label_reach_the_screen(self):
        p = RulePlatform(TIMER)
        self.assertTrue(p.run(lambda: p.shows("Waiting"), 20))
        self.assertTrue(p.run(lambda: p.shows("Ready") and not p.in_flight, 5))
        self.assertEqual(p.finish(), (0, ""))
        # The busy timer dies at its CPU limit; the frame the next State asks for is the label's,
        # drawn over the frozen document.
        p = RulePlatform(DYING)
        self.assertTrue(p.run(lambda: p.shows("Working"), 20))
        self.assertTrue(p.run(lambda: p.died is not None, 30), "the widget never died")
        self.assertTrue(p.run(lambda: p.shows("stopped") and not p.in_flight, 5),
                        "no frame of the stopped label")
        self.assertTrue(p.shows("Working"))
        p.finish()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
