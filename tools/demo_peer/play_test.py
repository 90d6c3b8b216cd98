#!/usr/bin/env python3
"""Play scripts end to end: demo-peer --play against the built helper over the widgets of
testdata/demo/play, each frame the script takes checked against what the step must show, and
the transition, the keyframe animation and the canvas chart against headless Chromium's frames
(recorded once by tools/oracle/play_chromium.mjs).

Usage: play_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
"""

import os
import pathlib
import re
import subprocess
import sys
import unittest

import demo_test

PEER = HELPER = SOURCE = BUILD = None

TOLERANCE = demo_test.TOLERANCE
UNIFORM = demo_test.UNIFORM


def play_dir():
    return os.path.join(SOURCE, "testdata", "demo", "play")


def demo(widget, play=None, frames=None, extra=()):
    args = [PEER, "--timeout", "30", *extra]
    if frames is not None:
        os.makedirs(frames, exist_ok=True)
        args += ["--frames", frames]
    if play is not None:
        args += ["--play", play]
    args += [HELPER, widget]
    done = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def picture(path):
    sys.path.insert(0, os.path.join(SOURCE, "tools", "vellum_paint"))
    from png_reader import read_png
    return read_png(pathlib.Path(path))


def colour_at(path, x, y):
    """The colour of the frame at CSS pixel (x, y) (the frames are drawn at ratio 2)."""
    _, _, pixel = picture(path)
    return tuple(pixel(2 * x, 2 * y)[:3])


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) <= TOLERANCE


class Played(unittest.TestCase):
    """One widget played once: its frames under BUILD/demo-play/NAME."""

    def play(self, name, widget=None):
        frames = os.path.join(BUILD, "demo-play", name)
        widget = widget or os.path.join(play_dir(), name + ".html")
        status, out, err = demo(widget, os.path.join(play_dir(), name + ".play"), frames)
        self.assertEqual(status, 0, out + err)
        self.assertIn("and played the", out.splitlines()[-1])
        return lambda frame: os.path.join(frames, frame + ".png")

    def assert_colours(self, frame, rows):
        for x, y, want in rows:
            got = colour_at(frame, x, y)
            self.assertTrue(near(got, hex_colour(want)), "%s at (%d, %d): %s, not %s" %
                            (os.path.basename(frame), x, y, got, want))


class Input(Played):
    def test_a_tap_on_a_tab_opens_it(self):
        frame = self.play("tabs")
        blue, grey = "#2d6cdf", "#e8eaee"
        self.assert_colours(frame("before"), [(300, 5, grey), (100, 5, blue)])
        self.assert_colours(frame("second"), [(300, 5, blue), (100, 5, grey)])
        self.assert_colours(frame("first"), [(300, 5, grey), (100, 5, blue)])

    def test_hover_recolours_the_button_and_leaving_restores_it(self):
        frame = self.play("hover")
        for name, want in [("before", "#3a7bfd"), ("over", "#1f4fb8"), ("away", "#3a7bfd")]:
            self.assert_colours(frame(name), [(80, 20, want), (300, 80, "#f4f5f7")])

    def test_a_drag_moves_the_slider_thumb(self):
        frame = self.play("slider")
        thumb, track = "#3a7bfd", "#f4f5f7"
        # The thumb starts at the track's left end; the drag ends with its middle under x 290.
        self.assert_colours(frame("before"), [(30, 12, thumb), (290, 12, track)])
        self.assert_colours(frame("after"), [(30, 12, track), (290, 12, thumb)])

    def test_width_and_theme_reflow_and_recolour_the_counter(self):
        frame = self.play("counter", os.path.join(SOURCE, "testdata", "demo", "widget.html"))
        width, _, _ = picture(frame("narrow"))
        self.assertEqual(width, 640)
        light = colour_at(frame("narrow"), 300, 20)
        dark = colour_at(frame("dark"), 300, 20)
        self.assertTrue(near(light, hex_colour("#f4f5f7")), light)
        self.assertTrue(near(dark, hex_colour("#1c1d21")), dark)


def within_window(ours_path, oracle_paths):
    """(the samples compared, those outside the oracles' range): the points of a 5 px grid where
    our frame and every oracle frame are uniform within UNIFORM over a 3 x 3 neighbourhood; ours
    must lie within TOLERANCE of the range of the oracles' colours there, per channel."""
    w, h, ours = picture(ours_path)
    oracles = [picture(p) for p in oracle_paths]
    for ow, oh, _ in oracles:
        if (ow, oh) != (w, h):
            return 0, [("size", (w, h), (ow, oh))]

    def uniform(pixel, x, y):
        c = pixel(x, y)
        return all(max(abs(v - q) for v, q in zip(pixel(x + dx, y + dy)[:3], c[:3])) <= UNIFORM
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1))

    checked, bad = 0, []
    for y in range(2, h - 2, 5):
        for x in range(2, w - 2, 5):
            if not uniform(ours, x, y) or not all(uniform(o[2], x, y) for o in oracles):
                continue
            checked += 1
            c = ours(x, y)[:3]
            seen = [o[2](x, y)[:3] for o in oracles]
            for k in range(3):
                lo, hi = min(s[k] for s in seen), max(s[k] for s in seen)
                if not lo - TOLERANCE <= c[k] <= hi + TOLERANCE:
                    bad.append((x, y, c, seen))
                    break
    return checked, bad


# Chromium's frames at T and up to 48 ms before it (the demo's frame of T falls a few
# milliseconds behind the helper's animation clock: the tap reaches the widget's script first).
LAGS = (0, 16, 32, 48)


