#!/usr/bin/env python3
"""The blobs of the renderer's messages, decoded byte for byte as docs/hosting.md lays them out
(standard library only): paint lists with their shared paths and segment lists, damage, canvas
batches with their shared clips and data, and the `State` block. Every decoder reads its blob
whole and raises Undecodable for a field that runs past the end, a value out of its range or a
byte left over."""

import struct


class Undecodable(Exception):
    pass

# ---- Reading blobs (hosting.md, Messages and Blobs) ----

class Reader:
    def __init__(self, data, at=0, end=None):
        self.data, self.at = data, at
        self.end = len(data) if end is None else end

    def take(self, n):
        if n < 0 or self.at + n > self.end:
            raise Undecodable("a field runs past the end at byte %d" % self.at)
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def u8(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def f32(self):
        return struct.unpack("<f", self.take(4))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def boolean(self):
        v = self.u8()
        if v > 1:
            raise Undecodable("a boolean of %d" % v)
        return v == 1

    def word(self):
        return self.take(4)

    def text(self):
        return self.take(self.u32())

    def floats(self, n=None):
        n = self.u32() if n is None else n
        return list(struct.unpack("<%df" % n, self.take(4 * n)))

    def rgba(self):
        return tuple(self.take(4))

    def stops(self):
        out = []
        for _ in range(self.u32()):
            offset = self.f32()
            out.append((offset, self.rgba()))
        return out

    def verbs(self):
        verbs = list(self.take(self.u32()))
        if any(v > 4 for v in verbs):
            raise Undecodable("a path verb above 4")
        return verbs

    def done(self):
        if self.at != self.end:
            raise Undecodable("%d bytes left over" % (self.end - self.at))


def as_f32(word):
    return struct.unpack("<f", word)[0]


def read_path(r):
    flags = r.u32()
    if flags >> 25:
        raise Undecodable("a path flags word with a bit above 24")
    has = lambda bit: (flags >> bit) & 1
    p = {"verbs": [], "coords": [], "even_odd": bool(has(2)), "filled": bool(has(3)),
         "fill_color": (0, 0, 0, 255), "fill_words": [b"\0\0\0\0"] * 8, "fill_stops": [],
         "stroked": bool(has(14)), "stroke_color": (0, 0, 0, 255), "stroke_width": 1.0,
         "line_cap": 0, "line_join": 0, "miter_limit": 4.0, "dashes": [], "dash_offset": 0.0,
         "stroke_opacity": 0.0, "stroke_words": [b"\0\0\0\0"] * 7, "stroke_stops": []}
    if has(0):
        p["verbs"] = r.verbs()
    if has(1):
        p["coords"] = r.floats()
    if has(4):
        p["fill_color"] = r.rgba()
    words = list(p["fill_words"])
    for i in range(8):
        if has(5 + i):
            words[i] = r.word()
    p["fill_words"] = words
    if has(13):
        p["fill_stops"] = r.stops()
    if has(15):
        p["stroke_color"] = r.rgba()
    if has(16):
        p["stroke_width"] = r.f32()
    if has(17):
        p["line_cap"] = r.u32()
    if has(18):
        p["line_join"] = r.u32()
    if has(19):
        p["miter_limit"] = r.f32()
    if has(20):
        p["dashes"] = r.floats()
    if has(21):
        p["dash_offset"] = r.f32()
    if has(22):
        p["stroke_opacity"] = r.f32()
    if has(23):
        p["stroke_words"] = [r.word() for _ in range(7)]
    if has(24):
        p["stroke_stops"] = r.stops()
    return p


def read_segments(r):
    out = []
    for _ in range(r.u32()):
        verb = r.u8()
        if verb > 9:
            raise Undecodable("a segment verb above 9")
        out.append((verb, [r.word() for _ in range(4)]))
    return out


def shared(r, table, read):
    """A shared record: a u32 reference to an earlier one, or 0 and its definition."""
    ref = r.u32()
    if ref == 0:
        table.append(read(r))
        return table[-1]
    if ref > len(table):
        raise Undecodable("a reference %d to %d definitions" % (ref, len(table)))
    return table[ref - 1]


def decode_paint_list(blob):
    r = Reader(blob)
    if r.u8() != 1 or r.u8() != 1:
        raise Undecodable("not a paint list of version 1")
    paths, segment_lists, commands = [], [], []
    for _ in range(r.u32()):
        kind, flags = r.u8(), r.u32()
        if kind > 17 or flags >> 24:
            raise Undecodable("a command of kind %d with flags %x" % (kind, flags))
        has = lambda bit: (flags >> bit) & 1
        c = {"kind": kind, "rect": (0.0, 0.0, 0.0, 0.0), "radii": (0.0,) * 8,
             "rect2": (0.0, 0.0, 0.0, 0.0), "flag1": bool(has(3)), "color": (0, 0, 0, 255),
             "width": 0.0, "word6": 0, "text": b"", "params": [b"\0\0\0\0"] * 8, "stops": [],
             "path": None, "segments": None, "alpha": 1.0, "transform": (1.0, 0.0, 0.0, 1.0, 0.0, 0.0),
             "flag2": bool(has(21)), "flag3": bool(has(22)), "id": 0}
        if has(0):
            c["rect"] = tuple(r.floats(4))
        if has(1):
            c["radii"] = tuple(r.floats(8))
        if has(2):
            c["rect2"] = tuple(r.floats(4))
        if has(4):
            c["color"] = r.rgba()
        if has(5):
            c["width"] = r.f32()
        if has(6):
            c["word6"] = r.u32()
        if has(7):
            c["text"] = r.text()
        params = list(c["params"])
        for i in range(8):
            if has(8 + i):
                params[i] = r.word()
        c["params"] = params
        if has(16):
            c["stops"] = r.stops()
        if has(17):
            c["path"] = shared(r, paths, read_path)
        if has(18):
            c["segments"] = shared(r, segment_lists, read_segments)
        if has(19):
            c["alpha"] = r.f32()
        if has(20):
            c["transform"] = tuple(r.floats(6))
        if has(23):
            c["id"] = r.u64()
        commands.append(c)
    r.done()
    return commands


def decode_damage(blob):
    r = Reader(blob)
    if r.u8() != 2 or r.u8() != 1:
        raise Undecodable("not a damage blob of version 1")
    rects = None
    if r.boolean():
        rects = [tuple(r.floats(4)) for _ in range(r.u32())]
    r.done()
    return rects


def read_clip(r):
    out = []
    for _ in range(r.u32()):
        verbs = r.verbs()
        points = r.floats()
        out.append((verbs, points, r.boolean()))
    return out


CANVAS_WORDS = {  # bit: (name, reader, default)
    4: ("line_width", "f", 1.0), 5: ("line_cap", "u", 0), 6: ("line_join", "u", 0),
    7: ("miter_limit", "f", 10.0), 9: ("dash_offset", "f", 0.0), 10: ("global_alpha", "f", 1.0),
    13: ("shadow_x", "f", 0.0), 14: ("shadow_y", "f", 0.0), 15: ("shadow_blur", "f", 0.0),
    17: ("font", "u", 0), 19: ("text_x", "f", 0.0), 20: ("text_y", "f", 0.0),
    21: ("text_scale", "f", 1.0), 22: ("text_shift", "f", 0.0), 24: ("source_image", "u", 0),
    25: ("source_canvas", "u", 0), 26: ("sx", "f", 0.0), 27: ("sy", "f", 0.0),
    28: ("sw", "f", -1.0), 29: ("sh", "f", -1.0), 30: ("dx", "f", 0.0), 31: ("dy", "f", 0.0),
    32: ("dw", "f", 0.0), 33: ("dh", "f", 0.0), 36: ("data_width", "u", 0),
    37: ("data_height", "u", 0),
}


def decode_canvas_batch(blob, at=0, end=None):
    r = Reader(blob, at, end)
    if r.u8() != 3 or r.u8() != 1:
        raise Undecodable("not a canvas batch of version 1")
    clips, datas, ops = [], [], []
    for _ in range(r.u32()):
        kind, flags = r.u8(), r.u64()
        if kind > 6 or flags >> 38:
            raise Undecodable("an op of kind %d with flags %x" % (kind, flags))
        has = lambda bit: (flags >> bit) & 1
        op = {"kind": kind, "verbs": [], "points": [], "even_odd": bool(has(1)),
              "style": (0, (0, 0, 0, 255), [0.0] * 6, []), "transform": (1.0, 0.0, 0.0, 1.0, 0.0, 0.0),
              "dashes": [], "composite": 0, "shadow_color": (0, 0, 0, 0), "clip": None,
              "text": b"", "stroke_text": bool(has(23)), "smoothing": not has(34), "data": None}
        for name, _, default in CANVAS_WORDS.values():
            op[name] = default
        for bit in range(38):
            if not has(bit):
                continue
            if bit == 0:
                op["verbs"] = r.verbs()
                op["points"] = r.floats()
            elif bit == 2:
                style_kind, style_flags = r.u8(), r.u8()
                if style_kind > 3 or style_flags > 7:
                    raise Undecodable("a style of kind %d, flags %d" % (style_kind, style_flags))
                color = r.rgba() if style_flags & 1 else (0, 0, 0, 255)
                geometry = r.floats(6) if style_flags & 2 else [0.0] * 6
                stops = r.stops() if style_flags & 4 else []
                op["style"] = (style_kind, color, geometry, stops)
            elif bit == 3:
                op["transform"] = tuple(r.floats(6))
            elif bit == 8:
                op["dashes"] = r.floats()
            elif bit == 11:
                op["composite"] = r.u8()
                if op["composite"] > 25:
                    raise Undecodable("a composite operator %d" % op["composite"])
            elif bit == 12:
                op["shadow_color"] = r.rgba()
            elif bit == 16:
                op["clip"] = shared(r, clips, read_clip)
            elif bit == 18:
                op["text"] = r.text()
            elif bit == 35:
                op["data"] = shared(r, datas, lambda rr: rr.text())
            elif bit in CANVAS_WORDS:
                name, letter, _ = CANVAS_WORDS[bit]
                op[name] = r.f32() if letter == "f" else r.u32()
        ops.append(op)
    r.done()
    return ops


def read_state(r):
    return {"width": r.f64(), "height": r.i32(), "dirty": r.boolean(), "wants_tick": r.boolean(),
            "next_tick": r.f64(), "frame_requested": r.boolean()}
