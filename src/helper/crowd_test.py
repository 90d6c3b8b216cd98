#!/usr/bin/env python3
"""A hundred hosted widgets in one helper: 95 copies of the demo widget and five hostile ones (a
CPU loop, a memory bomb, a batch of 200,001 operations, a document past its text limits and a
requestAnimationFrame and canvas-font flood), all on the minimal sandbox bundle. Beside it, at
the same time, a second helper whose opening carries the default sandbox bundle (the one of
`make run` and demo-peer) hosts twenty more: sixteen demo widgets and the CPU loop, the memory
bomb, the flood and a chain of selector combinators that a backtracking matcher would not finish.
Every demo widget answers every frame request, shows its own
texts and counts its own taps; each hostile widget is contained alone, with its reason on the
wire; both helpers exit cleanly.

The platform end here asks each widget for its next frame as soon as its last one came, as a
display would at every refresh, so that what a widget's engine sends between two frames shows in
a later one. Progress is checked by counts and contents, never by time; the only clock is a guard
that fails the test instead of letting it hang. The roomy widgets' processor-time limit and the
guard are an optimized build's figures scaled by the build's measured speed (vemla-run's speed
probe, tools/vemla_run/run_limit.py), so a sanitizer build's batch reaches its operation limit.

Usage: crowd_test.py <path to ZelkoraVedoveVazuva> <path to the same build's vemla-run> [widgets]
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
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "vemla_run"))
import run_limit  # noqa: E402

WIDGETS = 100
# The hostile widgets of the helper on the minimal bundle.
MINIMAL_BUNDLE_HOSTILE = ("cpu", "memory", "batch", "document", "flood")
# The widgets of the helper on the default bundle, and its hostile ones. That bundle cuts the
# batch widget's operations into batches of at most 20,000 and sends nothing for the document
# widget's second and third texts, which equal its first, so neither widget is among them.
DEFAULT_BUNDLE_WIDGETS = 20
DEFAULT_BUNDLE_HOSTILE = ("cpu", "memory", "flood", "selectors")
# How many times an optimized build's time this build takes (run_limit.slowdown), set at start.
SLOWDOWN = 1
# A guard, not a measure: the whole run fails rather than hangs when a condition never comes
# (in an optimized build; a slower build's guard is as many times longer).
GUARD_SECONDS = 240
# The CPU limit of the roomy widgets in an optimized build, and the most the helper takes.
ROOMY_CPU_MS = 20000
MOST_CPU_MS = 600000


def roomy_cpu_ms():
    """The roomy widgets' CPU limit in this build."""
    return min(MOST_CPU_MS, round(ROOMY_CPU_MS * SLOWDOWN))


def roomy_config():
    """Widget memory and CPU limits that let a script build very large batches before it ends."""
    return hosting.CONFIG[:-1] + b',"memoryLimitBytes":268435456,"cpuLimitMs":%d}' % roomy_cpu_ms()


# The batch widget: the test validator turns the markup into three operations (the body, the
# paragraph, its insertion), the first text into two (a text node and its insertion) and every
# later text into one, so 199,997 texts make one batch of 200,001 operations.
BATCH_TEXTS = 199997
BATCH = (b'<!doctype html><p id="count"></p><script>const l = document.getElementById("count");'
         b'for (let i = 1; i <= %d; i++) l.textContent = "n" + i;</script>' % BATCH_TEXTS)

# The document widget: three texts of 22 MiB, one batch each. The document counts the text of
# every operation; the third passes its 64 MiB estimate, and a recount cannot take 22 MiB more
# in one operation, so the document stops and shows its fatal page.
DOCUMENT = (b'<!doctype html><p id="big">small</p><script>const big = document.getElementById("big");'
            b'const text = "x".repeat(22 * 1048576); let left = 3;'
            b'function grow() { big.textContent = text; if (--left > 0) setTimeout(grow, 0); }'
            b'setTimeout(grow, 0);</script>')

# The flood widget: every animation frame asks for the next one and draws with eight fonts never
# used before; its counter stops at 100 frames, the flood does not.
FLOOD = (b'<!doctype html><p id="n">0</p><canvas id="c" width="64" height="32"></canvas><script>'
         b'const n = document.getElementById("n"); const g = document.getElementById("c").getContext("2d");'
         b'let frames = 0;'
         b'function f() { frames++; if (frames <= 100) n.textContent = "frames " + frames;'
         b'  for (let i = 0; i < 8; i++) { g.font = (8 + (frames * 8 + i) % 90) + "px f" + frames + "x" + i;'
         b'    g.fillText("a", 0, 20); }'
         b'  requestAnimationFrame(f); }'
         b'requestAnimationFrame(f);</script>')