# A run whose taps and frames went out within PUNCTUAL ms of their times, each frame answered
# within a frame, is compared; the demo prints both for every step. A busier machine gets
# ATTEMPTS runs to give one.
PUNCTUAL = 8
ATTEMPTS = 5
STEP_LINE = re.compile(r"^demo-peer: .*:(\d+) at (\d+) ms(?:, (\d+) ms late)?$")
ANSWER_LINE = re.compile(r"^demo-peer: .*:(\d+) answered after (\d+) ms$")


def tardiness(out, script):
    """The lateness of the script's taps and frames and the round trips of its frames, by line,
    as the demo printed them; each must be within PUNCTUAL (a round trip within a frame)."""
    with open(script) as f:
        kinds = {i + 1: line.split()[0] for i, line in enumerate(f) if line.split() and line[0] != "#"}
    late = []
    for line in out.splitlines():
        m = STEP_LINE.match(line)
        if m and kinds.get(int(m.group(1))) in ("tap", "frame") and int(m.group(3) or 0) > PUNCTUAL:
            late.append("line %s %s ms late" % (m.group(1), m.group(3)))
        m = ANSWER_LINE.match(line)
        if m and int(m.group(2)) > 16:
            late.append("line %s answered after %s ms" % (m.group(1), m.group(2)))
    return late


class Animations(unittest.TestCase):
    def check_times(self, name, times, moving):
        """Each frame NAME-T against Chromium's window before T; `moving` is the point of the
        animated box, whose colour must also differ between the times."""
        frames = os.path.join(BUILD, "demo-play", name)
        script = os.path.join(play_dir(), name + ".play")
        tried = []
        for _ in range(ATTEMPTS):
            status, out, err = demo(os.path.join(play_dir(), name + ".html"), script, frames)
            self.assertEqual(status, 0, out + err)
            late = tardiness(out, script)
            if not late:
                break
            tried.append(", ".join(late))
        else:
            self.fail("no punctual run in %d: %s" % (ATTEMPTS, "; ".join(tried)))
        colours = []
        for t in times:
            oracles = [os.path.join(play_dir(), "%s-%d.chromium.png" % (name, t - lag))
                       for lag in LAGS if lag <= t]
            for path in oracles:
                self.assertTrue(os.path.exists(path), "missing Chromium frame " + path)
            ours = os.path.join(frames, "%s-%d.png" % (name, t))
            checked, bad = within_window(ours, oracles)
            self.assertGreater(checked, 1500, "%s at %d ms" % (name, t))
            self.assertEqual(bad[:5], [], "%s at %d ms: %d of %d samples differ" %
                             (name, t, len(bad), checked))
            colours.append(colour_at(ours, *moving))
        self.assertEqual(len(set(colours)), len(times), colours)

    def test_a_transition_agrees_with_chromium_at_0_250_and_500_ms(self):
        self.check_times("transition", (0, 250, 500), (100, 30))

    def test_a_keyframe_animation_agrees_with_chromium_at_three_times(self):
        self.check_times("keyframes", (250, 500, 1200), (100, 30))


class Canvas(unittest.TestCase):
    def test_the_first_frame_shows_the_canvas_chart_as_chromium_draws_it(self):
        frames = os.path.join(BUILD, "demo-play", "canvas")
        status, out, err = demo(os.path.join(play_dir(), "canvas.html"), frames=frames)
        self.assertEqual(status, 0, out + err)
        self.assertIn("CanvasRun", out)
        checked, bad = demo_test.compare_pictures(
            os.path.join(frames, "first.png"), os.path.join(play_dir(), "canvas.chromium.png"))
        self.assertGreater(checked, 8000)
        self.assertEqual(bad[:10], [], "%d of %d samples differ" % (len(bad), checked))
        # Each bar and the pie are where Chromium draws them (a placeholder would be grey).
        for x, y, want in [(100, 135, "#3a7bfd"), (165, 135, "#2bb673"), (230, 135, "#f5a623"),
                           (295, 135, "#d0021b"), (315, 65, "#7b4bd0")]:
            got = colour_at(os.path.join(frames, "first.png"), x, y)
            self.assertTrue(near(got, hex_colour(want)), "(%d, %d): %s, not %s" % (x, y, got, want))


class Scripts(unittest.TestCase):
    def test_a_faulty_script_is_refused_before_the_helper_starts(self):
        bad = os.path.join(BUILD, "demo-play", "faulty.play")
        os.makedirs(os.path.dirname(bad), exist_ok=True)
        with open(bad, "w") as f:
            f.write("# a faulty script\nwait 16\ntap 10 ten\n")
        status, out, err = demo(os.path.join(play_dir(), "tabs.html"), bad)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, bad + ':3:8: error: "ten" is no number\n')

    def test_an_unreadable_script_and_a_plain_stream_are_refused(self):
        missing = os.path.join(BUILD, "demo-play", "missing.play")
        status, out, err = demo(os.path.join(play_dir(), "tabs.html"), missing)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, "demo-peer: cannot read %s: No such file or directory\n" % missing)
        status, _, err = demo(os.path.join(play_dir(), "tabs.html"),
                              os.path.join(play_dir(), "tabs.play"), extra=["--plain"])
        self.assertEqual(status, 2, err)


def main():
    global PEER, HELPER, SOURCE, BUILD
    args = sys.argv[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    demo_test.SOURCE = SOURCE
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
