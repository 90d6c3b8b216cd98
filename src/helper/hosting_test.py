#!/usr/bin/env python3
"""The demo widget on a hosting stream through the real helper, with the messenger's platform end
played here by a codec of its own: stream frames, the remote protocol messages the renderer and
the platform exchange, and the helper-wire controls and reports.

The platform end opens the renderer (device pixel ratio 2), asks for a frame every 16 ms, answers
every platform request (kind 97) with one answer (kind 36): box fonts (ascent 0.8 em, descent
0.2 em, 1 em per code point), image sizes from data: headers, transparent pixels. It rebuilds
every frame delta against the frame it names, hovers over the button and beside it, narrows the
widget to 320 px and turns the theme dark.

Usage: hosting_test.py <path to ZelkoraVedoveVazuva>
"""

import importlib.util
import json
import os
import socket
import struct
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
_spec = importlib.util.spec_from_file_location(
    "session_test", os.path.join(ROOT, "src", "server", "session_test.py"))
session = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(session)
frame, parse_frames_prefix = session.frame, session.parse_frames_prefix

CONFIG = (b'{"innerWidth":400,"innerHeight":300,"devicePixelRatio":2,"theme":"light",'
          b'"locale":"en-US","visible":true}')
HOSTED_START = b'{"theme":{"colorScheme":"light","params":{}},"viewportHeight":300}'

# ---- The remote protocol, by its wire layout ----
FRAME_REQUEST, SET_WIDTH, TOUCH, HOVER = 1, 2, 5, 6
FONT_ANSWER, WIDTH_ANSWER, IMAGE_ANSWER, PIXELS_ANSWER, WIDTHS_ANSWER = 32, 33, 34, 35, 36
FRAME, STATE, MESSAGES, POINTER, SELECTION, FRAME_DELTA = 64, 65, 66, 67, 68, 73
FONT_REQUEST, WIDTH_REQUEST, IMAGE_REQUEST, PIXELS_REQUEST, WIDTHS_REQUEST = 96, 97, 98, 99, 100
MARKER = 0xFF
CONTENT, LOADED, STOPPED, MIRRORED, CURSOR, REFUSED, CLICKED = 64, 65, 66, 67, 68, 69, 70


def frame_request(number, tick=True, mode=2):
    return struct.pack("<BBQBB", FRAME_REQUEST, 1, number, 1 if tick else 0, mode)


def set_width(width):
    return struct.pack("<BBd", SET_WIDTH, 1, width)


def touch(phase, x, y, mouse=True, button=0):
    # word22 the pointer id, flag26 the primary pointer, word28 the modifiers.
    return struct.pack("<BBIddIBBII", TOUCH, 1, phase, x, y, 0, 1, 1 if mouse else 0, 0, button)


def hover(x, y, leave=0):
    return struct.pack("<BBIddI", HOVER, 1, leave, x, y, 0)


def open_control(ratio):
    return struct.pack("<BBd", MARKER, 1, ratio)


def state_of(block):
    width, height, dirty, wants, next_in, requested = struct.unpack("<diBBdB", block)
    return {"width": width, "height": height}


