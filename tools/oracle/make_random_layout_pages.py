#!/usr/bin/env python3
"""Writes seeded random text-free layout pages: each page is a random tree of 2 to 39 divs and
nothing else (no text, no white space between tags, so fonts play no part beyond the line
strut), every div with its box properties written out in full. The page is a pure function of
its seed, so a page set is kept as its seed range and the pages can be written again at will.

What a div may be and hold: block, flex and inline-flex (every direction and wrap, gaps,
justify-content, align-items, align-content), grid and inline-grid (px, fr, %, auto and minmax
tracks, explicit and implicit rows, auto-flow, line and span placement, item alignment),
inline-block (vertical-align), tables built of table, table-row and table-cell divs; on every
div box-sizing, px/%/auto widths and heights with px/% min and max sizes, padding, borders,
px/%/auto/negative margins, position static/relative/absolute with px/%/auto insets,
aspect-ratio and overflow; flex factors, basis, order and align-self on flex items.

    make_random_layout_pages.py OUT_DIR FIRST_SEED COUNT

writes OUT_DIR/rSEED.html for SEED = FIRST_SEED .. FIRST_SEED + COUNT - 1 (the boxes are
recorded by `generate.mjs --set=NAME --widths=800`)."""
import pathlib
import random
import sys

PAGE = ("<!DOCTYPE html>\n<html><head><title>{name}</title></head>"
        "<body>{body}</body></html>\n")


