#!/usr/bin/env python3
"""The demo end to end: demo-peer against the built helper over small widgets, and the README's
transcript of `make run` against a real run.

Usage: demo_test.py DEMO-PEER HELPER SOURCE-DIR BUILD-DIR
       demo_test.py --update DEMO-PEER HELPER SOURCE-DIR BUILD-DIR   (rewrites the transcript)

The transcript is compared with what changes between runs masked on both sides: the helper's
path and pid, the milliseconds of the boot diagnostic, the measured statistics (CPU and query
times, memory), frame numbers, message sizes, damage counts and the answers' bytes. The engine's
frames and the renderer's run on threads of their own and the demo asks for a frame every 16 ms,
so how many frames a stage takes and where the engine's frames fall between them changes from
run to run: the README shows the run with repeated lines dropped, and every line it shows must
be one the run prints, its closing line the run's.
"""

import os
import pathlib
import re
import struct
import subprocess
import sys
import unittest

PEER = HELPER = SOURCE = BUILD = None

# Each widget of testdata/demo: lines its run must print, in this order, and the demo's status.
CASES = [
    ("cases/throws.html", [
        '<- [runtime 1] kind 75 Log  "error"  "Uncaught TypeError: the count is not ready'
        ' at inline-script-1.js:3:20"',
        "<- [runtime 1] kind 84 Loaded",
    ], 0),
    # A listener's throw points into the inline script that defined the listener.
    ("cases/listener-throws.html", [
        "<- [runtime 1] kind 84 Loaded",
        '-> [runtime 1] kind 5 ActivationEvent  "{\\"type\\":\\"tap\\",\\"target\\":\\"tap\\"}"  1',
        '<- [runtime 1] kind 75 Log  "error"  "Uncaught TypeError: Cannot read property \'open\' of null.'
        ' at inline-script-2.js:4:14"',
    ], 0),
    ("cases/syntax-error.html", [
        '<- [runtime 1] kind 75 Log  "error"  "Uncaught SyntaxError: Unexpected token at inline-script-1.js:3:16"',
        "<- [runtime 1] kind 84 Loaded",
    ], 0),
    ("cases/endless-loop.html", [
        '<- [runtime 1] kind 86 Died  "CPU limit exceeded: more than 500 ms of continuous execution'
        ' (inline-script-1.js)"',
    ], 1),
    ("cases/memory-hog.html", [
        '<- [runtime 1] kind 86 Died  "Memory limit exceeded (8 MB)"',
    ], 1),
    # The tap runs the widget's listener: its DOM operation holds the new count, and the haptic
    # call it makes passes the SDK policy.
    ("widget.html", [
        "<- [runtime 1] kind 84 Loaded",
        '-> [runtime 1] kind 5 ActivationEvent  "{\\"type\\":\\"tap\\",\\"target\\":\\"tap\\"}"  1',
        '<- [runtime 1] kind 77 BridgeCall  "haptic"',
        "   the SDK policy passed the widget's haptic call on to the messenger",
        '<- [runtime 1] kind 68 DomOperations  "[{\\"op\\":\\"data\\",\\"id\\":14,\\"data\\":\\"1\\"}]"',
        '<- [runtime 1] kind 68 DomOperations  "[{\\"op\\":\\"data\\",\\"id\\":17,\\"data\\":\\"320\\"}]"',
        "then answered 3 inputs",
    ], 0),
    # A link opened outside a tap is refused, and the demo names the policy's reason code.
    ("cases/policy-refusal.html", [
        '<- [runtime 1] kind 76 Diagnostic  "activation-blocked"  "openLink ignored:',
        "   the SDK policy refused the widget's call: activation-blocked",
        "<- [runtime 1] kind 84 Loaded",
    ], 0),
]


