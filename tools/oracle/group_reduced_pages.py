#!/usr/bin/env python3
"""Sorts the pages written by reduce_layout_pages.mjs into groups by the features left in them,
and prints each group with its page count and pages. A reduced page keeps only what its
difference needs, so its features name the cause; the rules go from the most particular
feature to the least, and a page takes the first group whose rule it meets. The groups are a
guide for reading the pages, not a verdict: read a group's pages before trusting its count.

    group_reduced_pages.py REDUCED_DIR [--pages]"""
import pathlib
import re
import sys

DIV = re.compile(r'<div style="([^"]*)">|</div>')


class Node:
    def __init__(self, style, parent):
        self.style = style
        self.parent = parent
        self.kids = []

    @property
    def display(self):
        return self.style.get("display", "block")

    def get(self, name, default=""):
        return self.style.get(name, default)


def parse(text):
    body = text[text.index("<body>") + 6:text.index("</body>")]
    root = Node({}, None)
    stack = [root]
    for m in DIV.finditer(body):
        if m.group(0) == "</div>":
            stack.pop()
            continue
        style = {}
        for decl in m.group(1).split("; "):
            if ": " in decl:
                k, v = decl.split(": ", 1)
                style[k] = v
        node = Node(style, stack[-1])
        stack[-1].kids.append(node)
        stack.append(node)
    return root


def walk(node):
    for k in node.kids:
        yield k
        yield from walk(k)


def is_flex(d):
    return "flex" in d


def is_grid(d):
    return "grid" in d


def pct(v):
    return "%" in v


def features(root):
    nodes = list(walk(root))
    f = set()
    for n in nodes:
        p = n.parent.display if n.parent is not root else "block"
        item = is_flex(p) or is_grid(p)
        pos = n.get("position", "static")
        insets = [n.get(s, "auto") for s in ("top", "right", "bottom", "left")]
        if "aspect-ratio" in n.style and n.get("aspect-ratio") != "auto":
            f.add("aspect-ratio")
        if pos == "relative" and item and any(v != "auto" for v in insets):
            f.add("relative item")
        if pos == "relative" and any(pct(v) for v in (insets[0], insets[2])):
            f.add("relative %")
        if pos in ("absolute", "fixed"):
            f.add("absolute")
            if is_flex(p):
                f.add("absolute in flex")
            if insets[0] != "auto" and insets[2] != "auto":
                f.add("absolute insets")
        if any(pct(n.get(k)) for k in ("height", "min-height", "max-height")):
            f.add("% height")
        if n.get("box-sizing") == "border-box":
            f.add("border-box")
        if item and "auto" in n.get("margin"):
            f.add("auto margin item")
        if item and n.kids and any("margin" in k.style for k in n.kids):
            f.add("item child margins")
        if pct(n.get("margin")) or pct(n.get("padding")):
            f.add("% edge")
            if item or n.display.startswith("inline") or p.startswith("inline"):
                f.add("% edge in item")
        if is_grid(n.display):
            tracks = n.get("grid-template-columns") + " " + n.get("grid-template-rows")
            if "fr" in tracks or pct(tracks) or "minmax" in tracks:
                f.add("grid fr/%/minmax tracks")
            if any("span" in k.get("grid-column") + k.get("grid-row") or
                   re.search(r"\d", k.get("grid-column") + k.get("grid-row"))
                   for k in n.kids):
                f.add("grid placed items")
        if n.display in ("inline-flex", "inline-grid", "inline-block") or pos == "absolute":
            if any(pct(k.get("width")) or pct(k.get("min-width")) or pct(k.get("max-width")) or
                   pct(k.get("flex-basis")) or k.get("flex-basis", "auto") not in ("auto", "0px")
                   for k in walk(n)):
                f.add("intrinsic %")
        if is_flex(n.display) or is_grid(n.display):
            if any(k in n.style for k in ("max-height", "min-height")) or \
                    (n.get("box-sizing") == "border-box" and "height" in n.style):
                f.add("stretch limits")
            if "wrap" in n.get("flex-wrap") and "nowrap" not in n.get("flex-wrap"):
                f.add("flex wrap")
            if "align-content" in n.style:
                f.add("align-content")
        if is_flex(p) and any(k in n.style for k in ("flex-grow", "flex-shrink", "flex-basis")):
            f.add("flex factors")
        if n.display in ("table", "table-row") and not any(k.display == "table-cell"
                                                           for k in walk(n)):
            f.add("empty table")
        if n.display.startswith("table"):
            f.add("table")
        if n.display.startswith("inline"):
            f.add("inline baseline")
        if pct(n.get("width")) or pct(n.get("max-width")):
            f.add("% width")
        if item and n.display.startswith("table"):
            f.add("table item")
        if n.display in ("inline-block", "table-cell") and any("margin" in k.style
                                                              for k in n.kids):
            f.add("root child margins")
        if n.display == "table-cell" and ("min-height" in n.style or "max-height" in n.style):
            f.add("cell limits")
        if n.display == "table" and (pct(n.get("margin")) or pct(n.get("padding"))):
            f.add("table % edge")
        if n.get("box-sizing") == "border-box" and "padding" in n.style and \
                any(k in n.style for k in ("width", "min-width", "max-width", "height",
                                           "min-height", "max-height")):
            f.add("border-box below padding")
        if pos == "absolute" and (pct(n.get("margin")) or pct(n.get("padding")) or
                                  any(pct(n.get(k)) for k in ("min-width", "max-width",
                                                              "min-height", "max-height"))):
            f.add("absolute % edge")
        if n.parent is not root and "height" in n.parent.style and \
                ("max-height" in n.parent.style or "min-height" in n.parent.style) and \
                any(pct(n.get(k)) for k in ("height", "min-height", "max-height")):
            f.add("% of a limited height")
        if not (is_flex(n.display) or is_grid(n.display)) and \
                any(k in n.style for k in ("align-content", "justify-items")):
            f.add("block alignment")
        if not item and "justify-self" in n.style:
            f.add("block alignment")
        if is_flex(n.display) and "column" in n.get("flex-direction") and \
                "align-content" in n.style and n.get("flex-wrap", "nowrap") == "nowrap":
            f.add("single-line align-content")
        if is_grid(n.display) and n.get("align-content") in ("center", "end", "space-around",
                                                             "space-evenly"):
            f.add("grid align-content overflow")
        if is_flex(n.display) and any(k.get("margin").startswith("-") for k in n.kids):
            f.add("flex negative margins")
        if n.display == "table-cell" and any(pct(k.get("margin")) or pct(k.get("padding"))
                                            for k in [n] + n.kids):
            f.add("cell % edge")
    return f


