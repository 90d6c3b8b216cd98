#!/usr/bin/env python3
"""A small messenger for the widget helper, written from docs/ alone (standard library only).

    peer.py HELPER BUNDLES_DIR WIDGET.html

It starts HELPER with a socket as descriptor 3, opens a hosting stream with the sandbox and
validator bundles of BUNDLES_DIR, starts the widget in runtime 1, plays the renderer's platform
end (fonts with simple metrics, text widths of one em per code point, no images, no pixels) and
asks for frames by the documents' frame rule until the widget has loaded and a frame with its
painted picture arrived. It prints one line per frame it reads and exits 0 when the picture came
and the helper ended cleanly.
"""

import json
import os
import select
import socket
import struct
import sys
import time

BUILD = b"7005000"
TIMEOUT_S = 30

# Stream kinds (stream.md).
OPEN_RUNTIME, OPEN_HOSTING, HOSTED_START = 2, 32, 33
HOST_PLATFORM_MESSAGE, PLATFORM_ANSWER = 35, 36
OPENED, ERROR, LOG, DIAGNOSTIC, LOADED, DIED = 64, 65, 75, 76, 84, 86
ENGINE_PLATFORM_MESSAGE, PLATFORM_REQUEST, RENDERED = 96, 97, 100
# The shapes of the helper's kinds this peer reads; every other kind is skipped by its length.
SHAPES = {OPENED: "i", ERROR: "s", LOG: "ss", DIAGNOSTIC: "ss", DIED: "s",
          ENGINE_PLATFORM_MESSAGE: "s", PLATFORM_REQUEST: "s"}


def fail(text):
    sys.stderr.write("peer: %s\n" % text)
    sys.exit(1)


# ---- Frames (stream.md) ----

def field(letter, value):
    if letter == "i":
        return struct.pack("<q", value)
    if letter == "f":
        return struct.pack("<d", value)
    if letter == "b":
        return bytes([1 if value else 0])
    return struct.pack("<I", len(value)) + value


def frame(runtime, kind, letters="", *values):
    body = struct.pack("<IB", runtime, kind) + b"".join(field(l, v) for l, v in zip(letters, values))
    return struct.pack("<I", len(body)) + body


def fields(letters, data):
    out, at = [], 0
    for letter in letters:
        if letter == "s":
            (n,) = struct.unpack_from("<I", data, at)
            out.append(data[at + 4:at + 4 + n])
            at += 4 + n
        elif letter in "if":
            out.append(struct.unpack_from("<q" if letter == "i" else "<d", data, at)[0])
            at += 8
        else:
            out.append(data[at] == 1)
            at += 1
    return out


class Stream:
    def __init__(self, sock):
        self.sock, self.buffer = sock, b""

    def send(self, data):
        self.sock.sendall(data)

    def read_exactly(self, n, deadline):
        while len(self.buffer) < n:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                fail("no frame from the helper within %d s" % TIMEOUT_S)
            chunk = self.sock.recv(65536)
            if not chunk:
                fail("the helper closed the stream")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def readable(self, until):
        """Whether a frame's bytes are here or come before the monotonic time `until`."""
        if self.buffer:
            return True
        return bool(select.select([self.sock], [], [], max(0.0, until - time.monotonic()))[0])

    def next(self, deadline):
        (length,) = struct.unpack("<I", self.read_exactly(4, deadline))
        body = self.read_exactly(length, deadline)
        runtime, kind = struct.unpack_from("<IB", body)
        return runtime, kind, body[5:]


# ---- Renderer messages (hosting.md) ----

def remote(kind, payload=b""):
    return bytes([kind, 1]) + payload


def open_control(device_pixel_ratio):
    return b"\xff\x01" + struct.pack("<d", device_pixel_ratio)


def frame_request(request_id, tick, mode):
    return remote(1, struct.pack("<QBB", request_id, 1 if tick else 0, mode))


def read_str(data, at):
    (n,) = struct.unpack_from("<I", data, at)
    return data[at + 4:at + 4 + n], at + 4 + n


class PlatformEnd:
    """Answers every renderer request with exactly one answer of its kind."""

    def __init__(self):
        self.font_sizes = {}

    def answer(self, request):
        kind = request[0]
        if kind == 96:  # font_request: bool canvas, str family, f32 size, u32 weight, bool italic
            _family, at = read_str(request, 3)
            (size,) = struct.unpack_from("<f", request, at)
            handle = len(self.font_sizes) + 1
            self.font_sizes[handle] = size
            # Ascent, descent, line height, x-height, width of "0"; no em box.
            metrics = b"\x04\x01" + struct.pack("<7f", size * 0.8, size * 0.2, size * 1.2, size * 0.5,
                                                 size, 0, 0)
            return remote(32, struct.pack("<II", handle, len(metrics)) + metrics)
        if kind == 97:  # width_request: u32 font, str text
            (font,) = struct.unpack_from("<I", request, 2)
            text, _ = read_str(request, 6)
            return remote(33, struct.pack("<f", self.width(font, text)))
        if kind == 98:  # image_request: no images here
            return remote(34, struct.pack("<Bff", 0, 0, 0))
        if kind == 99:  # pixels_request: no pixels
            return remote(35, b"\x00")
        if kind == 100:  # widths_request: list of (u32 font, str text)
            (count,) = struct.unpack_from("<I", request, 2)
            widths, at = [], 6
            for _ in range(count):
                (font,) = struct.unpack_from("<I", request, at)
                text, at = read_str(request, at + 4)
                widths.append(self.width(font, text))
            return remote(36, struct.pack("<I%df" % count, count, *widths))
        fail("a platform request of unknown kind %d" % kind)

    def width(self, font, text):
        return len(text.decode("utf-8", "replace")) * self.font_sizes.get(font, 16.0)


