#!/usr/bin/env python3
"""Play scripts end to end: demo-peer --play against the built helper over the widgets of
testdata/demo/play, each frame the script takes checked against what the step must show, and
the transition, the keyframe animation and the canvas chart against headless Chromium's frames
(recorded once by tools/oracle/play_chromium.mjs).

Usage: play_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
"""

import json
import math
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
    args = [PEER, "--timeout", "120", *extra]
    if frames is not None:
        os.makedirs(frames, exist_ok=True)
        args += ["--frames", frames]
    if play is not None:
        args += ["--play", play]
    args += [HELPER, widget]
    done = subprocess.run(args, capture_output=True, text=True, timeout=240)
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


# The most by which a printed figure (whole milliseconds) misses the time it stands for.
GRAIN = 1
# The demo's frame period, ms.
FRAME = 16
STEP_LINE = re.compile(r"^demo-peer: .*:(\d+) at (\d+) ms(?:, (\d+) ms late)?$")
ANSWER_LINE = re.compile(r"^demo-peer: .*:(\d+) answered after (\d+) ms$")
TAKEN_LINE = re.compile(r"^demo-peer: .*:(\d+) taken by the frame answered (\d+) ms after it$")


def step_times(out):
    """By script line, as demo-peer printed them: the step's time on the script's clock, how late
    it ran, and for a frame how long after that its answer came (for an input, how long after it
    the answer of the first frame after it came)."""
    steps = {}
    for line in out.splitlines():
        m = STEP_LINE.match(line)
        if m:
            steps[int(m.group(1))] = {"at": int(m.group(2)), "late": int(m.group(3) or 0)}
        m = ANSWER_LINE.match(line) or TAKEN_LINE.match(line)
        if m:
            steps[int(m.group(1))]["after"] = int(m.group(2))
    return steps


def animation_window(tap, frame):
    """The times (ms, from the animation's start) that a frame may show, from the printed figures
    of the tap that starts the animation and of the frame step. The animation starts between the
    tap's sending and a frame after the answer of the first frame after it (the helper takes the
    tap at that frame's tick, and the widget's change starts the animation at the latest with the
    style of the next frame); the frame shows its helper's clock between the request's sending
    and its answer. Each figure is whole milliseconds, within GRAIN of what it stands for."""
    tap_sent = tap["at"] + tap["late"]
    frame_sent = frame["at"] + frame["late"]
    return (frame_sent - (tap_sent + tap["after"] + FRAME) - 3 * GRAIN,
            frame_sent + frame["after"] - tap_sent + 3 * GRAIN)


class Animation:
    """Chromium's frames of an animated widget (tools/oracle/play_chromium.mjs): its box's colour
    every `step` ms from its start (past the last, the animation is over), before the click, and
    the rest of the frame, which does not move."""

    def __init__(self, name):
        with open(os.path.join(play_dir(), name + ".chromium.json")) as f:
            data = json.load(f)
        self.box = data["box"]
        self.before = tuple(data["before"])
        self.step = data["step"]
        self.colours = [tuple(c) for c in data["colours"]]
        self.still = picture(os.path.join(play_dir(), name + ".chromium.png"))

    def colours_within(self, lo, hi):
        """The box's colours over [lo, hi] ms: the recorded frames that bracket it (the colours
        move linearly between them), and the colour before the start when the window reaches
        back past it."""
        first = max(0, min(len(self.colours) - 1, math.floor(lo / self.step)))
        last = max(0, min(len(self.colours) - 1, math.ceil(hi / self.step)))
        seen = self.colours[first:last + 1]
        return seen + [self.before] if lo < 0 else seen

    def end(self):
        """The time from which the box keeps its colour."""
        last = len(self.colours) - 1
        while last > 0 and self.colours[last - 1] == self.colours[-1]:
            last -= 1
        return last * self.step

    def compare(self, ours_path, lo, hi):
        """(the samples compared, those outside Chromium's range): the points of a 5 px grid where
        our frame and Chromium's frame are uniform within UNIFORM over a 3 x 3 neighbourhood; in
        the box ours must lie within TOLERANCE of the range of the box's colours over the window,
        per channel, and elsewhere within TOLERANCE of Chromium's frame."""
        w, h, ours = picture(ours_path)
        sw, sh, still = self.still
        if (sw, sh) != (w, h):
            return 0, [("size", (w, h), (sw, sh))]
        seen = self.colours_within(lo, hi)
        x0, y0, x1, y1 = self.box

        def uniform(pixel, x, y):
            c = pixel(x, y)
            return all(max(abs(v - q) for v, q in zip(pixel(x + dx, y + dy)[:3], c[:3])) <= UNIFORM
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1))

        checked, bad = 0, []
        for y in range(2, h - 2, 5):
            for x in range(2, w - 2, 5):
                if not uniform(ours, x, y) or not uniform(still, x, y):
                    continue
                checked += 1
                c = ours(x, y)[:3]
                inside = x0 <= x < x1 and y0 <= y < y1
                want = seen if inside else [still(x, y)[:3]]
                for k in range(3):
                    if not min(s[k] for s in want) - TOLERANCE <= c[k] <= max(s[k] for s in want) + TOLERANCE:
                        bad.append((x, y, c, want))
                        break
        return checked, bad


class Animations(unittest.TestCase):
    def check_times(self, name, moving):
        """Each frame step NAME-T of the script against Chromium's box over the window of times
        the frame can show, as the run's figures give it; `moving` is a point of the animated
        box, whose colour must also differ between frames whose windows (within the animation's
        running time) lie a frame or more apart."""
        frames = os.path.join(BUILD, "demo-play", name)
        script = os.path.join(play_dir(), name + ".play")
        status, out, err = demo(os.path.join(play_dir(), name + ".html"), script, frames)
        self.assertEqual(status, 0, out + err)
        with open(script) as f:
            lines = [(i + 1, line.split()) for i, line in enumerate(f)]
        steps = step_times(out)
        taps = [n for n, words in lines if words[:1] == ["tap"]]
        shots = [(n, words[1]) for n, words in lines if words[:1] == ["frame"]]
        self.assertEqual(len(taps), 1, "the script starts its animation with one tap")
        animation = Animation(name)
        end = animation.end()
        seen = []
        for n, shot in shots:
            lo, hi = animation_window(steps[taps[0]], steps[n])
            ours = os.path.join(frames, shot + ".png")
            checked, bad = animation.compare(ours, lo, hi)
            where = "%s between %d and %d ms" % (shot, lo, hi)
            self.assertGreater(checked, 1500, where)
            self.assertEqual(bad[:5], [], "%s: %d of %d samples differ" % (where, len(bad), checked))
            seen.append((max(0, min(lo, end)), max(0, min(hi, end)), colour_at(ours, *moving), shot))
        for i, (lo, hi, colour, shot) in enumerate(seen):
            for lo2, hi2, colour2, shot2 in seen[i + 1:]:
                if lo2 - hi >= FRAME or lo - hi2 >= FRAME:
                    self.assertNotEqual(colour, colour2, "%s and %s show the same colour" % (shot, shot2))

    def test_a_transition_agrees_with_chromium_at_0_250_and_500_ms(self):
        self.check_times("transition", (100, 30))

    def test_a_keyframe_animation_agrees_with_chromium_at_three_times(self):
        self.check_times("keyframes", (100, 30))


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
