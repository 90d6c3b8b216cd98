#!/usr/bin/env python3
"""Plays the messenger application against the built helper over a socket pair.

Frames are written and read here by their wire layout alone (little-endian u32 length, u32
runtime, u8 kind, fields), independently of the helper's own codec.

Usage: session_test.py <path to ZelkoraVedoveVazuva>
"""

import os
import socket
import struct
import subprocess
import sys
import unittest

HELPER = None
BUILD = b"7005000"

SHAPES = {64: "i", 65: "s", 66: "", 67: "", 68: "s", 69: "s", 70: "s", 71: "s", 72: "s", 73: "s",
          74: "", 75: "ss", 76: "ss", 77: "ss", 78: "s", 79: "isb", 80: "is", 81: "s", 82: "s",
          83: "b", 84: "", 85: "f" * 11, 86: "s", 87: "is", 96: "s", 97: "s", 98: "s", 99: "",
          100: "", 101: "i"}


def field(letter, value):
    if letter == "i":
        return struct.pack("<q", value)
    if letter == "f":
        return struct.pack("<d", value)
    if letter == "b":
        return bytes([1 if value else 0]) if isinstance(value, bool) else bytes([value])
    if isinstance(value, str):
        value = value.encode()
    return struct.pack("<I", len(value)) + value


def frame(runtime, kind, shape="", *values):
    body = struct.pack("<IB", runtime, kind) + b"".join(
        field(letter, v) for letter, v in zip(shape, values))
    return struct.pack("<I", len(body)) + body


def opening(kind=1, version=1, build=BUILD, bundle=b"bundle", validator=b"validator v1",
            renderer=b"renderer v1"):
    return frame(0, kind, "issss", version, build, bundle, validator, renderer)


def parse_frames(data):
    frames = []
    at = 0
    while at < len(data):
        if len(data) - at < 4:
            raise AssertionError("trailing bytes after the last frame: %r" % data[at:])
        (length,) = struct.unpack_from("<I", data, at)
        body = data[at + 4:at + 4 + length]
        if len(body) != length:
            raise AssertionError("truncated frame")
        runtime, kind = struct.unpack_from("<IB", body, 0)
        pos = 5
        values = []
        for letter in SHAPES[kind]:
            if letter == "i":
                values.append(struct.unpack_from("<q", body, pos)[0]); pos += 8
            elif letter == "f":
                values.append(struct.unpack_from("<d", body, pos)[0]); pos += 8
            elif letter == "b":
                values.append(body[pos] == 1); pos += 1
            else:
                (n,) = struct.unpack_from("<I", body, pos)
                values.append(body[pos + 4:pos + 4 + n]); pos += 4 + n
        if pos != length:
            raise AssertionError("kind %d with %d bytes after its fields" % (kind, length - pos))
        frames.append((runtime, kind) + tuple(values))
        at += 4 + length
    return frames


def take_frames(data):
    """The whole frames at the start of `data`, parsed, and the bytes after them."""
    at = 0
    while len(data) - at >= 4:
        (length,) = struct.unpack_from("<I", data, at)
        if len(data) - at - 4 < length:
            break
        at += 4 + length
    return parse_frames(data[:at]), data[at:]


def parse_frames_prefix(data):
    """The whole frames at the start of `data`."""
    return take_frames(data)[0]


class Helper:
    """One helper process with descriptor 3 connected to `self.app`."""

    def __init__(self, args=("3",)):
        self.app, theirs = socket.socketpair()
        fd = theirs.fileno()
        self.proc = subprocess.Popen(
            [HELPER, *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, close_fds=False, preexec_fn=lambda: os.dup2(fd, 3))
        theirs.close()
        self.received = b""

    def send(self, data):
        self.app.sendall(data)

    def expect(self, count):
        """Reads until `count` whole frames have arrived (the session drops frames once the
        application's side has ended, so answers are awaited before closing)."""
        while len(parse_frames_prefix(self.received)) < count:
            chunk = self.app.recv(1 << 16)
            if not chunk:
                break
            self.received += chunk

    def finish(self, close=True, timeout=20):
        """Ends the application's side (when `close`), collects what the helper sent, waits for
        it and returns (frames, exit status, standard error)."""
        if close:
            self.app.shutdown(socket.SHUT_WR)
        chunks = [self.received]
        while True:
            chunk = self.app.recv(1 << 16)
            if not chunk:
                break
            chunks.append(chunk)
        self.app.close()
        stderr = self.proc.stderr.read()
        self.proc.stderr.close()
        status = self.proc.wait(timeout=timeout)
        return parse_frames(b"".join(chunks)), status, stderr.decode()


def read_testdata(name):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata",
                           name), "rb") as f:
        return f.read()


