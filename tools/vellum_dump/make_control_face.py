#!/usr/bin/env python3
"""Writes tools/vellum_dump/control_face.h: the metrics of the faces a browser on this platform
sets its form controls in (Liberation Sans Regular and Bold, which fontconfig gives for the
browser's control font family, Arial), read once from the installed fonts so that `vellum-dump`
measures control text as the browser's font system does. Run by a developer when the faces
change; the header is committed.

    make_control_face.py /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
        /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf

For each face the header holds the em, the ascent, descent and line gap of the horizontal
header, the average character width of the OS/2 table, the width of the bounding box of all
glyphs, the x-height, the advance of every code point from U+0020 to U+00FF (0 for one the face
lacks) and the kerning pairs of the horizontal kerning table between those code points."""
import struct
import sys


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = offset
    return out


def glyph_map(data, offset, last):
    """Code point -> glyph of the Windows Unicode subtable (format 4) up to `last`."""
    count = struct.unpack(">H", data[offset + 2:offset + 4])[0]
    for i in range(count):
        platform, encoding, sub = struct.unpack(">HHI", data[offset + 4 + 8 * i:offset + 12 + 8 * i])
        if platform != 3 or encoding != 1:
            continue
        s = offset + sub
        if struct.unpack(">H", data[s:s + 2])[0] != 4:
            continue
        segs = struct.unpack(">H", data[s + 6:s + 8])[0] // 2
        ends = struct.unpack(f">{segs}H", data[s + 14:s + 14 + 2 * segs])
        starts_at = s + 16 + 2 * segs
        starts = struct.unpack(f">{segs}H", data[starts_at:starts_at + 2 * segs])
        deltas_at = starts_at + 2 * segs
        deltas = struct.unpack(f">{segs}h", data[deltas_at:deltas_at + 2 * segs])
        ranges_at = deltas_at + 2 * segs
        ranges = struct.unpack(f">{segs}H", data[ranges_at:ranges_at + 2 * segs])
        out = {}
        for k in range(segs):
            for c in range(starts[k], min(ends[k], last) + 1):
                if ranges[k] == 0:
                    out[c] = (c + deltas[k]) & 0xFFFF
                    continue
                at = ranges_at + 2 * k + ranges[k] + 2 * (c - starts[k])
                g = struct.unpack(">H", data[at:at + 2])[0]
                out[c] = (g + deltas[k]) & 0xFFFF if g else 0
        return out
    raise SystemExit("no Windows Unicode character map")


def kerning(data, offset):
    """(left glyph, right glyph) -> adjustment of the format 0 subtables of a version 0 table."""
    count = struct.unpack(">H", data[offset + 2:offset + 4])[0]
    at = offset + 4
    out = {}
    for _ in range(count):
        length, coverage = struct.unpack(">HH", data[at + 2:at + 6])
        if coverage >> 8 == 0 and coverage & 1:
            pairs = struct.unpack(">H", data[at + 6:at + 8])[0]
            for k in range(pairs):
                left, right, value = struct.unpack(">HHh", data[at + 14 + 6 * k:at + 20 + 6 * k])
                out[(left, right)] = value
        at += length
    return out


def face(path, name):
    """The C++ lines of one face: its advances, its kerning pairs and its Face record."""
    data = open(path, "rb").read()
    t = tables(data)
    head = t["head"]
    em = struct.unpack(">H", data[head + 18:head + 20])[0]
    x_min, _, x_max, _ = struct.unpack(">hhhh", data[head + 36:head + 44])
    hhea = t["hhea"]
    ascent, descent, gap = struct.unpack(">hhh", data[hhea + 4:hhea + 10])
    metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
    os2 = t["OS/2"]
    average = struct.unpack(">h", data[os2 + 2:os2 + 4])[0]
    x_height = struct.unpack(">h", data[os2 + 86:os2 + 88])[0]
    hmtx = t["hmtx"]
    advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
    glyphs = glyph_map(data, t["cmap"], 0xFF)
    row = [advances[min(glyphs[c], metrics - 1)] if glyphs.get(c) else 0 for c in range(0x20, 0x100)]
    lines = [", ".join(str(v) for v in row[i:i + 16]) for i in range(0, len(row), 16)]
    pair_of = kerning(data, t["kern"]) if "kern" in t else {}
    code = {}
    for c in range(0x20, 0x100):
        if glyphs.get(c):
            code.setdefault(glyphs[c], []).append(c)
    kerns = sorted((l << 8 | r, v) for (gl, gr), v in pair_of.items()
                   for l in code.get(gl, []) for r in code.get(gr, []))
    kern_lines = [", ".join(f"{{0x{k:04X}, {v}}}" for k, v in kerns[i:i + 6])
                  for i in range(0, len(kerns), 6)]
    return (f"inline constexpr uint16_t k{name}Advances[] = {{\n    " + ",\n    ".join(lines) + "};\n"
            f"inline constexpr KernPair k{name}Kerning[] = {{\n    " + ",\n    ".join(kern_lines) + "};\n"
            f"inline constexpr Face k{name}{{{em}, {ascent}, {-descent}, {gap}, {average}, {x_max - x_min},\n"
            f"    {x_height}, k{name}Advances, k{name}Kerning, {len(kerns)}}};\n")


def main():
    print("#pragma once\n"
          "// The faces a browser on this platform sets its form controls in (Liberation Sans Regular\n"
          "// and Bold), in font units; written by make_control_face.py from the installed fonts.\n\n"
          "#include <cstddef>\n#include <cstdint>\n\n"
          "namespace control_face {\n\n"
          "// A kerning pair between two code points: (left << 8 | right, adjustment).\n"
          "struct KernPair {\n  uint16_t pair;\n  int16_t value;\n};\n"
          "// A face: the em, the ascent, descent and line gap, the average character width, the\n"
          "// width of the bounding box of all glyphs, the x-height, the advance of every code point\n"
          "// from U+0020 to U+00FF (0 where the face has none) and the kerning pairs between those\n"
          "// code points, sorted by their pair.\n"
          "struct Face {\n  float em, ascent, descent, line_gap, average_width, bounds_width, x_height;\n"
          "  const uint16_t* advances;\n  const KernPair* kerning;\n  size_t kerning_count;\n};\n"
          "inline constexpr uint16_t kFirst = 0x20, kLast = 0xFF;\n\n" +
          face(sys.argv[1], "Regular") + "\n" + face(sys.argv[2], "Bold") +
          "\n}  // namespace control_face")


main()
