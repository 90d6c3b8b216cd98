#!/usr/bin/env python3
"""Play scripts end to end: demo-peer --play against the built helper over the widgets of
testdata/demo/play, each frame the script takes checked against what the step must show, and
the transition, the keyframe animation and the canvas chart against headless Chromium's frames
(recorded once by tools/oracle/play_chromium.mjs).

Usage: play_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR [TEST...]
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
        """Plays NAME.play; every input must go out within a frame interval of its script time
        (a run where one did not is played again, at most ATTEMPTS times)."""
        frames = os.path.join(BUILD, "demo-play", name)
        widget = widget or os.path.join(play_dir(), name + ".html")
        script = os.path.join(play_dir(), name + ".play")
        with open(script) as f:
            inputs = [i + 1 for i, line in enumerate(f)
                      if line.split()[:1] in (["tap"], ["drag"], ["hover"], ["width"], ["theme"])]
        for attempt in range(ATTEMPTS):
            status, out, err = demo(widget, script, frames)
            self.assertEqual(status, 0, out + err)
            self.assertIn("and played the", out.splitlines()[-1])
            steps = step_times(out)
            late = {n: steps[n]["late"] for n in inputs if steps[n]["late"] > FRAME}
            if not late:
                break
            print("%s, attempt %d: inputs late by more than %d ms (by line): %s" % (name, attempt + 1, FRAME, late),
                  file=sys.stderr)
        self.assertEqual(late, {}, "inputs out of time in every run")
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


class Fades(Played):
    # Chromium's picture must be matched this closely at the sampled points, per channel.
    FADE_TOLERANCE = 3

    def test_fades_from_transparent_colours_agree_with_chromium_half_way(self):
        # testdata/demo/play/fade.html: rows of 40 px held half way through fades from
        # transparent colours (a background from `transparent`, from a transparent red, a
        # `background` shorthand, a border, an SVG fill, a half-transparent red, a transition and
        # an inset shadow). Interpolating without premultiplying shows them grey or red.
        frame = self.play("fade")
        ours, theirs = picture(frame("half")), picture(os.path.join(play_dir(), "fade.chromium.png"))
        self.assertEqual(ours[:2], theirs[:2])
        bad = []
        for y in range(20, 320, 40):
            for x in range(20, 400, 60):
                # The pictures are drawn at ratio 2.
                got, want = tuple(ours[2](2 * x, 2 * y)[:3]), tuple(theirs[2](2 * x, 2 * y)[:3])
                if max(abs(a - b) for a, b in zip(got, want)) > self.FADE_TOLERANCE:
                    bad.append(((x, y), got, want))
        self.assertEqual(bad, [])


class MediaListeners(Played):
    """A browser runs a media query list's change listeners and the window's resize listeners in
    the rendering update that shows the new colour scheme or width: the first frame after a flip
    already shows what they did, beside the style sheet's own media rules."""

    RUNS = 5
    # The rows of testdata/demo/play/media.html, by their middle's y: the style sheet's row, then
    # the rows a colour-scheme list's change listener, another list's addListener, a width list's
    # onchange and a resize listener recolour.
    SHEET, DARK, LIGHT, NARROW, RESIZED = 15, 45, 75, 105, 135
    LIGHT_THEME = [(SHEET, "#e8eaee"), (DARK, "#2bb673"), (LIGHT, "#d0021b")]
    WIDE = [(NARROW, "#8b572a"), (RESIZED, "#bd10e0")]
    WANT = {
        "light": LIGHT_THEME + WIDE,
        "dark": [(SHEET, "#1c1d21"), (DARK, "#7b4bd0"), (LIGHT, "#3a7bfd")] + WIDE,
        "light-again": LIGHT_THEME + WIDE,
        "narrow": [(SHEET, "#f5a623"), (DARK, "#2bb673"), (LIGHT, "#d0021b"), (NARROW, "#2d6cdf"),
                   (RESIZED, "#50e3c2")],
        "wide": LIGHT_THEME + WIDE,
    }

    def test_the_first_frame_after_a_flip_shows_what_the_listeners_did(self):
        for run in range(self.RUNS):
            frame = self.play("media")
            for name, rows in self.WANT.items():
                _, _, pixel = picture(frame(name))  # drawn at ratio 2
                got = {y: tuple(pixel(400, 2 * y)[:3]) for y, _ in rows}
                wrong = {y: (got[y], want) for y, want in rows if not near(got[y], hex_colour(want))}
                self.assertEqual(wrong, {}, "run %d, frame %s: (y: (colour, wanted))" % (run, name))