def run_helper(data, close=True):
    h = Helper()
    try:
        h.send(data)
    except (BrokenPipeError, ConnectionResetError):
        pass
    return h.finish(close=close)


OPENED = (0, 64, 1)


class ShellBehaviour(unittest.TestCase):
    def run_plain(self, args, fd3):
        pid_args = [HELPER, *args]
        proc = subprocess.Popen(pid_args, stderr=subprocess.PIPE, close_fds=False,
                                preexec_fn=(lambda: os.dup2(fd3, 3)) if fd3 is not None else None)
        err = proc.stderr.read().decode()
        proc.stderr.close()
        return proc.wait(timeout=20), err

    def test_arguments_and_channel(self):
        r, w = os.pipe()
        sock_a, sock_b = socket.socketpair()
        try:
            cases = [
                ([], sock_b.fileno(), "Widget helper: unexpected arguments\n"),
                (["3", "3"], sock_b.fileno(), "Widget helper: unexpected arguments\n"),
                (["03"], sock_b.fileno(), "Widget helper: the channel could not be adopted\n"),
                ([" 3"], sock_b.fileno(), "Widget helper: the channel could not be adopted\n"),
                (["3"], r, "Widget helper: the channel could not be adopted\n"),
            ]
            for args, fd, want in cases:
                status, err = self.run_plain(args, fd)
                self.assertEqual((status, err), (1, want), args)
        finally:
            for fd in (r, w):
                os.close(fd)
            sock_a.close()
            sock_b.close()

    def test_peer_that_closes_at_once_is_a_clean_end(self):
        frames, status, err = run_helper(b"")
        self.assertEqual((frames, status, err), ([], 0, ""))


class Opening(unittest.TestCase):
    def test_both_openings_answer_version_1(self):
        for kind in (1, 32):
            frames, status, err = run_helper(opening(kind))
            self.assertEqual((frames, status, err), ([OPENED], 0, ""), kind)

    def test_failures_send_kind_65_and_no_64(self):
        long_build = b"b" * 70
        cases = [
            (b"ab", "the stream ended inside a frame's size"),
            (struct.pack("<I", 4) + b"\0\0\0\0", "a frame of 4 bytes, less than its runtime and kind"),
            (struct.pack("<I", 16777217), "a frame of 16777217 bytes, past the bound of 16777216"),
            (struct.pack("<I", 100) + b"\0" * 10, "the stream ended inside a frame"),
            (frame(0, 65, "s", b"x"), "kind 65 from the other side"),
            (frame(0, 23), "an unknown kind 23"),
            (frame(7, 1, "issss", 1, BUILD, b"", b"", b""), "kind 1 on runtime 7, not the connection"),
            (frame(5, 2), "kind 2 first, not the opening"),
            (opening(32, version=2), "stream version 2, this end's is 1"),
            (opening(1, version=0), "stream version 0, this end's is 1"),
            (opening(build=b"7005001"), 'build "7005001", this end\'s is "7005000"'),
            (opening(build=b""), 'build "", this end\'s is "7005000"'),
            (opening(build=long_build),
             'build "' + "b" * 64 + '...", this end\'s is "7005000"'),
            (opening(renderer=b"r" * 4096 + b"\n"),
             "a renderer stamp of 4097 bytes, past the bound of 4096"),
            (opening(renderer=b"one\ntwo"), "a renderer stamp of more than one line"),
            (opening(validator=b"one\ntwo", renderer=b"x" * 5000),
             "a validator stamp of more than one line"),
            (opening(validator=b"v" * 4097), "a validator stamp of 4097 bytes, past the bound of 4096"),
        ]
        for data, text in cases:
            frames, status, err = run_helper(data)
            self.assertEqual(frames, [(0, 65, text.encode())], text)
            self.assertEqual(status, 1, text)
            self.assertEqual(err, "Widget helper: " + text + "\n")

    def test_stamp_bounds_and_hosting_skips_the_validator(self):
        accepted = [
            opening(renderer=b"r" * 4096),
            opening(validator=b"v" * 4096),
            opening(32, validator=b"not\na\nstamp"),
            opening(32, renderer=b""),
        ]
        for data in accepted:
            frames, status, err = run_helper(data)
            self.assertEqual((frames, status, err), ([OPENED], 0, ""))

    def test_a_second_opening_ends_the_session_without_a_frame(self):
        frames, status, err = run_helper(opening() + opening())
        self.assertEqual((frames, status), ([OPENED], 1))
        self.assertEqual(err, "Widget helper: kind 1 after the opening\n")


