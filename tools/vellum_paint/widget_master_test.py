#!/usr/bin/env python3
"""`vellum-paint --master widget` draws a widget as the hosted renderer does.

    widget_master_test.py VELLUM_PAINT DEMO_PEER HELPER WIDGET.html WORK_DIR

The demo peer plays the widget through the real helper and writes its first frame as a picture;
vellum-paint paints the same markup with the hosted renderer's master sheet. The demo's platform
fonts have a normal line height of 1.2 em where the tool's box fonts have 1 em, so both draw a
copy of the widget whose every element has `line-height: 1.2`: what is left to differ is the
master sheet. The pictures must agree pixel for pixel, allowing one device pixel of position (the
two round fractional line positions apart); with the tool's default sheet (a browser's element
defaults: paragraph margins of 1 em, not the profile's 0.6 em) they must not.
"""

import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from png_reader import read_png  # noqa: E402


WHITE = (255, 255, 255)


def near_match(a, b):
    """The pixels of `a` with no pixel of the same colour within one pixel in `b`. Below its
    document a picture is the page's white, so two documents one pixel apart in height compare."""
    aw, ah, ap = a
    bw, bh, bp = b
    if aw != bw or abs(ah - bh) > 1:
        return ["sizes %dx%d and %dx%d" % (aw, ah, bw, bh)]

    def at(pixel, height, x, y):
        return pixel(x, y) if y < height else WHITE

    bad = []
    for y in range(max(ah, bh)):
        for x in range(aw):
            want = at(ap, ah, x, y)
            if not any(0 <= x + dx < bw and 0 <= y + dy and at(bp, bh, x + dx, y + dy) == want
                       for dy in (0, -1, 1) for dx in (0, -1, 1)):
                bad.append("(%d, %d)" % (x, y))
    return bad


def main(argv):
    vellum_paint, demo_peer, helper, widget, work = argv[1:]
    work = pathlib.Path(work)
    work.mkdir(parents=True, exist_ok=True)
    markup = pathlib.Path(widget).read_text()
    assert "</style>" in markup, "the widget has a style element"
    page = work / "widget.html"
    page.write_text(markup.replace("</style>", "  * { line-height: 1.2; }\n</style>", 1))
    frames = work / "frames"
    run = subprocess.run([demo_peer, "--frames", str(frames), helper, str(page)],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        return 1
    hosted = read_png(frames / "first.png")
    failures = []
    for master, should_match in (("widget", True), (None, False)):
        out = work / ("paint-%s.png" % (master or "default"))
        args = [vellum_paint, "--width", "400", "--scale", "2", "--png", str(out), str(page)]
        if master:
            args[1:1] = ["--master", master]
        subprocess.run(args, check=True, timeout=60)
        painted = read_png(out)
        bad = near_match(hosted, painted) + near_match(painted, hosted)
        if should_match and bad:
            failures.append("--master widget differs from the hosted frame at %d pixels: %s"
                            % (len(bad), ", ".join(bad[:8])))
        if not should_match and not bad:
            failures.append("the default sheet draws the hosted frame too: the test sees no sheet")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