# The demo's frame period, ms.
FRAME = 16
# How many times a run is played at most while its frames could not all be compared with
# Chromium's whole frames of their nominal times.
ATTEMPTS = 4
# The widest window of moments a frame may show and still be judged, ms: past it the figures
# leave the frame's moment too open for its colour to tell a running animation from another.
WIDEST = 4 * FRAME
# The figures are whole milliseconds: each bound of a window moves out by one.
ROUNDING = 1
# The least share of a frame's pixels that must agree with Chromium's frame of its nominal time.
AGREEMENT = 0.99
# The widgets whose frames must agree on more: the pointer-driven transitions of buttons.
STRICT_AGREEMENT = {"shorthand": 0.995, "form": 0.995}
STEP_LINE = re.compile(r"^demo-peer: .*:(\d+) at (\d+) ms(?:, (\d+) ms late)?$")
ANSWER_LINE = re.compile(r"^demo-peer: .*:(\d+) answered after (\d+) ms$")
SHOWN_LINE = re.compile(r"^demo-peer: .*:(\d+) shown by the frame requested (\d+) ms and answered (\d+) ms after it$")


def step_times(out):
    """By script line, as demo-peer printed them: the step's time on the script's clock and how
    late it went out; for a frame step that asked for a frame, how long after the step its answer
    came ("after", None when the step showed the frame on display); for an input, how long after
    it the first frame requested after the renderer reported its change was answered
    ("shown")."""
    steps = {}
    for line in out.splitlines():
        m = STEP_LINE.match(line)
        if m:
            steps[int(m.group(1))] = {"at": int(m.group(2)), "late": int(m.group(3) or 0), "after": None}
        m = ANSWER_LINE.match(line)
        if m:
            steps[int(m.group(1))]["after"] = int(m.group(2))
        m = SHOWN_LINE.match(line)
        if m:
            steps[int(m.group(1))]["shown"] = int(m.group(3))
    return steps


def moments(tap, frame, t):
    """The window of the animation's own times (ms from its start) that the frame can show, by
    the run's figures, or None when the tap's change was never shown. The animation starts
    between the tap going out (`late` ms after its script time) and the answer to the first
    frame requested after the renderer reported the tap's change (`shown` ms after the tap). The
    frame is drawn between its step going out (`late` ms after the step's script time, t ms
    after the tap's) and its answer (`after` ms later); a frame on display, when the renderer
    asked for none, is what a frame drawn as the step went out would show."""
    if "shown" not in tap:
        return None
    drawn_lo = t + frame["late"]
    drawn_hi = drawn_lo + (frame["after"] or 0)
    start_lo, start_hi = tap["late"], tap["late"] + tap["shown"]
    return drawn_lo - start_hi - ROUNDING, drawn_hi - start_lo + ROUNDING


def agreement(ours_path, chromium_path):
    """The share of the frame's pixels within TOLERANCE per channel of Chromium's frame."""
    w, h, ours = picture(ours_path)
    sw, sh, theirs = picture(chromium_path)
    if (w, h) != (sw, sh):
        return 0.0
    same = sum(1 for y in range(h) for x in range(w)
               if max(abs(a - b) for a, b in zip(ours(x, y)[:3], theirs(x, y)[:3])) <= TOLERANCE)
    return same / (w * h)


