#!/usr/bin/env python3
"""A platform end that draws, written from docs/ alone (standard library only).

    draw.py HELPER BUNDLES_DIR WIDGET.html [PNG]

It runs the widget as peer.py does (its frames, its platform end), decodes every renderer
message that arrives (each paint list, frame delta, damage blob and canvas batch byte for byte,
as docs/hosting.md lays them out; blobs.py beside this file), draws every canvas run into its
canvas's picture (raster.py) and asks for frames, one 16 ms after each answer, until the
widget's first content is in place (the first painted frame after the `loaded` control) and
ten frames more. With PNG it draws that first content at the device pixel ratio 2 into PNG. It
prints one line per frame and ends with "decoded: F frames (D deltas), C paint commands,
R canvas runs, O canvas ops"; it exits 1 when any blob does not decode whole.
"""

import json
import math
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer  # noqa: E402  (the frames, the stream and the platform answers)
from blobs import (Reader, Undecodable, decode_canvas_batch, decode_damage,  # noqa: E402
                   decode_paint_list, read_state)
from raster import Picture, draw_canvas_ops, draw_paint_list, write_png  # noqa: E402

SCALE = 2.0  # the device pixel ratio of the `open` control
PACE_S = 0.016  # between a frame's answer and the next request, as the demo paces them
AFTER = 10  # frames read after the first content, so that deltas come too


# ---- The platform end's memory: paint lists by frame, canvases by number ----

class View:
    def __init__(self, fonts):
        self.fonts = fonts  # font handle: size, as the platform end answered
        self.blobs = {}  # the last paint list blob of each frame id
        self.canvases = {}  # number: Picture
        self.frames = self.deltas = self.commands = self.runs = self.ops = 0
        self.loaded = False

    def read(self, message):
        """What one renderer message (kind 96's payload) says: a frame dict or None."""
        if message[:1] == b"\xff":
            if message[1:2] == b"\x41":
                self.loaded = True
            return None
        r = Reader(message)
        kind, version = r.u8(), r.u8()
        if version != 1:
            raise Undecodable("a message of version %d" % version)
        if kind == 64:
            frame_id, state = r.u64(), read_state(r)
            blob = None
            if r.boolean():
                n = r.u32()
                blob = r.take(n)
                decode_damage(r.take(r.u32()))
            r.done()
            return self.frame(frame_id, state, blob)
        if kind == 73:
            frame_id, state, base = r.u64(), read_state(r), r.u64()
            total, pieces = r.u32(), r.u32()
            if base not in self.blobs:
                raise Undecodable("a delta against frame %d, which is not kept" % base)
            old, parts = self.blobs[base], []
            for _ in range(pieces):
                if r.u8() == 1:
                    parts.append(r.take(r.u32()))
                else:
                    offset, length = r.u32(), r.u32()
                    if offset + length > len(old):
                        raise Undecodable("a copy past the base blob")
                    parts.append(old[offset:offset + length])
            blob = b"".join(parts)
            self.deltas += 1
            if len(blob) != total:
                raise Undecodable("a delta of %d bytes, not %d" % (len(blob), total))
            decode_damage(r.take(r.u32()))
            r.done()
            return self.frame(frame_id, state, blob)
        if kind == 71:
            canvas, width, height = r.u32(), r.u32(), r.u32()
            length = r.u32()
            start = r.at
            r.take(length)
            r.done()
            ops = decode_canvas_batch(message, start, start + length)
            self.runs += 1
            self.ops += len(ops)
            picture = self.canvases.get(canvas)
            if picture is None or (picture.w, picture.h) != (width, height):
                picture = self.canvases[canvas] = Picture(width, height, 1.0)
            draw_canvas_ops(ops, picture, self.canvases, self.fonts)
            return None
        if kind == 72:
            self.canvases.pop(r.u32(), None)
            r.done()
        return None

    def frame(self, frame_id, state, blob):
        self.frames += 1
        commands = None
        if blob is not None:
            commands = decode_paint_list(blob)
            self.blobs[frame_id] = blob
            self.commands += len(commands)
        return {"id": frame_id, "state": state, "commands": commands}


# ---- The run ----

def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    helper, bundles, widget = argv[1:4]
    png = argv[4] if len(argv) == 5 else None
    sandbox, validator, html = peer.read_inputs(bundles, widget)
    stream, pid = peer.start_helper(helper)
    config = {"innerWidth": 400, "innerHeight": 300, "devicePixelRatio": 2, "theme": "light",
              "locale": "en-US", "visible": True}
    start = {"theme": {"colorScheme": "light", "params": {}}, "viewportHeight": 300}
    stream.send(peer.frame(0, peer.OPEN_HOSTING, "issss", 1, peer.BUILD, sandbox, validator, b""))
    stream.send(peer.frame(1, peer.OPEN_RUNTIME))
    stream.send(peer.frame(1, peer.HOSTED_START, "sss", html, json.dumps(config).encode(),
                           json.dumps(start).encode()))
    stream.send(peer.frame(1, peer.HOST_PLATFORM_MESSAGE, "s", peer.open_control(SCALE)))
    next_request = 1
    stream.send(peer.frame(1, peer.HOST_PLATFORM_MESSAGE, "s", peer.frame_request(next_request, True, 2)))

    platform = peer.PlatformEnd()
    view = View(platform.font_sizes)
    deadline = time.monotonic() + peer.TIMEOUT_S
    first = None
    first_at = 0
    try:
        while True:
            runtime, kind, data = stream.next(deadline)
            values = peer.fields(peer.SHAPES[kind], data) if kind in peer.SHAPES else []
            if kind == peer.ERROR:
                peer.fail("the opening was refused: %s" % values[0].decode())
            elif kind == peer.DIED:
                peer.fail("the widget died: %s" % values[0].decode())
            elif kind == peer.PLATFORM_REQUEST:
                stream.send(peer.frame(runtime, peer.PLATFORM_ANSWER, "s", platform.answer(values[0])))
            elif kind == peer.ENGINE_PLATFORM_MESSAGE:
                shown = view.read(values[0])
                if shown is None:
                    continue
                count = "no paint" if shown["commands"] is None else "%d commands" % len(shown["commands"])
                print("frame %d: %gx%d, %s" % (shown["id"], shown["state"]["width"], shown["state"]["height"], count))
                if first is None and view.loaded and shown["commands"] is not None:
                    first, first_at = shown, view.frames
                if first is not None and view.frames >= first_at + AFTER:
                    break
                time.sleep(PACE_S)
                next_request += 1
                stream.send(peer.frame(1, peer.HOST_PLATFORM_MESSAGE, "s",
                                       peer.frame_request(next_request, True, 2)))
    except (Undecodable, struct.error) as e:
        stream.sock.close()
        os.waitpid(pid, 0)
        peer.fail("a renderer message that does not decode: %s" % e)
    stream.sock.close()
    _, status = os.waitpid(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        peer.fail("the helper ended with status %d" % status)
    if png:
        width, height = first["state"]["width"], max(1, first["state"]["height"])
        picture = Picture(int(math.ceil(width * SCALE)), int(math.ceil(height * SCALE)), SCALE)
        draw_paint_list(first["commands"], picture, view.canvases)
        write_png(png, picture.w, picture.h, picture.rgba_over_white())
    print("decoded: %d frames (%d deltas), %d paint commands, %d canvas runs, %d canvas ops" %
          (view.frames, view.deltas, view.commands, view.runs, view.ops))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