class Fonts:
    """Box fonts: the platform's font numbers in the order asked, with their sizes."""

    def __init__(self):
        self.sizes = []

    def answer(self, request):
        kind = request[0]
        if kind == FONT_REQUEST:
            canvas = request[2]
            (n,) = struct.unpack_from("<I", request, 3)
            size, = struct.unpack_from("<f", request, 7 + n)
            self.sizes.append(size)
            metrics = struct.pack("<7f", 0.8 * size, 0.2 * size, 1.2 * size, 0.5 * size, size, 0, 0)
            blob = bytes([4, 1]) + metrics
            return struct.pack("<BBII", FONT_ANSWER, 1, len(self.sizes), len(blob)) + blob
        if kind == WIDTH_REQUEST:
            font, n = struct.unpack_from("<II", request, 2)
            text = request[10:10 + n].decode("utf-8", "replace")
            return struct.pack("<BBf", WIDTH_ANSWER, 1, self.width(font, text))
        if kind == WIDTHS_REQUEST:
            (count,) = struct.unpack_from("<I", request, 2)
            at, widths = 6, []
            for _ in range(count):
                font, n = struct.unpack_from("<II", request, at)
                widths.append(self.width(font, request[at + 8:at + 8 + n].decode("utf-8", "replace")))
                at += 8 + n
            return struct.pack("<BBI", WIDTHS_ANSWER, 1, count) + struct.pack("<%df" % count, *widths)
        if kind == IMAGE_REQUEST:
            return struct.pack("<BBBff", IMAGE_ANSWER, 1, 0, 0, 0)
        if kind == PIXELS_REQUEST:
            return bytes([PIXELS_ANSWER, 1, 0])
        return b""

    def width(self, font, text):
        size = self.sizes[font - 1] if 0 < font <= len(self.sizes) else 0
        return size * len(text)


class PlatformEnd:
    """Reads the renderer's messages (kind 96), rebuilding deltas against their base."""

    def __init__(self):
        self.base_id, self.base = 0, b""
        self.frames = []       # (id, paint list blob or None, state)
        self.states = []
        self.reports = []      # (kind, value)
        self.messages = []     # the platform messages, decoded JSON

    def read(self, m):
        if m[0] == MARKER:
            kind = m[1]
            if kind == CURSOR:
                (seq, n) = struct.unpack_from("<QI", m, 2)
                self.reports.append((CURSOR, m[14:14 + n].decode()))
            elif kind == CLICKED:
                self.reports.append((CLICKED, struct.unpack_from("<Q", m, 2)[0]))
            elif kind == STOPPED:
                (n,) = struct.unpack_from("<I", m, 2)
                self.reports.append((STOPPED, m[6:6 + n].decode()))
            else:
                self.reports.append((kind, None))
            return
        assert m[1] == 1, "version %d" % m[1]
        kind = m[0]
        if kind == FRAME:
            (number,) = struct.unpack_from("<Q", m, 2)
            state = state_of(m[10:33])
            blob = None
            if m[33] == 1:
                (n,) = struct.unpack_from("<I", m, 34)
                blob = m[38:38 + n]
                self.base_id, self.base = number, blob
            else:
                assert len(m) == 34, "an unpainted frame of %d bytes" % len(m)
            self.frames.append((number, blob, state))
        elif kind == FRAME_DELTA:
            (number,) = struct.unpack_from("<Q", m, 2)
            state = state_of(m[10:33])
            base, total, pieces = struct.unpack_from("<QII", m, 33)
            assert base == self.base_id, "a delta against %d, not %d" % (base, self.base_id)
            at, out = 49, b""
            for _ in range(pieces):
                if m[at] == 1:
                    (n,) = struct.unpack_from("<I", m, at + 1)
                    out += m[at + 5:at + 5 + n]
                    at += 5 + n
                else:
                    offset, n = struct.unpack_from("<II", m, at + 1)
                    assert offset + n <= len(self.base)
                    out += self.base[offset:offset + n]
                    at += 9
            assert len(out) == total, "rebuilt %d bytes of %d" % (len(out), total)
            self.base_id, self.base = number, out
            self.frames.append((number, out, state))
        elif kind == STATE:
            self.states.append(state_of(m[2:25]))
        elif kind == MESSAGES:
            (count,) = struct.unpack_from("<I", m, 2)
            at = 6
            for _ in range(count):
                (n,) = struct.unpack_from("<I", m, at)
                self.messages.append(json.loads(m[at + 4:at + 4 + n]))
                at += 4 + n
            assert at == len(m), "a Messages of %d bytes read to %d" % (len(m), at)
        elif kind == POINTER:
            (n,) = struct.unpack_from("<I", m, 2)
            self.reports.append((POINTER, m[6:6 + n].decode()))


