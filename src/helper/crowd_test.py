#!/usr/bin/env python3
"""A hundred hosted widgets in one helper: 95 copies of the demo widget and five hostile ones (a
CPU loop, a memory bomb, a batch of 200,001 operations, a document past its limits and a
requestAnimationFrame flood). Every demo widget answers every frame request, shows its own
texts and counts its own taps; each hostile widget is contained alone; the helper exits cleanly. Progress is checked by
counts and contents, never by time.

Usage: crowd_test.py <path to ZelkoraVedoveVazuva> [widgets]
"""

import importlib.util
import os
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

WIDGETS = 100

# Room for the batch widget to build its one batch: a memory limit and a CPU limit that let the
# script make 200,000 operations and their JSON before it ends.
BATCH_CONFIG = (hosting.CONFIG[:-1] + b',"memoryLimitBytes":268435456,"cpuLimitMs":20000}')

# Each hostile widget: its markup, its configuration and how its containment shows on the wire:
# "died" with the engine's reason, or "runs" when it lives on and answers every frame request.
HOSTILE = {
    "cpu": (b"<!doctype html><script>for (;;) {}</script>", hosting.CONFIG,
            "died", b"CPU limit exceeded: more than 500 ms of continuous execution"),
    "memory": (b"<!doctype html><script>const kept = []; for (;;) kept.push(new Array(1000).fill(1));"
               b"</script>", hosting.CONFIG, "died", b"Memory limit exceeded (8 MB)"),
    # 200,000 text operations and the markup's mirror after them: one batch of 200,001
    # operations, built under limits that leave room for it; the widget lives on and answers.
    "batch": (b'<!doctype html><p id="count">start</p><script>const l = document.getElementById("count");'
              b'for (let i = 0; i < 200000; i++) l.textContent = "n" + i;</script>', BATCH_CONFIG,
              "runs", None),
    # A document of 2,100 elements, which the sandbox bundle cannot take past the document's
    # limits: it lives on and answers.
    "document": (b"<!doctype html>" + b"<div>x</div>" * 2100, hosting.CONFIG, "runs", None),
    "frames": (b"<!doctype html><p>f</p><script>function f() { requestAnimationFrame(f); } f();"
               b"</script>", hosting.CONFIG, "runs", None),
}


class Crowd:
    def __init__(self, count):
        self.h = session.Helper()
        self.fonts = hosting.Fonts()
        self.ends = {}
        self.requested = {}
        self.died = {}
        self.stopped = {}
        self.hostile = {}
        self.buffer, self.at = b"", 0
        demo = session.read_testdata("demo/widget.html")
        self.h.send(session.opening(32, bundle=session.read_testdata("engine/sandbox-bundle.js"),
                                    validator=session.read_testdata("engine/validator-bundle.js"),
                                    renderer=b""))
        names = list(HOSTILE)
        for runtime in range(1, count + 1):
            html, config = demo, hosting.CONFIG
            if count - runtime < len(names):
                name = names[count - runtime]
                self.hostile[runtime] = name
                html, config = HOSTILE[name][0], HOSTILE[name][1]
            self.ends[runtime] = hosting.PlatformEnd()
            self.requested[runtime] = 0
            self.h.send(frame(runtime, 2) + frame(runtime, 33, "sss", html, config,
                                                  hosting.HOSTED_START)
                        + frame(runtime, 35, "s", hosting.open_control(2.0)))
            self.request(runtime)

    def request(self, runtime):
        self.requested[runtime] += 1
        self.h.send(frame(runtime, 35, "s", hosting.frame_request(self.requested[runtime])))

    def alive(self, runtime):
        return runtime not in self.died and runtime not in self.stopped

    def pump(self, done, frames_each=40):
        """Asks each live widget for up to `frames_each` more frames, each after its last one
        came, until `done()`; false when the helper ends the stream first."""
        budget = {r: frames_each for r in self.ends}
        # Widgets whose every request was answered are asked again, so that something comes.
        for r in self.ends:
            if self.alive(r) and len(self.ends[r].frames) == self.requested[r]:
                self.request(r)
        while not done():
            chunk = self.h.app.recv(1 << 20)
            if not chunk:
                return False
            self.buffer += chunk
            got = session.parse_frames_prefix(self.buffer)
            for f in got[self.at:]:
                runtime, kind = f[0], f[1]
                if kind == 97:
                    self.h.send(frame(runtime, 36, "s", self.fonts.answer(f[2])))
                elif kind == 86:
                    self.died[runtime] = f[2]
                elif kind == 96:
                    end = self.ends[runtime]
                    before = len(end.frames)
                    end.read(f[2])
                    for k, v in end.reports:
                        if k == hosting.STOPPED:
                            self.stopped[runtime] = v
                    if len(end.frames) > before and self.alive(runtime) and budget[runtime] > 0:
                        budget[runtime] -= 1
                        self.request(runtime)
            self.at = len(got)
            self.buffer_trim(got)
            if all(b == 0 for r, b in budget.items() if self.alive(r)) and not done():
                time.sleep(0.05)
                for r in budget:
                    budget[r] = frames_each
        return True

    def buffer_trim(self, got):
        # Keep the unparsed tail only.
        consumed = 0
        for _ in range(self.at):
            (n,) = struct.unpack_from("<I", self.buffer, consumed)
            consumed += 4 + n
        self.buffer = self.buffer[consumed:]
        self.at = 0