class Draw:
    """The value draws of one page, from the page's own random stream."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def pick(self, *weighted):
        """One of (weight, value) pairs; a callable value is called."""
        total = sum(w for w, _ in weighted)
        at = self.r.uniform(0, total)
        for w, v in weighted:
            at -= w
            if at <= 0:
                return v() if callable(v) else v
        v = weighted[-1][1]
        return v() if callable(v) else v

    def chance(self, p):
        return self.r.random() < p

    def num(self, lo, hi):
        """A whole number, now and then with a half or a fraction, as authors write them."""
        n = self.r.randint(lo, hi)
        return self.pick((8, n), (1, n + 0.5), (1, round(n + self.r.random(), 2)))

    def px(self, lo, hi):
        return f"{self.num(lo, hi):g}px"

    def pct(self, lo, hi):
        return f"{self.pick((3, lambda: self.r.randint(lo, hi) // 5 * 5), (1, lambda: self.num(lo, hi))):g}%"

    # Sizes.
    def width(self, leaf):
        return self.pick((2 if leaf else 4, "auto"), (4, lambda: self.px(0, 400)),
                         (3, lambda: self.pct(0, 100)))

    def height(self, leaf):
        return self.pick((2 if leaf else 5, "auto"), (4, lambda: self.px(0, 200)),
                         (2, lambda: self.pct(0, 100)))

    def min_size(self, big):
        return self.pick((10, "auto"), (1, "0px"), (2, lambda: self.px(0, big)),
                         (1, lambda: self.pct(0, 100)))

    def max_size(self, big):
        return self.pick((10, "none"), (3, lambda: self.px(0, big)), (1, lambda: self.pct(0, 100)))

    # Box edges.
    def margin(self):
        return self.pick((14, "0px"), (6, lambda: self.px(0, 30)), (2, lambda: self.pct(0, 20)),
                         (2, "auto"), (2, lambda: "-" + self.px(1, 40)))

    def padding(self):
        return self.pick((10, "0px"), (6, lambda: self.px(0, 20)), (1, lambda: self.pct(0, 10)))

    def border(self):
        return self.pick((10, "0px"), (6, lambda: f"{self.r.randint(1, 10)}px"))

    def sides(self, one):
        """Four sides: the same on all, or each drawn on its own."""
        if self.chance(0.4):
            return one()
        return " ".join(one() for _ in range(4))

    def inset(self):
        return self.pick((5, "auto"), (4, lambda: self.px(-30, 120)), (2, lambda: self.pct(-10, 60)))

    # Flex.
    def justify(self):
        return self.r.choice(["normal", "flex-start", "flex-end", "center", "space-between",
                              "space-around", "space-evenly", "start", "end"])

    def align_items(self):
        return self.r.choice(["normal", "stretch", "flex-start", "flex-end", "center",
                              "baseline", "start", "end"])

    def align_content(self):
        return self.r.choice(["normal", "stretch", "flex-start", "flex-end", "center",
                              "space-between", "space-around", "space-evenly"])

    def gap(self):
        return self.pick((5, "0px"), (4, lambda: self.px(1, 20)), (1, lambda: self.pct(1, 10)))

    # Grid.
    def track(self):
        fr = lambda: f"{self.pick((4, lambda: self.r.randint(1, 3)), (1, 0.5)):g}fr"
        return self.pick(
            (4, lambda: self.px(10, 150)), (4, fr), (2, lambda: self.pct(5, 50)), (3, "auto"),
            (2, lambda: f"minmax({self.px(0, 100)}, {fr()})"), (1, "minmax(0px, 1fr)"),
            (1, lambda: f"minmax({self.px(0, 60)}, {self.px(60, 160)})"),
            (1, lambda: f"minmax(auto, {self.px(20, 160)})"))

    def tracks(self, most, none_weight):
        n = self.pick((none_weight, 0), (10, lambda: self.r.randint(1, most)))
        if n == 0:
            return "none"
        if n > 1 and self.chance(0.15):
            return f"repeat({n}, {self.track()})"
        return " ".join(self.track() for _ in range(n))

    def line(self):
        return self.pick((5, "auto"), (2, lambda: f"span {self.r.randint(1, 3)}"),
                         (3, lambda: str(self.r.choice([1, 2, 3, 4, -1, -2]))),
                         (2, lambda: f"{self.r.randint(1, 3)} / {self.pick((1, lambda: str(self.r.randint(2, 5))), (1, lambda: f'span {self.r.randint(1, 2)}'))}"))

    def self_align(self, flex):
        values = (["auto", "stretch", "flex-start", "flex-end", "center", "baseline", "start", "end"]
                  if flex else ["auto", "normal", "stretch", "start", "end", "center", "baseline"])
        return self.pick((5, "auto"), (5, lambda: self.r.choice(values)))


def node_display(d, has_children, parent_display):
    if parent_display == "table":
        return d.pick((7, "table-row"), (3, "table-cell"))
    if parent_display == "table-row":
        return "table-cell"
    if has_children:
        return d.pick((5, "block"), (4, "flex"), (1, "inline-flex"), (4, "grid"),
                      (1, "inline-grid"), (2, "inline-block"), (1.5, "table"), (0.5, "table-cell"))
    return d.pick((9, "block"), (5, "inline-block"), (1.5, "flex"), (1.5, "grid"),
                  (0.5, "inline-flex"), (0.5, "inline-grid"), (0.7, "table"), (0.3, "table-cell"))


def box_style(d, display, leaf, parent_display):
    """The properties every div sets, in the order an author writes them."""
    s = [("display", display), ("box-sizing", d.pick((1, "content-box"), (1, "border-box")))]
    if display not in ("table-row",):
        s += [("width", d.width(leaf)), ("height", d.height(leaf)),
              ("min-width", d.min_size(300)), ("max-width", d.max_size(400)),
              ("min-height", d.min_size(150)), ("max-height", d.max_size(250))]
    else:
        s += [("height", d.pick((3, "auto"), (1, lambda: d.px(0, 80))))]
    if display not in ("table-row", "table-cell"):
        s += [("margin", d.sides(d.margin))]
    if display != "table-row":
        s += [("padding", d.sides(d.padding))]
    s += [("border-style", "solid"), ("border-width", d.sides(d.border))]
    if display not in ("table-row", "table-cell"):
        position = d.pick((20, "static"), (4, "relative"), (2, "absolute"))
        s += [("position", position)]
        if position != "static":
            s += [(side, d.inset()) for side in ("top", "right", "bottom", "left")]
        s += [("aspect-ratio", d.pick((12, "auto"), (2, lambda: d.r.choice(
            ["1 / 1", "2 / 1", "1 / 2", "16 / 9", "3 / 4", "1.5", "4 / 3"]))))]
    s += [("overflow", d.pick((16, "visible"), (3, "hidden"), (3, "auto"), (1, "scroll"), (1, "clip")))]
    if display in ("inline-block", "inline-flex", "inline-grid"):
        s += [("vertical-align", d.pick((5, "baseline"), (1, "top"), (1, "middle"), (1, "bottom")))]
    return s


def container_style(d, display):
    if display in ("flex", "inline-flex"):
        return [("flex-direction", d.r.choice(["row", "row-reverse", "column", "column-reverse"])),
                ("flex-wrap", d.r.choice(["nowrap", "wrap", "wrap-reverse"])),
                ("justify-content", d.justify()), ("align-items", d.align_items()),
                ("align-content", d.align_content()),
                ("row-gap", d.gap()), ("column-gap", d.gap())]
    if display in ("grid", "inline-grid"):
        return [("grid-template-columns", d.tracks(4, 2)), ("grid-template-rows", d.tracks(3, 6)),
                ("grid-auto-rows", d.pick((6, "auto"), (2, lambda: d.px(10, 80)),
                                          (1, lambda: f"minmax({d.px(0, 40)}, auto)"), (1, "1fr"))),
                ("grid-auto-columns", d.pick((7, "auto"), (2, lambda: d.px(10, 120)), (1, "1fr"))),
                ("grid-auto-flow", d.pick((6, "row"), (2, "column"), (1, "row dense"), (1, "column dense"))),
                ("justify-items", d.r.choice(["normal", "stretch", "start", "end", "center"])),
                ("align-items", d.r.choice(["normal", "stretch", "start", "end", "center", "baseline"])),
                ("justify-content", d.r.choice(["normal", "start", "end", "center", "space-between",
                                                "space-around", "space-evenly", "stretch"])),
                ("align-content", d.r.choice(["normal", "start", "end", "center", "space-between",
                                              "space-around", "space-evenly", "stretch"])),
                ("row-gap", d.gap()), ("column-gap", d.gap())]
    if display == "table":
        return [("border-collapse", "separate"),
                ("border-spacing", d.pick((2, "0px"), (3, lambda: d.px(0, 10)),
                                          (1, lambda: f"{d.px(0, 10)} {d.px(0, 10)}"))),
                ("table-layout", d.pick((4, "auto"), (1, "fixed")))]
    if display == "table-cell":
        return [("vertical-align", d.r.choice(["baseline", "top", "middle", "bottom"]))]
    return []


def item_style(d, parent_display):
    if parent_display in ("flex", "inline-flex"):
        return [("flex-grow", d.pick((5, "0"), (3, "1"), (2, lambda: f"{d.r.choice([0.5, 2, 3]):g}"))),
                ("flex-shrink", d.pick((5, "1"), (3, "0"), (2, lambda: f"{d.r.choice([0.5, 2, 3]):g}"))),
                ("flex-basis", d.pick((7, "auto"), (3, lambda: d.px(0, 200)), (2, lambda: d.pct(0, 100)),
                                      (1, "0px"))),
                ("align-self", d.self_align(True)),
                ("order", d.pick((8, "0"), (2, lambda: str(d.r.randint(-1, 3)))))]
    if parent_display in ("grid", "inline-grid"):
        return [("grid-column", d.line()), ("grid-row", d.line()),
                ("justify-self", d.self_align(False)), ("align-self", d.self_align(False))]
    return []


def make_tree(d, count):
    """Parents of divs 1 .. count - 1 (div 0 is the first under the body; -1 is the body)."""
    parents = [-1]
    for i in range(1, count):
        parents.append(d.pick((1, -1), (12, lambda: d.r.randrange(i))))
    return parents


def page(seed):
    d = Draw(seed)
    count = d.r.randint(2, 39)
    parents = make_tree(d, count)
    children = {i: [] for i in range(-1, count)}
    for i, p in enumerate(parents):
        children[p].append(i)
    displays = {-1: "block"}

    def write(i):
        parent_display = displays[parents[i]]
        display = node_display(d, bool(children[i]), parent_display)
        displays[i] = display
        style = (box_style(d, display, not children[i], parent_display) +
                 container_style(d, display) + item_style(d, parent_display))
        css = "; ".join(f"{k}: {v}" for k, v in style)
        inner = "".join(write(c) for c in children[i])
        return f'<div style="{css}">{inner}</div>'

    return PAGE.format(name=f"r{seed}", body="".join(write(c) for c in children[-1]))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    first, count = int(sys.argv[2]), int(sys.argv[3])
    for seed in range(first, first + count):
        (out / f"r{seed:05d}.html").write_text(page(seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