def has_text(blob, text):
    t = text.encode()
    return blob is not None and struct.pack("<I", len(t)) + t in blob


class Run:
    """One helper with a widget (the demo widget unless given) on runtime 1."""

    def __init__(self, widget=None):
        self.h = session.Helper()
        self.fonts, self.end = Fonts(), PlatformEnd()
        self.kinds, self.buffer, self.at, self.requested = [], b"", 0, 0
        self.diagnostics = []  # (kind, detail) of the application's diagnostics
        if widget is None:
            widget = session.read_testdata("demo/widget.html")
        self.h.send(session.opening(32, bundle=session.read_testdata("engine/minimal-sandbox-bundle.js"),
                                    validator=session.read_testdata("engine/validator-bundle.js"),
                                    renderer=b"")
                    + frame(1, 2) + frame(1, 33, "sss", widget, CONFIG, HOSTED_START))
        self.platform(open_control(2.0))

    def platform(self, message):
        self.h.send(frame(1, 35, "s", message))

    def request_frame(self):
        self.requested += 1
        self.platform(frame_request(self.requested))

    def pump(self, until, limit=600):
        """Reads frames, answering requests and asking for a frame after each frame, until
        `until()` holds; false after `limit` frames."""
        frames = 0
        self.request_frame()
        while not until():
            chunk = self.h.app.recv(1 << 16)
            if not chunk:
                return False
            self.buffer += chunk
            got = parse_frames_prefix(self.buffer)
            for f in got[self.at:]:
                runtime, kind = f[0], f[1]
                self.kinds.append(kind)
                if kind == 97:
                    self.h.send(frame(runtime, 36, "s", self.fonts.answer(f[2])))
                elif kind == 96:
                    before = len(self.end.frames)
                    self.end.read(f[2])
                    if len(self.end.frames) > before:
                        frames += 1
                        if frames > limit:
                            return False
                        if not until():
                            time.sleep(0.016)
                            self.request_frame()
                elif kind == 76:
                    self.diagnostics.append((f[2].decode(), f[3].decode()))
                elif kind == 86:
                    raise AssertionError("the widget died: %r" % (f[2],))
            self.at = len(got)
        return True

    def finish(self):
        frames, status, err = self.h.finish()
        return status, err