def demo(widget):
    done = subprocess.run([PEER, "--plain", "--timeout", "30", HELPER, widget],
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def in_order(lines, expected):
    """The first expected line not found (each searched after the previous one), or None."""
    at = 0
    for want in expected:
        while at < len(lines) and want not in lines[at]:
            at += 1
        if at == len(lines):
            return want
        at += 1
    return None


class Widgets(unittest.TestCase):
    def test_each_widget_ends_as_its_row_says(self):
        for widget, expected, status in CASES:
            with self.subTest(widget=widget):
                got, out, err = demo(os.path.join(SOURCE, "testdata", "demo", widget))
                self.assertEqual(got, status, out + err)
                missing = in_order(out.splitlines(), expected)
                self.assertIsNone(missing, "not printed (in this order): %s\n%s" % (missing, out))


def column(widget, line, text):
    """The line and column where `text` starts on line `line` of the widget's first script."""
    with open(os.path.join(SOURCE, "testdata", "demo", widget), encoding="utf-8") as f:
        script = f.read().split("<script>", 1)[1]
    return "%d:%d" % (line, script.split("\n")[line - 1].index(text) + 1)


def error_logs(out):
    """The texts of the error Logs the run printed."""
    return re.findall(r'kind 75 Log  "error"  "(.*)"$', out, re.M)


class ScriptErrors(unittest.TestCase):
    """Errors no script catches: thrown in a job, or a promise rejection no handler takes by the
    end of the job queue's run, each logged with its place; the closing line counts them."""

    def test_errors_in_jobs_and_unhandled_rejections_are_logged_where_they_happened(self):
        widget = "cases/job-errors.html"
        status, out, err = demo(os.path.join(SOURCE, "testdata", "demo", widget))
        self.assertEqual((status, err), (0, ""), out)
        at = lambda line, text: " at inline-script-1.js:" + column(widget, line, text)
        # The rejection the script makes comes first, then those of its jobs in their order; the
        # one that gets a handler in a later job of the same run is not among them.
        self.assertEqual(error_logs(out), [
            "Uncaught (in promise) RangeError: nobody handles this" + at(5, "reject("),
            "Uncaught (in promise) TypeError: Cannot read property 'remove' of undefined." + at(2, "remove"),
            "Uncaught (in promise) Error: thrown in a then" + at(3, "throw"),
            "Uncaught (in promise) ReferenceError: notDefinedAnywhere is not defined" + at(4, "notDefinedAnywhere"),
        ], out)
        self.assertTrue(out.splitlines()[-1].endswith("; 4 script errors"), out)
        # For scripted checks the same run fails.
        done = subprocess.run([PEER, "--plain", "--timeout", "30", "--fail-on-script-errors", HELPER,
                               os.path.join(SOURCE, "testdata", "demo", widget)],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertRegex(done.stderr, r"failed: the helper opened the stream and loaded .*; 4 script errors")
        # A widget without one passes under the option.
        done = subprocess.run([PEER, "--plain", "--timeout", "30", "--fail-on-script-errors", HELPER,
                               os.path.join(SOURCE, "testdata", "demo", "cases", "policy-refusal.html")],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertTrue(done.stdout.splitlines()[-1].endswith("; 0 script errors"), done.stdout)
        # On a hosting stream the closing line counts them as well.
        status, out, err = hosted("job-errors.html", os.path.join(BUILD, "demo-hosting", "job-errors"))
        self.assertEqual(status, 0, out + err)
        self.assertTrue(out.splitlines()[-1].endswith("; 4 script errors"), out)

    def test_only_the_helpers_reports_count_and_never_a_widgets_own_log(self):
        # The widget logs two texts that start "Uncaught " itself, and two frame callbacks of
        # one frame throw: the engine reports the first, the sandbox bundle the second.
        widget = os.path.join(SOURCE, "testdata", "demo", "cases", "own-errors.html")
        status, out, err = hosted("own-errors.html", os.path.join(BUILD, "demo-hosting", "own-errors"))
        self.assertEqual(status, 0, out + err)
        self.assertEqual(sorted(error_logs(out)), [
            "Uncaught (in promise) Error: its own words again",
            "Uncaught Error: the first callback",
            "Uncaught Error: the second callback",
            "Uncaught TypeError: the widget's own words",
        ], out)
        reports = re.findall(r'kind 76 Diagnostic  "script-error"  "(.*)"$', out, re.M)
        self.assertEqual(sorted(reports), ["Uncaught Error: the first callback",
                                           "Uncaught Error: the second callback"], out)
        self.assertTrue(out.splitlines()[-1].endswith("; 2 script errors"), out)
        # On a plain stream no frame runs the callbacks: the widget's own Logs alone pass.
        done = subprocess.run([PEER, "--plain", "--timeout", "30", "--fail-on-script-errors", HELPER, widget],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(len(error_logs(done.stdout)), 2, done.stdout)
        self.assertTrue(done.stdout.splitlines()[-1].endswith("; 0 script errors"), done.stdout)

    def test_a_flood_of_rejections_is_bounded(self):
        status, out, err = demo(os.path.join(SOURCE, "testdata", "demo", "cases", "rejection-flood.html"))
        self.assertEqual((status, err), (0, ""), out)
        logs = error_logs(out)
        self.assertEqual(len(logs), 1000, out[-2000:])
        self.assertTrue(logs[0].startswith("Uncaught (in promise) Error: flood 0 at inline-script-1.js:2:"), logs[0])
        self.assertTrue(logs[-1].startswith("Uncaught (in promise) Error: flood 999 at"), logs[-1])
        self.assertIn('kind 75 Log  "warn"  "500 more promise rejections were not reported: at most 1000 wait '
                      'for a handler at once"', out)
        self.assertIn("kind 84 Loaded", out)
        self.assertNotIn("kind 86 Died", out)


def hosted(widget, frames, extra=(), script="wait.play"):
    """demo-peer on a hosting stream, as the documented platform (unless `extra` says --poll),
    playing cases/`script` on the widget and keeping its frames under `frames`."""
    os.makedirs(frames, exist_ok=True)
    args = [PEER, "--timeout", "30", "--frames", frames, *extra,
            "--play", os.path.join(SOURCE, "testdata", "demo", "cases", script), HELPER,
            os.path.join(SOURCE, "testdata", "demo", "cases", widget)]
    done = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


class Hosting(unittest.TestCase):
    """What a platform that asks for frames only when the renderer's State says so sees: every
    change the widget makes by itself reaches the screen with the frame the next State asks
    for."""

    def test_a_widget_stopped_by_its_cpu_limit_shows_the_stopped_label_in_the_first_frame_after_died(self):
        status, out, err = hosted("busy-timer.html", os.path.join(BUILD, "demo-hosting", "busy"),
                                  script="until-died.play")
        self.assertEqual(status, 1, out + err)
        died = [i for i, line in enumerate(out.splitlines()) if "kind 86 Died" in line]
        self.assertEqual(len(died), 1, out)
        self.assertRegex(out, r'demo-peer: the first frame after Died, requested \d+ ms after it, reads '
                              r'"Working" "Widget" "stopped"\n')

    def test_a_timer_that_changes_the_text_shows_it_in_the_next_frame(self):
        frames = os.path.join(BUILD, "demo-hosting", "timer")
        status, out, err = hosted("timer-text.html", frames)
        self.assertEqual(status, 0, out + err)
        with open(os.path.join(frames, "first.list"), "rb") as f:
            self.assertNotIn(b"Ready", f.read())
        with open(os.path.join(frames, "end.list"), "rb") as f:
            self.assertIn(b"Ready", f.read())
        # The change came with a dirty State, and the one frame request after it painted it.
        lines = out.splitlines()
        at = max(i for i, line in enumerate(lines) if "State, state" in line and " dirty" in line)
        self.assertIn("FrameRequest", lines[at + 1])
        self.assertRegex(lines[at + 2], r"Frame(Delta)? id \d+.*, \d+ commands, damage [1-9]")
        self.assertEqual(sum("FrameRequest" in line for line in lines[at:]), 1, out)

    def test_animation_frames_end_on_the_picture_a_polling_platform_ends_on(self):
        ends = []
        for name, extra in (("rule", []), ("poll", ["--poll"])):
            frames = os.path.join(BUILD, "demo-hosting", "raf-" + name)
            status, out, err = hosted("raf-counter.html", frames, extra)
            self.assertEqual(status, 0, out + err)
            with open(os.path.join(frames, "end.png"), "rb") as f:
                ends.append(f.read())
            with open(os.path.join(frames, "end.list"), "rb") as f:
                self.assertIn(b"30", f.read(), name)
        self.assertEqual(ends[0], ends[1], "the documented platform's last picture differs from the polling one's")

    def test_a_polling_platform_asks_for_a_frame_every_16_ms(self):
        status, out, err = hosted("timer-text.html", os.path.join(BUILD, "demo-hosting", "poll"), ["--poll"])
        self.assertEqual(status, 0, out + err)
        # Two seconds of polling at most every 16 ms; the documented platform asks a handful.
        requests = sum("FrameRequest" in line for line in out.splitlines())
        self.assertGreater(requests, 60, out)
        status, out, err = hosted("timer-text.html", os.path.join(BUILD, "demo-hosting", "rule"))
        self.assertLess(sum("FrameRequest" in line for line in out.splitlines()), 10, out)


    def test_a_run_that_the_timeout_ends_says_which_side_was_busy(self):
        script = os.path.join(SOURCE, "testdata", "demo", "cases", "long-wait.play")

        def start(widget):
            return subprocess.Popen([PEER, "--timeout", "2", "--play", script, HELPER,
                                     os.path.join(SOURCE, "testdata", "demo", "cases", widget)],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

        # A widget that does nothing by itself: the demo waits for its script's time.
        peer = start("timer-text.html")
        out, err = peer.communicate(timeout=60)
        self.assertEqual(peer.returncode, 1, out + err)
        # However soon the helper leaves once the demo ends the stream, the note says it was idle.
        self.assertRegex(err, r"failed: the run reached its timeout.*\(the helper was idle: no request of the "
                              r"demo's was waiting for it, and its last message came \d+ ms before the timeout\)")
        # An animation asks for a frame every display frame; the helper, stopped, answers none.
        peer = start("spinner.html")
        import signal
        import time
        time.sleep(1)
        with open("/proc/%d/task/%d/children" % (peer.pid, peer.pid)) as f:
            helper = int(f.read().split()[0])
        os.kill(helper, signal.SIGSTOP)
        out, err = peer.communicate(timeout=60)
        self.assertEqual(peer.returncode, 1, out + err)
        self.assertRegex(err, r"\(the helper was busy: frame request \d+, sent \d+ ms before the timeout, "
                              r"had no answer\)")


MASKS = [
    (re.compile(r"started \S+ \(pid \d+\)"), "started HELPER (pid N)"),
    (re.compile(r"eval \d+ ms"), "eval N ms"),
    (re.compile(r"\b(cpu_ms|memory_bytes|total_query_ms|budget_used_ms|validator_ms|tasks|ops)=\S+"), r"\1=N"),
    (re.compile(r"\b(id|base|cursor) \d+"), r"\1 N"),
    (re.compile(r"\(\d+ bytes\)"), "(N bytes)"),
    (re.compile(r"damage \d+ rects?"), "damage N rects"),
    (re.compile(r"in \d+ frames"), "in N frames"),
    (re.compile(r"frames in \d+ ms after the run"), "frames in N ms after the run"),
    (re.compile(r'(kind 36 PlatformAnswer  )".*'), r'\1"..."'),
]


def masked(text):
    for pattern, replacement in MASKS:
        text = pattern.sub(replacement, text)
    return text


def readme_transcript(readme):
    """The first code block after the demo's heading: (its text, its start and end offsets)."""
    heading = readme.index("### The demo")
    start = readme.index("```\n", heading) + 4
    end = readme.index("```\n", start)
    return readme[start:end], start, end


def run_demo():
    done = subprocess.run(["bash", "tools/run-demo.sh", os.path.relpath(BUILD, SOURCE)], cwd=SOURCE,
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


TOLERANCE = 3
UNIFORM = 4
TEXT_COLOURS = [(0x22, 0x22, 0x22), (0xff, 0xff, 0xff)]


def compare_pictures(ours_path, oracle_path):
    """(the samples compared, those that differ by more than TOLERANCE per channel): the points
    of a 5 px grid where both pictures' 3 x 3 neighbourhoods are uniform within UNIFORM and
    neither shows a text colour."""
    sys.path.insert(0, os.path.join(SOURCE, "tools", "vellum_paint"))
    from png_reader import read_png
    width, height, oracle = read_png(pathlib.Path(oracle_path))
    w, h, ours = read_png(pathlib.Path(ours_path))
    if (w, h) != (width, height):
        return 0, [("size", (w, h), (width, height))]

    def uniform(pixel, x, y):
        c = pixel(x, y)
        return all(max(abs(v - q) for v, q in zip(pixel(x + dx, y + dy), c)) <= UNIFORM
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1))

    def near(c, t):
        return max(abs(a - b) for a, b in zip(c[:3], t)) <= UNIFORM

    checked, bad = 0, []
    for y in range(2, height - 2, 5):
        for x in range(2, width - 2, 5):
            if not (uniform(oracle, x, y) and uniform(ours, x, y)):
                continue
            c, o = oracle(x, y), ours(x, y)
            if any(near(c, t) or near(o, t) for t in TEXT_COLOURS):
                continue
            checked += 1
            if max(abs(v - q) for v, q in zip(o, c)) > TOLERANCE:
                bad.append((x, y, o, c))
    return checked, bad


def collapsed(lines):
    """The lines with each one that repeats an earlier line dropped."""
    seen, out = set(), []
    for line in lines:
        if line not in seen:
            seen.add(line)
            out.append(line)
    return out


class Transcript(unittest.TestCase):
    def test_the_readme_shows_the_demo_as_it_runs(self):
        status, out, err = run_demo()
        self.assertEqual((status, err), (0, ""))
        # The statistics print whole counts in full: a context past a million bytes reads as
        # its bytes, not as "1.00859e+06", which a reader of the line takes for 1.
        memory = re.findall(r"\bmemory_bytes=(\S+)", out)
        self.assertTrue(memory)
        self.assertEqual([m for m in memory if not re.fullmatch(r"\d+", m)], [])
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            shown, _, _ = readme_transcript(f.read())
        hint = ("the README's transcript has drifted: run tools/demo_peer/demo_test.py --update "
                "with the test's arguments")
        shown_lines = masked(shown).splitlines()
        run_lines = masked(out).splitlines()
        self.assertTrue(shown_lines, hint)
        missing = [line for line in shown_lines if line not in set(run_lines)]
        self.assertEqual(missing, [], hint)
        self.assertEqual(shown_lines[-1], run_lines[-1], hint)
        # The first frame is the widget as headless Chromium draws it (recorded once by
        # tools/oracle/demo_widget_chromium.mjs), at every point away from edges and text; the
        # dark last frame is not.
        oracle = os.path.join(SOURCE, "testdata", "demo", "widget.chromium.png")
        first = os.path.join(BUILD, "demo", "first.png")
        last = os.path.join(BUILD, "demo", "last.png")
        checked, bad = compare_pictures(first, oracle)
        self.assertGreater(checked, 5000)
        self.assertEqual(bad[:10], [], "%d of %d samples differ" % (len(bad), checked))
        self.assertTrue(compare_pictures(last, oracle)[1])
        # The first and last frames' pictures are what paint-png draws from their saved lists.
        paint_png = os.path.join(BUILD, "tools", "paint_png", "paint-png")
        if not os.path.exists(paint_png):
            self.skipTest("paint-png is not built")
        for name in ("first", "last"):
            with open(os.path.join(BUILD, "demo", name + ".png"), "rb") as f:
                picture = f.read()
            width, height = struct.unpack(">II", picture[16:24])
            out = os.path.join(BUILD, "demo", name + "-again.png")
            subprocess.run([paint_png, "--width", str(width / 2), "--height", str(height / 2),
                            "--scale", "2", os.path.join(BUILD, "demo", name + ".list"), out],
                           check=True)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), picture, name)


def update():
    status, out, err = run_demo()
    if status != 0:
        sys.exit("the demo failed (%d): %s" % (status, err))
    path = os.path.join(SOURCE, "README.md")
    with open(path, encoding="utf-8") as f:
        readme = f.read()
    _, start, end = readme_transcript(readme)
    shown = "\n".join(collapsed(masked(out).splitlines())) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(readme[:start] + shown + readme[end:])


def main():
    global PEER, HELPER, SOURCE, BUILD
    args = sys.argv[1:]
    updating = bool(args) and args[0] == "--update"
    if updating:
        args = args[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    PEER, HELPER, SOURCE, BUILD = (os.path.abspath(a) for a in args)
    if updating:
        update()
        return
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
