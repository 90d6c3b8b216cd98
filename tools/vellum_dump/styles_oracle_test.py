#!/usr/bin/env python3
"""Compares the computed styles `vellum-dump PAGE --styles --master master.css` prints for every
page of testdata/pages with the browser's, recorded once in PAGE.styles.chromium.json by
tools/gen/styles_oracle_pages/generate.mjs. Lengths agree within 0.01 px, keywords and colours
exactly. Tag elements are matched in document order, generated boxes by their element and side.

A difference passes only when the expectations file lists it with its reason:
    PAGE ROWS PROPERTY: reason
where ROWS is a row number of the page's oracle file, `<tag>` (every row of that tag, `::before`
and `::after` for generated boxes) or `*`. An entry that matches no difference fails the run, so
the file lists exactly the deviations there are.

Usage: styles_oracle_test.py VELLUM_DUMP PAGES_DIR EXPECTATIONS"""
import json
import pathlib
import re
import subprocess
import sys

PROPERTIES = ["display", "position", "float", "color", "font-size",
              "margin-top", "margin-right", "margin-bottom", "margin-left",
              "padding-top", "padding-right", "padding-bottom", "padding-left"]
SIDES = ["top", "right", "bottom", "left"]
TOLERANCE_PX = 0.01

ELEMENT = re.compile(r"^(\d+) (generated (before|after)|[a-z ]+?) <([^>]*)>")
PARENT = re.compile(r" parent=(\d+)$")


def our_boxes(tool, page, master):
    """The page's boxes as printed by vellum-dump: tag elements in element order and generated
    boxes keyed by (parent, side), each with its property values as texts."""
    out = subprocess.run([tool, str(page), "--styles", "--master", str(master)],
                         check=True, capture_output=True, text=True).stdout.splitlines()
    elements, generated, made = [], {}, set()
    for i, line in enumerate(out):
        m = ELEMENT.match(line)
        if not m:
            continue
        parent = PARENT.search(line)
        if m.group(3) or (parent and int(parent.group(1)) in made):
            # Generated boxes and what they hold (an image of `content: url()`) are not document
            # elements; only the boxes themselves are compared.
            made.add(int(m.group(1)))
            if not m.group(3):
                continue
        if i + 1 >= len(out) or not out[i + 1].startswith("  display:"):
            # An element vellum keeps unstyled (style sheets, scripts): matched, not compared.
            if not m.group(3):
                elements.append((int(m.group(1)), m.group(4), None))
            continue
        fields = dict(part.split(": ", 1) for part in out[i + 1].strip().split("; "))
        values = {p: fields[p] for p in ["display", "position", "float", "color", "font-size"]}
        for box in ["margin", "padding"]:
            for side, v in zip(SIDES, fields[box].split(" ")):
                values[f"{box}-{side}"] = v
        if m.group(3):
            if parent is None:  # unlinked: its content became `none` after it was made
                continue
            generated[(int(parent.group(1)), "::" + m.group(3))] = values
        else:
            elements.append((int(m.group(1)), m.group(4), values))
    return elements, generated


def length(text):
    """(number, unit) of a length text of either side, or None for a keyword."""
    m = re.fullmatch(r"(-?[0-9.]+(?:e[-+]?[0-9]+)?)(?:\{([a-z%]+)\}|([a-z%]+))", text)
    if not m:
        return None
    return float(m.group(1)), m.group(2) or m.group(3)


def browser_color(text):
    m = re.fullmatch(r"rgba?\((\d+), (\d+), (\d+)(?:, ([0-9.]+))?\)", text)
    if not m:
        return text
    alpha = round(float(m.group(4)) * 255) if m.group(4) is not None else 255
    return "%02X%02X%02X%02X" % (int(m.group(1)), int(m.group(2)), int(m.group(3)), alpha)


def agree(prop, ours, theirs):
    if prop == "color":
        return ours.upper() == browser_color(theirs)
    a, b = length(ours), length(theirs)
    if a is not None and b is not None:
        return a[1] == b[1] and abs(a[0] - b[0]) <= TOLERANCE_PX
    return ours == theirs


def read_expectations(path):
    entries = []
    for n, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, reason = line.partition(":")
        parts = key.split()
        if not sep or not reason.strip() or len(parts) != 3:
            sys.exit(f"{path}:{n}:1: error: expected 'PAGE ROWS PROPERTY: reason'")
        entries.append({"page": parts[0], "rows": parts[1], "property": parts[2], "line": n,
                        "used": False})
    return entries


def listed(entries, page, row, tag, prop):
    for e in entries:
        if e["page"] == page and e["property"] == prop and e["rows"] in ("*", str(row), f"<{tag}>"):
            e["used"] = True
            return True
    return False


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    tool, pages, expectations = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    oracles = sorted(pages.glob("*.html.styles.chromium.json"))
    if len(oracles) < 6:
        print(f"missing oracle files in {pages}: found {len(oracles)}")
        return 1
    entries = read_expectations(expectations)
    failures, compared, deviations = [], 0, 0
    for oracle in oracles:
        name = oracle.name[: -len(".styles.chromium.json")]
        doc = json.loads(oracle.read_text())
        columns, styles = doc["columns"], doc["styles"]
        elements, generated = our_boxes(tool, pages / name, pages / "master.css")
        tags = [t for t, _ in doc["rows"] if not t.startswith("::")]
        if [t for _, t, _ in elements] != tags:
            failures.append(f"{name}: the tag elements differ from the browser's document order")
            continue
        owner = -1
        for row, (tag, style) in enumerate(doc["rows"]):
            if tag.startswith("::"):
                ours = generated.pop((elements[owner][0], tag), None)
            else:
                owner += 1
                ours = elements[owner][2]
            if ours is None and not tag.startswith("::"):
                continue
            if ours is None:
                failures.append(f"{name} {row} {tag}: the browser makes this box, vellum does not")
                continue
            for prop, theirs in zip(columns, styles[style]):
                compared += 1
                if agree(prop, ours[prop], theirs):
                    continue
                if listed(entries, name, row, tag, prop):
                    deviations += 1
                    continue
                failures.append(f"{name} {row} <{tag}> {prop}: vellum {ours[prop]}, browser {theirs}")
        for (parent, side) in generated:
            failures.append(f"{name}: vellum makes a {side} box of element {parent}, the browser none")
    for e in entries:
        if not e["used"]:
            failures.append(f"{expectations}:{e['line']}:1: error: listed but no such difference")
    for f in failures:
        print(f)
    print(f"{compared} values compared, {deviations} listed deviations, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