class HundredWidgets(unittest.TestCase):
    def test_every_benign_widget_renders_and_each_hostile_one_is_contained_alone(self):
        crowd = Crowd(WIDGETS)
        benign = [r for r in crowd.ends if r not in crowd.hostile]

        def shows_counter(r):
            return hosting.has_text(crowd.ends[r].base, "Counter")

        def contained(r, name):
            if HOSTILE[name][2] == "died":
                return r in crowd.died
            return len(crowd.ends[r].frames) >= 10  # "runs": its frames keep coming

        def settled():
            return (all(contained(r, name) for r, name in crowd.hostile.items())
                    and all(shows_counter(r) for r in benign))

        self.assertTrue(crowd.pump(settled))
        for r in benign:
            self.assertTrue(crowd.alive(r), (r, crowd.died.get(r), crowd.stopped.get(r)))
            self.assertTrue(shows_counter(r), r)
        for r, name in crowd.hostile.items():
            _, _, how, what = HOSTILE[name]
            if how == "died":
                self.assertIn(what, crowd.died[r], name)
            else:
                # Contained without dying: the widget lives on and keeps answering.
                self.assertTrue(crowd.alive(r), (name, crowd.died.get(r), crowd.stopped.get(r)))
                self.assertTrue(contained(r, name), name)
        # Each demo widget counts its own taps: widget r is tapped 1 + r % 3 times.
        for r in benign:
            for _ in range(1 + r % 3):
                crowd.h.send(frame(r, 35, "s", hosting.touch(0, 51, 109))
                             + frame(r, 35, "s", hosting.touch(2, 51, 109)))
        self.assertTrue(crowd.pump(lambda: all(
            hosting.has_text(crowd.ends[r].base, str(1 + r % 3)) for r in benign)))
        # Every live widget answers every frame request it was sent.
        living = [r for r, name in crowd.hostile.items() if HOSTILE[name][2] != "died"]

        def answered():
            return all(len(crowd.ends[r].frames) == crowd.requested[r] for r in benign + living)
        self.assertTrue(crowd.pump(answered, frames_each=0))
        frames, status, err = crowd.h.finish()
        self.assertEqual((status, err), (0, ""))
        outcome = {name: (crowd.died.get(r) or crowd.stopped.get(r) or "running")
                   for r, name in crowd.hostile.items()}
        print("hostile widgets:", outcome, file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    if len(sys.argv) == 3:
        WIDGETS = int(sys.argv.pop())
    session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
