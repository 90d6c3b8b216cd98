#!/usr/bin/env python3
"""Writes testdata/layout/box.ttf: the box font of the layout oracle. Every glyph advances 1 em
(1000 units), the ascent is 0.8 em and the descent 0.2 em with no line gap, so a browser's
normal line height is 1 em, exactly what the layout tests' host answers. The glyphs are filled
rectangles from the baseline to the x-height, so pages stay readable in a screenshot. Needs
Debian's python3-fonttools.

    python3 tools/oracle/make_box_font.py testdata/layout/box.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# Printable ASCII, Latin-1, Latin Extended-A and B, general punctuation (… among them).
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x2000, 0x206F)]


def box_glyph(empty):
    pen = TTGlyphPen(None)
    if not empty:
        pen.moveTo((100, 0))
        pen.lineTo((100, 500))
        pen.lineTo((900, 500))
        pen.lineTo((900, 0))
        pen.closePath()
    return pen.glyph()


def main():
    out = sys.argv[1]
    cmap = {}
    names = [".notdef"]
    for lo, hi in RANGES:
        for cp in range(lo, hi + 1):
            name = "u%04X" % cp
            names.append(name)
            cmap[cp] = name
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    glyphs = {n: box_glyph(n == ".notdef" or n in ("u0020", "u00A0")) for n in names}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (1000, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable({"familyName": "ZwBox", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800,
                usWinDescent=200, sxHeight=500, fsSelection=0x80)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
