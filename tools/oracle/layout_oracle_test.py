#!/usr/bin/env python3
"""Compares `vellum-dump --rects 800 --master testdata/layout/master.css PAGE` with the browser's
boxes recorded in testdata/layout/PAGE.chromium.json (tools/oracle/generate.mjs). Block geometry
must agree within 1/64 px; elements the browser lays out inline agree within 1/64 px
horizontally and 1 px vertically. Every deviation must be listed in the expectations file as
"PAGE#INDEX # reason"; a listed entry that agrees fails too, so the list stays exact.

    layout_oracle_test.py VELLUM_DUMP testdata/layout EXPECTATIONS [POINTS_EXPECTATIONS] [--list]

With POINTS_EXPECTATIONS the hit test is compared too: `vellum-dump --points 800 PAGE` against
document.elementFromPoint on the same grid (PAGE.points.json), each point's element by its
document-order index. The browser answers the root element on the canvas outside every box,
where our hit test finds nothing; there its answer counts as none. A deviating point must be
listed as "PAGE@X,Y # reason", or a whole page as "PAGE@* # reason".

With --list every deviation is printed as an expectations line (reason "TODO").

A page set recorded with `generate.mjs --defaults` holds the boxes at several widths
({"800": rows, "375": rows}); its pages are laid out with the sheet given by --master=PATH and
at each of those widths, and its entries are "PAGE:WIDTH#INDEX # reason". --min-pages=N sets how
many pages the set must have (50 by default). --share prints, per page name prefix (the text
before the first "-") and width, how many element boxes agree.

A random page set (make_random_layout_pages.py) is judged by whole pages: with --by-page the
expectations file lists each page that differs anywhere as "PAGE:WIDTH # reason", and the run
ends with the line "N of M pages match in full (P%), E of F elements". --tolerance=PX compares
every box, block or inline, within PX on both axes instead of the bounds above. --figure prints
that line alone and passes whatever the pages give (for a held-out set, run as a figure only);
with --list the differing pages are printed as expectation lines, each with its first differing
box as its reason, and the summary line after them as a comment."""
import json
import pathlib
import subprocess
import sys

BLOCK = 1 / 64
INLINE_VERTICAL = 1.0


def read_entries(path, split_key, form):
    """The "KEY # reason" lines of an expectations file; `split_key` takes a line apart into
    (key, reason) or None, and `form` names the line's form for the error."""
    out = {}
    for n, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        entry = split_key(line)
        if not entry or not entry[1]:
            raise SystemExit(f"{path}:{n}: an entry needs {form}")
        out[entry[0]] = entry[1]
    return out


def read_expectations(path):
    def split(line):
        key, sep, reason = line.partition("#")
        # The entry's key is PAGE#INDEX: the first "#" separates the index, the next the reason.
        index, sep2, reason = reason.partition("#")
        if not sep or not sep2:
            return None
        return f"{key.strip()}#{index.strip()}", reason.strip()
    return read_entries(path, split, "PAGE#INDEX # reason")


def read_point_expectations(path):
    def split(line):
        key, sep, reason = line.partition("#")
        return (key.strip(), reason.strip()) if sep and "@" in key else None
    return read_entries(path, split, "PAGE@X,Y # reason or PAGE@* # reason")


def point_deviations(tool, master, page, oracle_boxes):
    """The points where our hit test and elementFromPoint name different elements."""
    theirs = json.loads(page.with_suffix(".points.json").read_text())
    out = subprocess.run([tool, "--points", "800", "--master", str(master), str(page)],
                         check=True, capture_output=True, text=True).stdout.splitlines()
    if len(out) != len(theirs):
        return {f"{page.name}@*": f"{len(out)} points, the browser has {len(theirs)}"}
    root = oracle_boxes[0] if oracle_boxes and oracle_boxes[0][1] != "none" else None
    found = {}
    for line, want in zip(out, theirs):
        x, y, mine = line.split()
        fx, fy = float(x), float(y)
        if want == 0 and root and not (root[2] <= fx < root[2] + root[4] and
                                       root[3] <= fy < root[3] + root[5]):
            want = -1
        got = -1 if mine == "none" else int(mine)
        if got != want:
            name = lambda i: "none" if i < 0 else f"{i} {oracle_boxes[i][0]}"
            found[f"{page.name}@{x},{y}"] = f"ours {name(got)}, the browser's {name(want)}"
    return found


def box_deviations(tool, master, page, width, oracle, prefix, share, tolerance=None):
    """The elements whose boxes at `width` differ from the browser's `oracle` rows, keyed
    "PREFIX#INDEX"; `share` counts [agreeing, all] boxes. A `tolerance` bounds every side of
    every box alike."""
    out = subprocess.run([tool, "--rects", str(width), "--master", str(master), str(page)],
                         check=True, capture_output=True, text=True).stdout.splitlines()
    ours = [line.split() for line in out]
    if len(ours) != len(oracle):
        share[1] += len(oracle)
        return {f"{prefix}#all": f"{len(ours)} elements, the browser has {len(oracle)}"}
    found = {}
    for i, (mine, theirs) in enumerate(zip(ours, oracle)):
        key = f"{prefix}#{i}"
        share[1] += 1
        if theirs[1] == "none" or mine[2] == "none":
            if (theirs[1] == "none") != (mine[2] == "none"):
                found[key] = f"{mine[1]}: box {'missing' if mine[2] == 'none' else 'extra'}"
            else:
                share[0] += 1
            continue
        x, y, w, h = (float(v) for v in mine[2:6])
        bx, by, bw, bh = theirs[2:6]
        vertical = INLINE_VERTICAL if theirs[1].startswith("inline") else BLOCK
        across = BLOCK
        if tolerance is not None:
            across = vertical = tolerance
        if (abs(x - bx) > across or abs(w - bw) > across or abs(y - by) > vertical or
                abs(h - bh) > vertical):
            found[key] = (f"{mine[1]} ({theirs[1]}): ours {x:g} {y:g} {w:g} {h:g}, "
                          f"the browser's {bx:g} {by:g} {bw:g} {bh:g}")
        else:
            share[0] += 1
    return found


