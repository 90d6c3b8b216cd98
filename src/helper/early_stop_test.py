#!/usr/bin/env python3
"""A renderer stopped before it was ready, through the real helper: the platform answers the
renderer's first font request with an answer that does not decode, so the renderer stops with
"an answer did not decode" before it ever reported ready. The runtime must still reach its
documented end: a widget that logs all the time has its boot diagnostic and its logs reach the
application, and a widget that floods its renderer with DOM batches is ended by the backlog
limit, which holds for a renderer that will never be ready as for one not ready yet. What the
halted renderer will never take is counted, not kept: the helper's peak memory grows by far less
than the backlog's bound on the way to that limit.

Usage: early_stop_test.py <path to ZelkoraVedoveVazuva>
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

BACKLOG_TEXT = "the widget engine process sent more than the host keeps before its renderer is ready"
# The bytes of messages the host keeps for a renderer that is not ready yet.
BACKLOG_BYTES = 64 << 20

LOGGER = b"""<!doctype html><p>Logging</p><script>
let n = 0;
setInterval(() => { for (let i = 0; i < 20; i++) console.log("line " + n++); }, 1);
</script>"""

# Every task sets a 64 KiB text: a thousand batches pass the backlog's 64 MiB. The widget takes
# turns with two texts, so its own script holds no more memory as it goes.
FLOODER = b"""<!doctype html><p id="p">Flooding</p><script>
const p = document.getElementById("p"), big = ["x".repeat(65536), "y".repeat(65536)];
let n = 0;
function step() { p.textContent = big[n++ % 2]; setTimeout(step, 0); }
step();
</script>"""


def peak_memory(pid):
    """The process's peak resident memory in bytes (VmHWM)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmHWM for %d" % pid)


class EarlyStop:
    """One helper whose widget's renderer gets a bad answer to its first request."""

    def __init__(self, widget):
        self.h = session.Helper()
        self.buffer = b""
        self.frames = []          # (when, runtime, kind, values)
        self.stopped_at = None    # when the renderer's stopped control came
        self.stop_reason = None
        self.peak_at_stop = None  # the helper's peak memory then
        self.h.send(session.opening(32, bundle=session.read_testdata("engine/sandbox-bundle.js"),
                                    validator=session.read_testdata("engine/validator-bundle.js"),
                                    renderer=b"")
                    + frame(1, 2) + frame(1, 33, "sss", widget, hosting.CONFIG, hosting.HOSTED_START)
                    + frame(1, 35, "s", hosting.open_control(2.0))
                    + frame(1, 35, "s", hosting.frame_request(1)))

    def read_until(self, done, limit_s):
        deadline = time.monotonic() + limit_s
        while not done():
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            if not select.select([self.h.app], [], [], left)[0]:
                continue
            chunk = self.h.app.recv(1 << 16)
            if not chunk:
                return done()
            self.buffer += chunk
            frames, self.buffer = session.take_frames(self.buffer)
            for runtime, kind, *values in frames:
                now = time.monotonic()
                self.frames.append((now, runtime, kind, values))
                if kind == 97:
                    # An answer of no kind the request waits for.
                    self.h.send(frame(runtime, 36, "s", b"\x00"))
                elif kind == 96 and values[0][:2] == bytes([hosting.MARKER, hosting.STOPPED]):
                    (n,) = struct.unpack_from("<I", values[0], 2)
                    self.stopped_at, self.stop_reason = now, values[0][6:6 + n].decode()
                    self.peak_at_stop = peak_memory(self.h.proc.pid)
        return True

    def after_stop(self, kind):
        return [(t, v) for t, r, k, v in self.frames
                if r == 1 and k == kind and self.stopped_at is not None and t >= self.stopped_at]


class RendererStoppedBeforeReady(unittest.TestCase):
    def test_the_runtime_goes_on_and_its_messages_flow(self):
        run = EarlyStop(LOGGER)
        self.assertTrue(run.read_until(lambda: run.stopped_at is not None, 20), "the renderer never stopped")
        self.assertEqual(run.stop_reason, "an answer did not decode")
        self.assertEqual([k for _, r, k, _ in run.frames if k == 99], [], "RendererReady came")
        # Within a second of the stop: the boot diagnostic and the widget's logs.
        self.assertTrue(run.read_until(lambda: len(run.after_stop(75)) >= 20, 1.0),
                        "logs after the stop: %d" % len(run.after_stop(75)))
        boots = [v for _, r, k, v in run.frames if r == 1 and k == 76 and v[0] == b"boot"]
        self.assertEqual(len(boots), 1)
        self.assertEqual(run.after_stop(86), [], "the logging widget died")
        frames, status, err = run.h.finish()
        self.assertEqual((status, err), (0, ""))

    def test_the_backlog_limit_ends_a_widget_that_floods(self):
        run = EarlyStop(FLOODER)
        self.assertTrue(run.read_until(lambda: run.stopped_at is not None, 20), "the renderer never stopped")
        self.assertTrue(run.read_until(lambda: run.after_stop(86), 20), "the flooding widget never died")
        self.assertEqual(run.after_stop(86)[0][1][0].decode(), BACKLOG_TEXT)
        # A backlog kept would have held its 64 MiB at the limit.
        grown = peak_memory(run.h.proc.pid) - run.peak_at_stop
        self.assertLess(grown, BACKLOG_BYTES // 2, "the helper's peak memory grew by %d bytes" % grown)
        diagnostics = [v for _, r, k, v in run.frames if r == 1 and k == 76]
        self.assertIn([b"backlog-limit", BACKLOG_TEXT.encode()], diagnostics)
        frames, status, err = run.h.finish()
        self.assertEqual((status, err), (0, ""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    session.HELPER = os.path.abspath(sys.argv.pop())
    # A sanitizer build's allocator would hold every freed batch in its quarantine.
    os.environ["ASAN_OPTIONS"] = ":".join(
        o for o in (os.environ.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0") if o)
    unittest.main(verbosity=2)