def session(kind, *frames_after):
    return opening(kind) + b"".join(frames_after)


def error_after_opening(test, data, text):
    frames, status, err = run_helper(data)
    test.assertEqual(frames, [OPENED], text)
    test.assertEqual(status, 1, text)
    test.assertEqual(err, "Widget helper: " + text + "\n")


CONFIG = b'{"innerWidth":320,"innerHeight":200,"devicePixelRatio":2,"theme":""}'
HOSTED_START = b'{"theme":{"colorScheme":"dark"}}'


class Runtimes(unittest.TestCase):
    def test_ids_must_rise(self):
        error_after_opening(self, session(1, frame(7, 2), frame(5, 2)),
                            "kind 2 on runtime 5, not above the last opened runtime 7")
        error_after_opening(self, session(32, frame(5, 2), frame(5, 2)),
                            "kind 2 on runtime 5, not above the last opened runtime 5")

    def test_never_opened_runtime_ends_the_session(self):
        error_after_opening(self, session(1, frame(7, 2), frame(9, 11, "s", b"{}")),
                            "kind 11 on runtime 9, which was never opened")
        error_after_opening(self, session(1, frame(1, 4, "s", b"{}")),
                            "kind 4 on runtime 1, which was never opened")

    def test_frames_for_a_closed_runtime_are_ignored(self):
        data = session(1, frame(3, 2), frame(7, 2), frame(3, 21),
                       frame(3, 11, "s", b"not json"), frame(3, 18, "is", 1, b"1+1"),
                       frame(3, 21))
        frames, status, err = run_helper(data)
        self.assertEqual((frames, status, err), ([OPENED], 0, ""))

    def test_kinds_of_the_other_stream(self):
        error_after_opening(self, session(32, frame(1, 3, "ss", b"<p>", CONFIG)),
                            "kind 3 on runtime 1, which a hosting stream does not take")
        error_after_opening(self, session(1, frame(1, 2), frame(1, 34, "s", b"{}")),
                            "kind 34 on runtime 1, which only a hosting stream takes")

    def test_payloads_that_do_not_decode(self):
        cases = [
            (1, frame(1, 3, "ss", b"<p>", b'{"innerWidth":"320"}'), "kind 3 on runtime 1"),
            (1, frame(1, 9, "ss", b"dark", b'{"a":1}'), "kind 9 on runtime 1"),
            (1, frame(1, 10, "s", b"[]"), "kind 10 on runtime 1"),
            (1, frame(1, 17, "is", 1, b"{}"), "kind 17 on runtime 1"),
            (32, frame(1, 34, "s", b"{"), "kind 34 on runtime 1"),
            (32, frame(1, 33, "sss", b"<p>", CONFIG, b"{}"), "kind 33 on runtime 1"),
            (32, frame(1, 22, "s", b"{" * 9 + b"}" * 9), "kind 22 on runtime 1"),
        ]
        for kind, f, prefix in cases:
            error_after_opening(self, session(kind, frame(1, 2), f),
                                prefix + " with a form that does not decode")

    def test_protocol_error_after_the_opening_sends_nothing(self):
        error_after_opening(self, session(1, frame(1, 2), frame(1, 12, "b", 2)),
                            "kind 12 with a bool of 2")
        error_after_opening(self, session(1, b"\x01\x00"), "the stream ended inside a frame's size")

    def test_a_start_without_an_engine_reports_kind_86(self):
        # The helper has its script engine: an unstamped sandbox bundle is refused and the widget
        # dies with that reason.
        h = Helper()
        h.send(session(1, frame(1, 2), frame(1, 3, "ss", b"<p>", CONFIG)))
        h.expect(4)
        frames, status, err = h.finish()
        self.assertEqual(frames[:4], [OPENED, (1, 66), (1, 76, b"bundle-mismatch", frames[2][3]),
                                      (1, 86, b"sandbox bundle failed to load")])
        self.assertEqual((status, err), (0, ""))

    def test_a_hosted_start_builds_its_renderer_and_waits_for_the_open(self):
        start = frame(1, 33, "sss", b"<p>", CONFIG, HOSTED_START)
        # The stub validator bundle is refused by its stamp, which the validator reports itself,
        # as it does the policy it cannot set; the build goes on to the renderer, which waits for
        # the application's Open before the engine starts, so nothing more is said.
        frames, status, err = run_helper(session(32, frame(1, 2), start))
        self.assertEqual(frames[:2], [OPENED, (1, 76, b"bundle-mismatch", frames[1][3])])
        self.assertIn(b"has no version stamp", frames[1][3])
        self.assertEqual(frames[2:], [(1, 76, b"validator-error",
                                       b"__v_setPolicy: __v_setPolicy is not a function")])
        self.assertEqual((status, err), (0, ""))
        # With the repository's bundles the validator boots; later frames for the runtime reach
        # the renderer and the engine, which have nothing to say before the Open.
        frames, status, err = run_helper(
            opening(32, bundle=read_testdata("engine/minimal-sandbox-bundle.js"),
                    validator=read_testdata("engine/validator-bundle.js"),
                    renderer=read_testdata("engine/validator-bundle.js").split(b"\n")[0])
            + frame(1, 2) + start + frame(1, 34, "s", b'{"colorScheme":"dark"}')
            + frame(1, 12, "b", 1))
        self.assertEqual(frames, [OPENED])
        self.assertEqual((status, err), (0, ""))

    def test_probes_are_answered_in_order(self):
        h = Helper()
        h.send(session(1, frame(4, 2), frame(4, 18, "is", 1, b"a"), frame(4, 18, "is", 2, b"b")))
        h.expect(3)
        frames, status, err = h.finish()
        self.assertEqual(frames, [OPENED, (4, 87, 1, b"ERROR no runtime"),
                                  (4, 87, 2, b"ERROR no runtime")])
        self.assertEqual((status, err), (0, ""))

    def test_an_application_that_goes_away_is_a_clean_end(self):
        # The answers cannot be written (the peer is gone): the writer breaks, shuts the stream
        # down, and the session ends as at a clean end of the stream.
        h = Helper()
        h.send(session(1, frame(4, 2), *[frame(4, 18, "is", n, b"x") for n in range(1, 50)]))
        h.app.close()
        err = h.proc.stderr.read().decode()
        h.proc.stderr.close()
        self.assertEqual((h.proc.wait(timeout=20), err), (0, ""))

    def test_answers_nobody_waits_for_vanish(self):
        data = session(1, frame(1, 2), frame(1, 19, "sbs", b"x", 1, b"bin"), frame(1, 20, "s", b"y"))
        self.assertEqual(run_helper(data), ([OPENED], 0, ""))
        data = session(32, frame(1, 2), frame(1, 36, "s", b"z"), frame(1, 35, "s", b"m"),
                       frame(1, 37, "f", 12.5), frame(1, 12, "b", 1), frame(1, 16, "s", b"stop"))
        self.assertEqual(run_helper(data), ([OPENED], 0, ""))


if __name__ == "__main__":
    HELPER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