def read_page_expectations(path):
    def split(line):
        key, sep, reason = line.partition("#")
        return (key.strip(), reason.strip()) if sep else None
    return read_entries(path, split, "PAGE:WIDTH # reason")


def first_line(found):
    """A page's deviations in one line: how many boxes differ and the first of them."""
    key, what = next(iter(found.items()))
    return f"{len(found)} of its boxes differ, first #{key.rpartition('#')[2]} {what}"


def judge_pages(tool, pages, found, master, options, expect):
    """The random page sets: every page agrees in full within the tolerance or is listed."""
    tolerance = float(options.get("tolerance") or 0.5)
    share = [0, 0]
    deviations = {}
    whole = 0
    for page in found:
        oracle = json.loads(page.with_suffix(".chromium.json").read_text())
        for width, rows in oracle.items():
            prefix = f"{page.name}:{width}"
            boxes = box_deviations(tool, master, page, width, rows, prefix, share, tolerance)
            if boxes:
                deviations[prefix] = first_line(boxes)
            else:
                whole += 1
    count = whole + len(deviations)
    summary = (f"{whole} of {count} pages match in full ({100 * whole / max(count, 1):.1f}%), "
               f"{share[0]} of {share[1]} elements")
    if "list" in options:
        print("// Pages of this set with a box more than the tolerance away from the browser's, each")
        print("// with its first differing box; written by layout_oracle_test.py --by-page --list.")
        for key, what in deviations.items():
            print(f"{key} # {what}")
        print(f"// {summary}")
        return 0
    failed = 0
    if expect is not None and "figure" not in options:
        expected = read_page_expectations(expect)
        for key, what in deviations.items():
            if key not in expected:
                print(f"unexpected: {key}: {what}")
                failed += 1
        for key in expected:
            if key not in deviations:
                print(f"listed but agrees now: {key}")
                failed += 1
    print(summary)
    return 1 if failed else 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    options = dict(a[2:].partition("=")[::2] for a in sys.argv[1:] if a.startswith("--"))
    tool, pages = args[0], pathlib.Path(args[1])
    expect = pathlib.Path(args[2]) if len(args) > 2 else None
    if "by-page" in options or "figure" in options:
        found = sorted(pages.glob("*.html"))
        min_pages = int(options.get("min-pages") or 50)
        if len(found) < min_pages:
            print(f"missing pages in {pages}: found {len(found)}, want at least {min_pages}")
            return 1
        master = pathlib.Path(options["master"]) if options.get("master") else pages / "master.css"
        return judge_pages(tool, pages, found, master, options, expect)
    points_expect = pathlib.Path(args[3]) if len(args) > 3 else None
    listing = "list" in options
    expected = read_expectations(expect)
    if points_expect:
        expected.update(read_point_expectations(points_expect))
    found = sorted(pages.glob("*.html"))
    min_pages = int(options.get("min-pages") or 50)
    if len(found) < min_pages:
        print(f"missing pages in {pages}: found {len(found)}, want at least {min_pages}")
        return 1
    master = pathlib.Path(options["master"]) if options.get("master") else pages / "master.css"
    deviations = {}
    shares = {}
    for page in found:
        oracle = json.loads(page.with_suffix(".chromium.json").read_text())
        if points_expect:
            found_points = point_deviations(tool, master, page, oracle)
            if any(k.startswith(f"{page.name}@") and k.endswith("@*") for k in expected) and found_points:
                found_points = {f"{page.name}@*": f"{len(found_points)} points differ"}
            deviations.update(found_points)
        by_width = oracle if isinstance(oracle, dict) else {"800": oracle}
        for width, rows in by_width.items():
            prefix = f"{page.name}:{width}" if isinstance(oracle, dict) else page.name
            share = shares.setdefault((page.name.partition("-")[0], width), [0, 0])
            deviations.update(box_deviations(tool, master, page, width, rows, prefix, share))
    if "share" in options:
        total = [0, 0]
        for (group, width), (good, of) in sorted(shares.items()):
            print(f"{group} {width}: {good}/{of} ({100 * good / max(of, 1):.1f}%)")
            total[0] += good
            total[1] += of
        print(f"all: {total[0]}/{total[1]} ({100 * total[0] / max(total[1], 1):.1f}%)")
    if listing:
        for key, what in deviations.items():
            print(f"{key} # TODO {what}")
        return 0
    failed = 0
    for key, what in deviations.items():
        if key not in expected:
            print(f"unexpected: {key}: {what}")
            failed += 1
    for key in expected:
        if key not in deviations:
            print(f"listed but agrees now: {key}")
            failed += 1
    print(f"{len(found)} pages, {len(deviations)} deviations listed with reasons")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