class Animation:
    """Chromium's frames of an animated widget (tools/oracle/play_chromium.mjs): its box's colour
    every `step` ms from its start (past the last, the animation is over), before the click, and
    the rest of the frame, which does not move."""

    def __init__(self, name):
        with open(os.path.join(play_dir(), name + ".chromium.json")) as f:
            data = json.load(f)
        self.name = name
        self.box = data["box"]
        # The element whose inner `box` is sampled, when it is larger: its ring moves too.
        self.area = data.get("area", self.box)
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

    def precision(self):
        """The time within which the box's colour moves by at most TOLERANCE per channel, ms: how
        near its nominal time a frame must show to agree with Chromium's frame of that time."""
        rate = max(max(abs(a - b) for a, b in zip(p, q))
                   for p, q in zip(self.colours, self.colours[1:])) / self.step
        return TOLERANCE / rate if rate > 0 else WIDEST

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
        per channel, in the rest of its element's area nothing is compared, and elsewhere ours
        must lie within TOLERANCE of Chromium's frame."""
        w, h, ours = picture(ours_path)
        sw, sh, still = self.still
        if (sw, sh) != (w, h):
            return 0, [("size", (w, h), (sw, sh))]
        seen = self.colours_within(lo, hi)
        x0, y0, x1, y1 = self.box
        a0, b0, a1, b1 = self.area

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
                if not inside and a0 <= x < a1 and b0 <= y < b1:
                    continue
                want = seen if inside else [still(x, y)[:3]]
                for k in range(3):
                    if not min(s[k] for s in want) - TOLERANCE <= c[k] <= max(s[k] for s in want) + TOLERANCE:
                        bad.append((x, y, c, want))
                        break
        return checked, bad


class Starved:
    """Starves a demo-peer run and its helper of the processor without privileges: both are
    stopped (SIGSTOP) for `off` ms of every `off` + `on` ms while the run lasts, a duty cycle of
    on / (on + off), as a CPU limit throttles a group of processes."""

    def __init__(self, on_ms=12, off_ms=12):
        self.on, self.off = on_ms / 1000, off_ms / 1000

    def run(self, args):
        import signal
        import threading
        import time
        peer = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        done = threading.Event()

        def family():
            pids = [peer.pid]
            try:
                with open("/proc/%d/task/%d/children" % (peer.pid, peer.pid)) as f:
                    pids += [int(p) for p in f.read().split()]
            except OSError:
                pass
            return pids

        def cycle():
            while not done.is_set():
                pids = family()
                for pid in pids:
                    try:
                        os.kill(pid, signal.SIGSTOP)
                    except OSError:
                        pass
                time.sleep(self.off)
                for pid in pids:
                    try:
                        os.kill(pid, signal.SIGCONT)
                    except OSError:
                        pass
                time.sleep(self.on)

        cycler = threading.Thread(target=cycle)
        cycler.start()
        try:
            out, err = peer.communicate(timeout=240)
        finally:
            done.set()
            cycler.join()
            for pid in family():
                try:
                    os.kill(pid, signal.SIGCONT)
                except OSError:
                    pass
        return peer.returncode, out, err