class FrameRule:
    """Asks for frames as hosting.md's frame rule says: at a display frame (60 Hz here), one
    ticking request when the last State is dirty, wants a tick or has reached its next-tick time,
    and none while the last request is unanswered."""

    DISPLAY_S = 1 / 60

    def __init__(self, stream):
        self.stream = stream
        self.state, self.state_at = None, 0.0
        self.unanswered = True  # the first request went out with the opening
        self.next_id = 2
        self.next_display = time.monotonic()

    def read(self, message):
        """Keeps the State of a state (65), frame (64) or frame delta (73) message."""
        if message[0] == 65:
            block = message[2:25]
        elif message[0] in (64, 73):
            block, self.unanswered = message[10:33], False
        else:
            return
        _w, _h, dirty, wants, next_in, _requested = struct.unpack("<diBBdB", block)
        self.state, self.state_at = (dirty == 1, wants == 1, next_in), time.monotonic()

    def display_frame(self):
        now = time.monotonic()
        if now < self.next_display:
            return
        while self.next_display <= now:
            self.next_display += self.DISPLAY_S
        if self.unanswered or self.state is None:
            return
        dirty, wants, next_in = self.state
        if dirty or wants or now >= self.state_at + next_in:
            self.stream.send(frame(1, HOST_PLATFORM_MESSAGE, "s", frame_request(self.next_id, True, 2)))
            self.next_id += 1
            self.unanswered = True


def describe_frame(message):
    """The id, size and paint command count of a frame (64) or frame delta (73) message."""
    (request_id,) = struct.unpack_from("<Q", message, 2)
    width, height = struct.unpack_from("<di", message, 10)
    if message[0] == 64:
        if message[33] == 0:
            return request_id, width, height, 0
        (count,) = struct.unpack_from("<I", message, 34 + 4 + 2)  # u32 L, then 01 01 u32 N
        return request_id, width, height, count
    return request_id, width, height, None  # a delta: rebuilt against its base, not counted here


def read_inputs(bundles, widget):
    """The two bundles of the folder `bundles` and the widget's markup, as bytes."""
    with open(os.path.join(bundles, "sandbox-bundle.js"), "rb") as f:
        sandbox = f.read()
    with open(os.path.join(bundles, "validator-bundle.js"), "rb") as f:
        validator = f.read()
    with open(widget, "rb") as f:
        html = f.read()
    return sandbox, validator, html


def start_helper(helper):
    """Starts the helper on a new socket: (the stream to it, its pid). The helper takes exactly
    the argument 3 and a connected socket as descriptor 3."""
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    pid = os.fork()
    if pid == 0:
        os.dup2(theirs.fileno(), 3)
        os.execv(helper, [helper, "3"])
    theirs.close()
    return Stream(ours), pid


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    helper, bundles, widget = argv[1:]
    sandbox, validator, html = read_inputs(bundles, widget)
    stream, pid = start_helper(helper)

    config = {"theme": "light", "innerWidth": 400, "innerHeight": 300, "devicePixelRatio": 2}
    start = {"theme": {"colorScheme": "light", "params": {}}}
    stream.send(frame(0, OPEN_HOSTING, "issss", 1, BUILD, sandbox, validator, b""))
    stream.send(frame(1, OPEN_RUNTIME))
    stream.send(frame(1, HOSTED_START, "sss", html, json.dumps(config).encode(),
                      json.dumps(start).encode()))
    stream.send(frame(1, HOST_PLATFORM_MESSAGE, "s", open_control(2.0)))
    stream.send(frame(1, HOST_PLATFORM_MESSAGE, "s", frame_request(1, True, 2)))

    platform = PlatformEnd()
    rule = FrameRule(stream)
    deadline = time.monotonic() + TIMEOUT_S
    opened = loaded = False
    picture = None  # the last frame with a painted picture
    while not (loaded and picture):
        if time.monotonic() > deadline:
            fail("no painted frame of the loaded widget within %d s" % TIMEOUT_S)
        rule.display_frame()
        if not stream.readable(rule.next_display):
            continue
        runtime, kind, data = stream.next(deadline)
        values = fields(SHAPES[kind], data) if kind in SHAPES else []
        if kind == OPENED:
            opened = values[0] == 1
        elif kind == ERROR:
            fail("the opening was refused: %s" % values[0].decode())
        elif kind == DIED:
            fail("the widget died: %s" % values[0].decode())
        elif kind == LOG:
            print("log %s: %s" % (values[0].decode(), values[1].decode()))
        elif kind == PLATFORM_REQUEST:
            stream.send(frame(runtime, PLATFORM_ANSWER, "s", platform.answer(values[0])))
        elif kind in (LOADED, RENDERED):
            loaded = True
        elif kind == ENGINE_PLATFORM_MESSAGE:
            message = values[0]
            if message[:1] == b"\xff":
                continue  # a helper-wire control: content, loaded, cursor, ...
            rule.read(message)
            if message[0] in (64, 73):
                request_id, width, height, count = describe_frame(message)
                print("frame %d: %gx%d, %s commands" % (request_id, width, height,
                                                       "some" if count is None else count))
                if count is None or count > 0:
                    picture = (width, height, count)
    if not opened:
        fail("no Opened before the first frames")

    # Closing the stream between two frames ends the helper cleanly.
    stream.sock.close()
    _, status = os.waitpid(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        fail("the helper ended with status %d" % status)
    print("the widget's picture: %gx%d" % picture[:2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
