#!/usr/bin/env python3
"""Hostile widgets against the built helper over a socket pair, on the plain stream.

Each runtime runs one hostile widget (a CPU loop, a memory bomb, deep recursion, a huge string,
an import, a faked memory death) beside runtime 1, the demo widget: every hostile one ends with
its reason (a Died frame, or an uncaught error logged) while the demo widget loads and answers.

Usage: hostile_widgets_test.py <path to ZelkoraVedoveVazuva> <repository root>
"""

import os
import select
import socket
import subprocess
import sys
import time
import unittest

# The wire layout of frames, shared with the session server's own test.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "server"))
from session_test import frame, parse_frames_prefix as whole_frames  # noqa: E402

HELPER = None
ROOT = None
CONFIG = b'{"innerWidth":320,"innerHeight":200,"devicePixelRatio":2,"theme":""}'


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


HOSTILE = [
    (2, b"for (;;) {}",
     "died", b"CPU limit exceeded: more than 500 ms of continuous execution (inline-script-1.js)"),
    (3, b"var a = {}; var s = 'x'; for (var i = 0; i < 20; i++) s = s + s; for (var i = 0; ; i++) a[i] = s + i;", "died", b"Memory limit exceeded (8 MB)"),
    (4, b"var s = 'xxxxxxxxxxxxxxxx'; for (;;) s = s + s;", "died", b"Memory limit exceeded (8 MB)"),
    (5, b"throw {name: 'RangeError', message: 'Out of memory: allocation over the heap limit'}", "died",
     b"Memory limit exceeded (8 MB)"),
    (6, b"function f() { return f() + 1; } f();", "log", b"Uncaught RangeError: Maximum call stack size exceeded"),
]
MODULE = (7, b'<script type="module">import x from "y";</script>', "log",
          b"Uncaught TypeError: modules cannot be imported here")


class HostileWidgets(unittest.TestCase):
    def test_each_ends_alone_with_its_reason(self):
        app, theirs = socket.socketpair()
        fd = theirs.fileno()
        proc = subprocess.Popen([HELPER, "3"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, close_fds=False, preexec_fn=lambda: os.dup2(fd, 3))
        theirs.close()
        data = frame(0, 1, "issss", 1, b"7005000", read("testdata/engine/minimal-sandbox-bundle.js"),
                     read("testdata/engine/validator-bundle.js").split(b"\n")[0], b"")
        data += frame(1, 2) + frame(1, 3, "ss", read("testdata/demo/widget.html"), CONFIG)
        cases = HOSTILE + [MODULE]
        for runtime, script, _, _ in cases:
            html = script if script.startswith(b"<") else b"<p>x</p><script>" + script + b"</script>"
            data += frame(runtime, 2) + frame(runtime, 3, "ss", html, CONFIG)
        app.sendall(data)
        received = b""
        deadline = time.time() + 60
        expected = {runtime: (how, text) for runtime, _, how, text in cases}

        def settled(frames):
            done = {1: any(f[:2] == (1, 84) for f in frames)}
            for runtime, (how, text) in expected.items():
                if how == "died":
                    done[runtime] = any(f[:2] == (runtime, 86) for f in frames)
                else:
                    done[runtime] = any(f[:2] == (runtime, 75) and f[3].startswith(text) for f in frames)
            return all(done.values())

        while time.time() < deadline and not settled(whole_frames(received)):
            ready, _, _ = select.select([app], [], [], 1)
            if ready:
                chunk = app.recv(1 << 16)
                if not chunk:
                    break
                received += chunk
        app.shutdown(socket.SHUT_WR)
        while True:
            chunk = app.recv(1 << 16)
            if not chunk:
                break
            received += chunk
        app.close()
        proc.stderr.close()
        proc.wait(timeout=30)
        frames = whole_frames(received)
        shown = "\n".join(repr(f)[:200] for f in frames)
        self.assertIn((1, 84), [f[:2] for f in frames], shown)
        self.assertNotIn(1, [f[0] for f in frames if f[1] == 86], shown)
        self.assertTrue(any(f[:2] == (1, 68) for f in frames), shown)
        self.assertTrue(any(f[:2] == (1, 75) and f[3] == b"counter ready at 0" for f in frames), shown)
        for runtime, (how, text) in expected.items():
            if how == "died":
                self.assertIn((runtime, 86, text), frames, shown)
            else:
                self.assertTrue(any(f[:2] == (runtime, 75) and f[3].startswith(text) for f in frames), shown)
                self.assertNotIn(runtime, [f[0] for f in frames if f[1] == 86], shown)


if __name__ == "__main__":
    HELPER = os.path.abspath(sys.argv.pop(1))
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