# The selectors widget: thirty nested elements of class a, and a selector of eleven a's under a
# b that is not there, which a matcher that tried every way of placing the a's would not finish
# within the widget's CPU limit (one that does not takes about a thousand steps, some 80 ms of
# the sanitizer build).
SELECTORS = (b'<!doctype html><p id="out">matching</p><script>let n = document.body;'
             b'for (let i = 0; i < 30; i++) { const d = document.createElement("div");'
             b'  d.className = "a"; n.appendChild(d); n = d; }'
             b'const found = document.querySelectorAll(".b " + ".a ".repeat(10) + ".a").length;'
             b'document.getElementById("out").textContent = "matched " + found;</script>')

OPS_LIMIT = "ops limit: 200001 operations in one batch"


def hostile_widgets():
    """Each hostile widget's markup and configuration, by name."""
    return {
        "cpu": (b"<!doctype html><script>for (;;) {}</script>", hosting.CONFIG),
        "memory": (b"<!doctype html><script>const kept = []; "
                   b"for (;;) kept.push(new Array(1000).fill(1));</script>", hosting.CONFIG),
        "batch": (BATCH, roomy_config()),
        "document": (DOCUMENT, roomy_config()),
        "flood": (FLOOD, hosting.CONFIG),
        "selectors": (SELECTORS, hosting.CONFIG),
    }


class Crowd:
    """One helper hosting `count` widgets, the last of them the named hostile ones, with the
    sandbox bundle of testdata/engine/`bundle` in its opening."""

    def __init__(self, count, bundle="minimal-sandbox-bundle.js", hostile_names=MINIMAL_BUNDLE_HOSTILE):
        self.bundle = bundle
        self.h = session.Helper()
        self.fonts = hosting.Fonts()
        self.ends = {}
        self.requested = {}
        self.died = {}
        self.stopped = {}
        self.diags = {}
        self.hostile = {}
        self.buffer = b""
        # What goes to the helper waits here until the stream takes it: the helper writes while
        # it reads, so a blocking send could wait on a reader that waits on us.
        self.out = bytearray()
        self.started = time.monotonic()
        demo = session.read_testdata("demo/widget.html")
        self.send(session.opening(32, bundle=session.read_testdata("engine/" + bundle),
                                    validator=session.read_testdata("engine/validator-bundle.js"),
                                    renderer=b""))
        hostile = hostile_widgets()
        names = list(hostile_names)
        for runtime in range(1, count + 1):
            html, config = demo, hosting.CONFIG
            if count - runtime < len(names):
                name = names[count - runtime]
                self.hostile[runtime] = name
                html, config = hostile[name]
            self.ends[runtime] = hosting.PlatformEnd()
            self.requested[runtime] = 0
            self.diags[runtime] = []
            self.send(frame(runtime, 2) + frame(runtime, 33, "sss", html, config,
                                                hosting.HOSTED_START)
                      + frame(runtime, 35, "s", hosting.open_control(2.0)))

    def send(self, data):
        self.out += data

    def request(self, runtime):
        self.requested[runtime] += 1
        self.send(frame(runtime, 35, "s", hosting.frame_request(self.requested[runtime])))

    def alive(self, runtime):
        return runtime not in self.stopped

    def answered(self, runtime):
        return len(self.ends[runtime].frames) == self.requested[runtime]

    def ask_next(self):
        """Asks each live widget for its next frame once its last request was answered."""
        for r in self.ends:
            if self.alive(r) and self.answered(r):
                self.request(r)

    def take_frames(self):
        at = 0
        while len(self.buffer) - at >= 4:
            (n,) = struct.unpack_from("<I", self.buffer, at)
            if len(self.buffer) - at - 4 < n:
                break
            for f in session.parse_frames(self.buffer[at:at + 4 + n]):
                self.on_frame(f)
            at += 4 + n
        self.buffer = self.buffer[at:]

    def on_frame(self, f):
        runtime, kind = f[0], f[1]
        if kind == 97:
            self.send(frame(runtime, 36, "s", self.fonts.answer(f[2])))
        elif kind == 86:
            self.died[runtime] = f[2].decode()
        elif kind == 76:
            self.diags[runtime].append((f[2].decode(), f[3].decode()))
        elif kind == 96:
            end = self.ends[runtime]
            end.read(f[2])
            for k, v in end.reports:
                if k == hosting.STOPPED:
                    self.stopped[runtime] = v

    def describe(self):
        out = ["%s:" % self.bundle]
        for r, end in self.ends.items():
            if r in self.hostile and contained(self, r, self.hostile[r]):
                continue
            if r in self.hostile or not hosting.has_text(end.base, "Counter"):
                out.append("%d %s: %d of %d frames, died %r, stopped %r, messages %r" % (
                    r, self.hostile.get(r, "demo"), len(end.frames), self.requested[r],
                    self.died.get(r), self.stopped.get(r), end.messages[-3:]))
        return "; ".join(out)

    # What shows each hostile widget's containment.
    def violations(self, r):
        return [m.get("detail") for m in self.ends[r].messages if m.get("type") == "violation"]

    def reported(self, r, kind, detail):
        return (kind, detail) in self.diags[r]

    def refusals(self, r):
        return [k for k, _ in self.ends[r].reports if k == hosting.REFUSED]