def judge(name, widget=None, starved=None):
    """Plays the script NAME.play on the widget (NAME.html by default) and judges each frame step
    NAME-T at the moments it can show (see `moments`), T its nominal time from the tap: the
    animated box must lie within Chromium's box colours over that window and the rest of the
    frame must agree with Chromium's. A frame whose whole window lies within the animation's
    precision of T (the time its box takes to move by TOLERANCE) and that Chromium recorded whole
    at T (NAME-T.chromium.png) must also agree with that picture on AGREEMENT of its pixels. A
    run is played again, at most ATTEMPTS times, while it finds no fault and some such frame's
    window was too far from T to compare it whole. Returns the attempts, each a dict: "faults"
    (what disagreed), "judged" (every frame's window at most WIDEST wide and every comparison
    over enough of the frame), "whole" (every whole-frame comparison made), "windows" and
    "agreement" (by frame)."""
    widget = widget or os.path.join(play_dir(), name + ".html")
    script = os.path.join(play_dir(), name + ".play")
    with open(script) as f:
        lines = [(i + 1, line.split()) for i, line in enumerate(f)]
    # The animation starts with the script's last tap or hover (a hover before a tap rests the
    # pointer where the tap goes).
    starts = [n for n, words in lines if words[:1] in (["tap"], ["hover"])]
    shots = [(n, words[1]) for n, words in lines if words[:1] == ["frame"]]
    assert starts, "the script starts its animation with a tap or a hover"
    animation = Animation(name)
    attempts = []
    for attempt in range(ATTEMPTS):
        frames = os.path.join(BUILD, "demo-play", "%s-%s-%d" % (
            os.path.splitext(os.path.basename(widget))[0], "starved" if starved else "quiet", attempt))
        os.makedirs(frames, exist_ok=True)
        args = [PEER, "--timeout", "120", "--frames", frames, "--play", script, HELPER, widget]
        status, out, err = starved.run(args) if starved else demo_run(args)
        if status != 0:
            raise AssertionError(out + err)
        steps = step_times(out)
        tap = steps[starts[-1]]
        record = {"faults": [], "judged": True, "whole": True, "windows": {}, "agreement": {}}
        for n, shot in shots:
            t = steps[n]["at"] - tap["at"]
            window = moments(tap, steps[n], t)
            if window is None:
                record["faults"].append("%s: the tap's change was never shown" % shot)
                continue
            lo, hi = window
            record["windows"][shot] = window
            record["judged"] = record["judged"] and hi - lo <= WIDEST
            ours = os.path.join(frames, shot + ".png")
            checked, bad = animation.compare(ours, lo, hi)
            if checked <= 1500:
                record["judged"] = False
            if bad:
                record["faults"].append("%s between %d and %d ms: %d of %d samples differ, e.g. %s" %
                                        (shot, lo, hi, len(bad), checked, bad[:2]))
            whole = os.path.join(play_dir(), "%s-%d.chromium.png" % (name, t))
            if not os.path.exists(whole):
                continue
            if t - animation.precision() <= lo and hi <= t + animation.precision():
                share = agreement(ours, whole)
                record["agreement"][shot] = share
                if share < STRICT_AGREEMENT.get(name, AGREEMENT):
                    record["faults"].append("%s agrees with Chromium's frame at %d ms on %.2f%% of its pixels" %
                                            (shot, t, 100 * share))
            else:
                record["whole"] = False
        attempts.append(record)
        print("%s%s, attempt %d: moments %s, %s, agreement %s, %d faults%s" % (
            os.path.basename(widget), " (starved %d/%d ms)" % (starved.on * 1000, starved.off * 1000) if starved else "",
            attempt + 1, {k: "%d to %d ms" % v for k, v in record["windows"].items()},
            "judged" if record["judged"] else "too open to judge",
            {k: "%.2f%%" % (100 * v) for k, v in record["agreement"].items()}, len(record["faults"]),
            "".join("\n  " + f for f in record["faults"])), file=sys.stderr)
        if record["faults"] or (record["judged"] and record["whole"]):
            break
    return attempts


def verdict(attempts):
    """"wrong" when a run's frames disagreed with Chromium's, "right" when none did and at least
    one run was judged, else "unjudged": no outcome is a pass unless frames were judged."""
    if any(a["faults"] for a in attempts):
        return "wrong"
    return "right" if any(a["judged"] for a in attempts) else "unjudged"


def demo_run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=240)
    return done.returncode, done.stdout, done.stderr