class HostedWidget(unittest.TestCase):
    def test_the_demo_widget_end_to_end(self):
        run = Run()
        answered = lambda: len(run.end.frames) == run.requested
        loaded = lambda: (LOADED, None) in run.end.reports and run.end.frames and \
            has_text(run.end.base, "Counter") and answered()
        self.assertTrue(run.pump(loaded), run.end.reports)
        # The first painted frame with content holds the widget's texts in its fonts.
        first = [blob for _, blob, _ in run.end.frames if has_text(blob, "Counter")][0]
        for text in ("Counter", "Tapped", "0", "Tap"):
            self.assertTrue(has_text(first, text), text)
        self.assertGreater(len(run.fonts.sizes), 0)
        # Content before loaded, each once.
        tags = [k for k, _ in run.end.reports if k in (CONTENT, LOADED)]
        self.assertEqual(tags, [CONTENT, LOADED])
        # The pointer over the button shows the pointer cursor, beside it the arrow: the
        # renderer's pointer messages say so, and its cursor reports never contradict them.
        shown = len(run.end.reports)
        run.platform(hover(51, 109))
        self.assertTrue(run.pump(lambda: (POINTER, "pointer") in run.end.reports[shown:] and answered()))
        self.assertNotIn((CURSOR, "auto"), run.end.reports[shown:])
        shown = len(run.end.reports)
        run.platform(hover(380, 20))
        self.assertTrue(run.pump(lambda: (POINTER, "auto") in run.end.reports[shown:] and answered()))
        self.assertNotIn((CURSOR, "pointer"), run.end.reports[shown:])
        # A mouse tap on the button: the renderer reports the click with the press's number, and
        # a later frame reads "1".
        run.platform(touch(0, 51, 109))
        run.platform(touch(2, 51, 109))
        self.assertTrue(run.pump(lambda: has_text(run.end.base, "1") and answered()))
        self.assertIn((CLICKED, 1), run.end.reports)
        # SetWidth 320: the next State is 320 wide.
        run.platform(set_width(320))
        self.assertTrue(run.pump(lambda: run.end.frames[-1][2]["width"] == 320 and answered()))
        # The dark theme.
        run.h.send(frame(1, 34, "s", b'{"colorScheme":"dark","params":{}}'))
        dark_card = bytes([0x1c, 0x1d, 0x21, 0xff])
        self.assertNotIn(dark_card, first)
        self.assertTrue(run.pump(lambda: dark_card in run.end.base and answered()))
        self.assertNotIn(STOPPED, [k for k, _ in run.end.reports])
        status, err = run.finish()
        self.assertEqual((status, err), (0, ""))
        # The session's reports in their order: opened, renderer ready, loaded, rendered.
        order = [k for k in run.kinds if k in (64, 99, 84, 100)]
        self.assertEqual(order[:4], [64, 99, 84, 100])

    def test_later_batches_and_callbacks_show_in_later_frames(self):
        # Texts set after the first batch, by timers and by animation frames, reach the frames
        # the platform asks for afterwards.
        widget = (b'<!doctype html><p id="t">first</p><p id="f">none</p><script>'
                  b'const t = document.getElementById("t"), f = document.getElementById("f");'
                  b't.textContent = "flushed";'
                  b'setTimeout(() => { t.textContent = "timer";'
                  b'  setTimeout(() => { t.textContent = "second"; }, 0); }, 0);'
                  b'let n = 0;'
                  b'function step() { n++; f.textContent = "raf" + n; if (n < 3) requestAnimationFrame(step); }'
                  b'requestAnimationFrame(step);</script>')
        run = Run(widget)
        answered = lambda: len(run.end.frames) == run.requested
        self.assertTrue(run.pump(lambda: has_text(run.end.base, "second") and
                                 has_text(run.end.base, "raf3") and answered()))
        self.assertFalse(has_text(run.end.base, "first"))
        self.assertFalse(has_text(run.end.base, "none"))
        status, err = run.finish()
        self.assertEqual((status, err), (0, ""))

    def test_only_a_refused_image_is_a_violation(self):
        # No image, none, and every empty source (list marker, background, img without a source
        # or with an empty one, generated content) ask for nothing; sources that are no data:
        # URL are refused, each with its text, to the platform and to the application alike.
        refused = ["image refused: https://example.com/a.png",
                   "image refused: https://example.com/m.png"]
        cases = [
            ("no image", b"<p>shown</p>", []),
            ("list-style-image none",
             b'<ul style="list-style-image:none"><li>shown</li></ul>', []),
            ("empty sources",
             b"<style>p::before{content:url('')}</style>"
             b"<ul style=\"list-style-image:url('')\"><li>shown</li></ul>"
             b"<div style=\"background-image:url('')\">x</div><img><img src=''><p>p</p>", []),
            ("refused images",
             b'<img src="https://example.com/a.png">'
             b'<ul style="list-style-image:url(https://example.com/m.png)"><li>shown</li></ul>',
             refused),
        ]
        for name, body, expected in cases:
            with self.subTest(widget=name):
                run = Run(b"<!doctype html><body>" + body + b"</body>")
                answered = lambda: len(run.end.frames) == run.requested
                self.assertTrue(run.pump(lambda: has_text(run.end.base, "shown") and answered()))
                status, err = run.finish()
                self.assertEqual((status, err), (0, ""))
                violations = [m["detail"] for m in run.end.messages if m.get("type") == "violation"]
                self.assertCountEqual(violations, expected)
                self.assertCountEqual([d for k, d in run.diagnostics if k == "renderer-violation"],
                                      expected)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    session.HELPER = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