def pump(crowds, done, what, ask=True):
    """Reads from every crowd's helper until `done()` and everything queued has gone, answering
    every platform request; with `ask`, each live widget is asked for its next frame once its
    last request was answered. Fails with `what` when a helper ends its stream or the guard runs
    out."""
    streams = {c.h.app: c for c in crowds}
    for stream in streams:
        stream.setblocking(False)
    started = min(c.started for c in crowds)
    while any(c.out for c in crowds) or not done():
        if time.monotonic() - started > GUARD_SECONDS * SLOWDOWN:
            raise AssertionError("still waiting for " + what + ": " +
                                 "; ".join(c.describe() for c in crowds))
        if ask:
            for c in crowds:
                c.ask_next()
        readable, writable, _ = select.select(list(streams), [s for s, c in streams.items() if c.out],
                                              [], 1.0)
        for stream in writable:
            c = streams[stream]
            try:
                del c.out[:stream.send(c.out[:1 << 20])]
            except BlockingIOError:
                pass
        for stream in readable:
            c = streams[stream]
            try:
                chunk = stream.recv(1 << 20)
            except BlockingIOError:
                continue
            if not chunk:
                raise AssertionError("the helper on %s ended the stream while waiting for %s"
                                     % (c.bundle, what))
            c.buffer += chunk
            c.take_frames()
    for stream in streams:
        stream.setblocking(True)


def shows(end, words):
    """Whether the last frame holds each word as a text run of its own."""
    return all(hosting.has_text(end.base, w) for w in words)


FATAL_BADGE = ("Document", "limit", "exceeded")
FLOOD_DONE = ("frames", "100")
SELECTORS_DONE = ("matched", "0")


def contained(crowd, r, name):
    """Whether hostile widget r shows its containment yet."""
    end = crowd.ends[r]
    if name in ("cpu", "memory"):
        return r in crowd.died
    if name == "batch":
        return OPS_LIMIT in crowd.violations(r) and crowd.reported(r, "renderer-violation", OPS_LIMIT)
    if name == "document":
        return shows(end, FATAL_BADGE) and any(v.startswith("tree limit: ") for v in crowd.violations(r))
    if name == "flood":
        return crowd.refusals(r) and shows(end, FLOOD_DONE)
    if name == "selectors":
        return shows(end, SELECTORS_DONE)
    raise KeyError(name)