class Animations(unittest.TestCase):
    # The transition's widget with `transition: none`: its box jumps to the end colour, so its
    # frames at 0, 150 and 300 ms lie outside Chromium's colours at any moment they can show.
    CONTROL = "transition-none.html"
    starved = None

    def assert_animates(self, name):
        """The widget's frames were judged and agree with Chromium's at the moments they show."""
        attempts = judge(name, starved=self.starved)
        self.assertEqual(verdict(attempts), "right", attempts)

    def test_a_transition_agrees_with_chromium_at_0_150_300_and_500_ms(self):
        self.assert_animates("transition")

    def test_a_keyframe_animation_agrees_with_chromium_at_three_times(self):
        self.assert_animates("keyframes")

    def test_a_hover_transition_set_through_a_shorthand_agrees_with_chromium(self):
        # :hover and the button's own rule set `background`, the transition names
        # background-color: the frames at 0, 300, 600 and 1100 ms of the second's fade.
        self.assert_animates("shorthand")

    def test_a_released_form_button_fades_back_to_its_hover_colour(self):
        # The press shows the :active colour at once (`transition: none` under :active); the
        # release fades to the :hover colour over 500 ms while the click listener restyles the
        # button, with the form's other controls and listeners around it.
        self.assert_animates("form")

    def test_a_box_that_does_not_animate_fails_the_transition_check(self):
        attempts = judge("transition", os.path.join(play_dir(), self.CONTROL), starved=self.starved)
        self.assertEqual(verdict(attempts), "wrong", attempts)
        wrong = {f.split()[0] for f in attempts[-1]["faults"]}
        self.assertLessEqual({"transition-0", "transition-150", "transition-300"}, wrong, attempts)


class StarvedAnimations(Animations):
    """The same checks with demo-peer and the helper held to half the processor: the frames come
    later and their windows of moments widen, but the real widgets must still be judged right and
    the box that does not animate judged wrong."""

    starved = Starved()


class Judging(unittest.TestCase):
    def test_the_moments_a_frame_can_show_follow_the_printed_figures(self):
        cases = [
            # The tap went out on time and its change showed 11 ms later; the frame went out 10 ms
            # late and its answer came 1 ms after it.
            ({"late": 0, "shown": 11}, {"late": 10, "after": 1}, 0, (-2, 12)),
            # A starved run: the tap 5 ms late, its change shown 40 ms after it, the frame step
            # 3 ms late and answered 20 ms after it.
            ({"late": 5, "shown": 40}, {"late": 3, "after": 20}, 150, (107, 169)),
            # A frame on display counts as drawn when its step went out.
            ({"late": 0, "shown": 4}, {"late": 9, "after": None}, 300, (304, 310)),
            # The tap's change was never shown: no window.
            ({"late": 0}, {"late": 0, "after": 0}, 150, None),
        ]
        for tap, frame, t, want in cases:
            self.assertEqual(moments(tap, frame, t), want, (tap, frame, t))

    def test_no_run_passes_unless_its_frames_were_judged_right(self):
        right = {"faults": [], "judged": True}
        too_open = {"faults": [], "judged": False}
        wrong = {"faults": ["transition-0 between -1 and 12 ms: 2304 of 6400 samples differ"], "judged": True}
        wrong_too_open = dict(wrong, judged=False)
        cases = [
            ([right], "right"),
            ([too_open, too_open, too_open, right], "right"),
            ([too_open] * ATTEMPTS, "unjudged"),
            ([wrong], "wrong"),
            ([too_open, wrong_too_open], "wrong"),
            ([right, wrong], "wrong"),
        ]
        for attempts, want in cases:
            self.assertEqual(verdict(attempts), want, attempts)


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
    if len(args) < 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args[:4])
    demo_test.SOURCE = SOURCE
    # Names after the four (e.g. Animations) pick the tests to run.
    unittest.main(argv=[sys.argv[0], *args[4:]], verbosity=2)


if __name__ == "__main__":
    main()