# (group, rule) in order: a page goes to the first group whose features it has.
GROUPS = [
    ("not asked: block-level justify-self, justify-items, align-content", lambda f: "block alignment" in f),
    ("mended here: table-internal flex and grid items blockified", lambda f: "table item" in f),
    ("mended here: inline blocks and cells keep their children's margins", lambda f: "root child margins" in f),
    ("mended here: a cell's min-height and max-height left out", lambda f: "cell limits" in f),
    ("mended here: % margins and padding of auto-width tables", lambda f: "table % edge" in f),
    ("mended here: % margins, padding and limits of absolute boxes", lambda f: "absolute % edge" in f),
    ("mended here: % heights of a height held by its limits", lambda f: "% of a limited height" in f),
    ("fault 2: aspect-ratio", lambda f: "aspect-ratio" in f),
    ("fault 1: relative offsets of flex and grid items", lambda f: "relative item" in f),
    ("fault 12: absolute boxes", lambda f: "absolute" in f),
    ("fault 13: flex-wrap with one line", lambda f: "flex wrap" in f),
    ("fault 5: auto margins of grid and column-flex items", lambda f: "auto margin item" in f),
    ("fault 6: an item's last child's bottom margin", lambda f: "item child margins" in f),
    ("fault 7: % margins and padding in items and inline blocks", lambda f: "% edge in item" in f),
    ("fault 9: intrinsic widths counting percentages", lambda f: "intrinsic %" in f),
    ("fault 8: grid fr/% tracks in indefinite space", lambda f: "grid fr/%/minmax tracks" in f),
    ("fault 10: stretch and the container's limits", lambda f: "stretch limits" in f),
    ("fault 3: % heights and relative % offsets", lambda f: "% height" in f or "relative %" in f),
    ("fault 4: flex factors with border-box", lambda f: "flex factors" in f and "border-box" in f),
    ("fault 14: empty tables", lambda f: "empty table" in f),
    ("fault 14: spanning and placed grid items", lambda f: "grid placed items" in f),
    ("fault 14: inline baselines", lambda f: "inline baseline" in f),
    ("mended here: border-box sizes below the padding and borders", lambda f: "border-box below padding" in f),
    ("open: align-content of a single-line column flex container", lambda f: "single-line align-content" in f),
    ("open: grid align-content when the tracks overflow", lambda f: "grid align-content overflow" in f),
    ("open: negative margins of flex items", lambda f: "flex negative margins" in f),
    ("open: % margins and padding in table cells", lambda f: "cell % edge" in f),
    ("other", lambda f: True),
]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = {}
    for page in sorted(pathlib.Path(sys.argv[1]).glob("*.html")):
        f = features(parse(page.read_text()))
        group = next(name for name, rule in GROUPS if rule(f))
        out.setdefault(group, []).append(page.stem)
    for name, _ in GROUPS:
        pages = out.get(name, [])
        if not pages:
            continue
        print(f"{len(pages):4d}  {name}")
        if "--pages" in sys.argv:
            print("      " + " ".join(pages))
    print(f"{sum(len(v) for v in out.values()):4d}  pages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