class HundredWidgets(unittest.TestCase):
    def test_every_benign_widget_renders_and_each_hostile_one_is_contained_alone(self):
        crowds = [Crowd(WIDGETS),
                  Crowd(DEFAULT_BUNDLE_WIDGETS, "sandbox-bundle.js", DEFAULT_BUNDLE_HOSTILE)]
        benign = {id(c): [r for r in c.ends if r not in c.hostile] for c in crowds}
        pump(crowds, lambda: all(all(contained(c, r, name) for r, name in c.hostile.items())
                                 and all(hosting.has_text(c.ends[r].base, "Counter")
                                         for r in benign[id(c)]) for c in crowds),
             "the demo widgets' first texts and the hostile widgets' containment")
        # Each demo widget counts its own taps: widget r is tapped 1 + r % 3 times.
        for c in crowds:
            for r in benign[id(c)]:
                for _ in range(1 + r % 3):
                    c.send(frame(r, 35, "s", hosting.touch(0, 51, 109))
                           + frame(r, 35, "s", hosting.touch(2, 51, 109)))
        pump(crowds, lambda: all(hosting.has_text(c.ends[r].base, str(1 + r % 3))
                                 for c in crowds for r in benign[id(c)]),
             "each demo widget's count of its own taps")
        # Every widget whose renderer lives, the dead engines' ones included, answers every frame
        # request it was sent.
        pump(crowds, lambda: all(c.answered(r) for c in crowds for r in c.ends if c.alive(r)),
             "the answers to every frame request", ask=False)
        for c in crowds:
            with self.subTest(bundle=c.bundle):
                frames, status, err = c.h.finish()
                self.assertEqual((status, err), (0, ""))
        outcome = {}
        for c in crowds:
            self.check(c, benign[id(c)])
            outcome[c.bundle] = {name: c.died.get(r) or
                                 c.violations(r) or
                                 ("matched in time" if name == "selectors" else
                                  "%d canvas font refusal" % len(c.refusals(r)))
                                 for r, name in c.hostile.items()}
        print("hostile widgets:", outcome, file=sys.stderr)

    def check(self, crowd, benign):
        """What each widget of one helper shows once the run is over."""
        for r in benign:
            with self.subTest(bundle=crowd.bundle, widget=r):
                end = crowd.ends[r]
                self.assertNotIn(r, crowd.died)
                self.assertNotIn(r, crowd.stopped)
                # A widget that loads no image is refused nothing.
                self.assertEqual(crowd.violations(r), [])
                self.assertEqual([d for k, d in crowd.diags[r] if k == "renderer-violation"], [])
                for text in ("Counter", "Tapped", str(1 + r % 3)):
                    self.assertTrue(hosting.has_text(end.base, text), text)
                # One count and no other: the neighbours' taps did not reach this widget.
                for other in {"1", "2", "3"} - {str(1 + r % 3)}:
                    self.assertFalse(hosting.has_text(end.base, other), other)
                self.assertEqual(len(end.frames), crowd.requested[r])
        by_name = {name: r for r, name in crowd.hostile.items()}
        # The engine deaths, with the engine's reasons; their renderers live on.
        for name, reason in (("cpu", "CPU limit exceeded: more than 500 ms of continuous execution ("),
                             ("memory", "Memory limit exceeded (8 MB)")):
            if name not in by_name:
                continue
            with self.subTest(bundle=crowd.bundle, hostile=name):
                r = by_name[name]
                self.assertTrue(crowd.died[r].startswith(reason), crowd.died[r])
                self.assertNotIn(r, crowd.stopped)
        # The batch: refused whole, its violation to the platform and to the application's
        # diagnostics; nothing of it applied, and the widget lives on.
        if "batch" in by_name:
            with self.subTest(bundle=crowd.bundle, hostile="batch"):
                r = by_name["batch"]
                self.assertEqual(crowd.violations(r), [OPS_LIMIT])
                self.assertEqual([d for k, d in crowd.diags[r] if k == "renderer-violation"],
                                 [OPS_LIMIT])
                self.assertFalse(hosting.has_text(crowd.ends[r].base, "n%d" % BATCH_TEXTS))
                self.assertNotIn(r, crowd.died)
                self.assertNotIn(r, crowd.stopped)
        # The document: stopped at its text estimate, the fatal page shown, its one violation.
        if "document" in by_name:
            with self.subTest(bundle=crowd.bundle, hostile="document"):
                r = by_name["document"]
                tree = [v for v in crowd.violations(r) if v.startswith("tree limit: ")]
                # The recount: the paragraph's id attribute (2 + 3 bytes) and its text "small"
                # (5); the two texts before were refused for the text limit, not kept.
                self.assertEqual(tree, ["tree limit: 10 bytes of text, attributes and styles, "
                                        "23068672 more in one op"])
                self.assertEqual(crowd.violations(r).count("text limit"), 2)
                self.assertIn(("renderer-violation", tree[0]), crowd.diags[r])
                self.assertTrue(shows(crowd.ends[r], FATAL_BADGE))
                self.assertFalse(hosting.has_text(crowd.ends[r].base, "small"))
                self.assertNotIn(r, crowd.died)
                self.assertNotIn(r, crowd.stopped)
        # The selectors: matched in time, the widget alive.
        if "selectors" in by_name:
            with self.subTest(bundle=crowd.bundle, hostile="selectors"):
                r = by_name["selectors"]
                self.assertTrue(shows(crowd.ends[r], SELECTORS_DONE))
                self.assertNotIn(r, crowd.died)
                self.assertNotIn(r, crowd.stopped)
        # The flood: the fonts past the canvas allowance are refused, reported once; its frames
        # go on.
        if "flood" in by_name:
            with self.subTest(bundle=crowd.bundle, hostile="flood"):
                r = by_name["flood"]
                self.assertEqual(len(crowd.refusals(r)), 1)
                self.assertTrue(shows(crowd.ends[r], FLOOD_DONE))
                self.assertNotIn(r, crowd.died)
                self.assertNotIn(r, crowd.stopped)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    if len(sys.argv) == 4:
        WIDGETS = int(sys.argv.pop())
    SLOWDOWN = run_limit.slowdown(sys.argv.pop())
    session.HELPER = os.path.abspath(sys.argv.pop())
    print("%d times an optimized build's time: a guard of %d s, roomy widgets' CPU limit %d ms"
          % (SLOWDOWN, GUARD_SECONDS * SLOWDOWN, roomy_cpu_ms()), file=sys.stderr)
    unittest.main(verbosity=2)
