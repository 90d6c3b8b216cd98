#!/usr/bin/env python3
"""Widgets that keep changing, each hosted by the real helper for a long time.

Each widget of bench/soak/widgets/ runs alone in its own helper under demo-peer's default frame
rule (a frame when the renderer's State is dirty or wants a tick), on a hosting stream, with a
play script that only waits. The helper's resident set size and CPU time are read from /proc
every sample interval. Per kind it prints the RSS at the end of the warm-up (a fixed time,
3 minutes unless --warmup says otherwise, whatever the length of the run: the kinds whose RSS
climbs at first reach their level by then in a short run as in a long one) and at the end, the
RSS slope after the warm-up (least squares over the samples, kB a minute), the CPU seconds per
minute after the warm-up and its trend, the script engine's own memory (its Statistics frames)
from the warm-up to the end, and how the run ended. A run must last longer than its warm-up; the
CPU figures settle within seconds, so a short run for them may take a short warm-up.

    python3 bench/soak/soak.py --build build/release [--minutes 10] [--warmup 180] [--jobs 4]
        [--only rows,clock] [--series]

A kind that stops early (the retained array is meant to reach its memory limit) says so, with
its figures up to then. The RSS figures are the helper's alone; demo-peer's own are left out.

2027-01-02, loaded shared machine (15 cores, load average 20-25 from seven developers' builds),
RelWithDebInfo, demo-peer's frame rule on its 16 ms display frame (at most 62.5 ticking frames a
second; the animated kinds got about 62). Every kind for 3 minutes, five at once, a sample
every 3 s, `--minutes 3 --warmup 60 --jobs 5 --series`: CPU after the first minute, and the RSS
at 1 and 3 minutes; then the five kinds whose RSS still climbed, `--minutes 6 --warmup 120
--jobs 5 --series`: RSS at 2 and 6 minutes and the slope after 2:
  kind         CPU s/min   RSS MB at 1 / 3 min   6-minute run: RSS at 2 / 6 min, slope kB/min
  blur           0.7         18.3 / 18.3
  canvas         1.5         22.5 / 22.7
  clock          0.0         18.3 / 18.3
  garbage        3.1         20.0 / 21.9            21.3 / 22.4, 160
  gradients      1.0         18.2 / 18.2
  mixed          1.7         21.2 / 21.9            21.9 / 22.1, 69
  opacity        0.7         18.0 / 17.9
  retained       stopped by its memory limit (8 MB) at 18 s, RSS 22.9 MB
  rows           0.8         28.1 / 28.8            28.5 / 28.9, 54
  shadow         0.7         18.1 / 18.1
  svg            0.7         17.9 / 17.9
  ticker         1.6         21.1 / 23.8            22.7 / 24.0, 182
  tiles          2.6         18.5 / 18.5
  transitions    0.6         19.1 / 19.1
  variables      7.4         21.4 / 23.5            23.7 / 24.1, 98
The 6-minute run gave ticker 1.5 and variables 7.1 CPU s/min; no CPU trend passed 0.5 s/min per
minute. In its series every climbing kind reached its level within 3 minutes (ticker 23.7 MB at
3 min, 24.0 at 6; garbage 22.1 and 22.4; variables 23.8 and 24.1; mixed 22.0 and 22.1; rows 28.8
and 28.9), a fifth of the run or a fixed minute being too early for them; the rest after it came
in steps of 0.1-0.3 MB. The CPU figures of an earlier ten-minute run (ticker 52.0, variables
60.4 s a minute, thirteen kinds at once) did not reproduce; these replace them.

An earlier ten-minute run, thirteen kinds at once, found the transitions kind growing with its
script engine's memory (20 minutes: 2.07 -> 7.58 MB, RSS 220 kB/min); its class changes fed to
the renderer end without a script (the hosted test harness, 20,000 frames) kept the live heap
flat, so the growth is the script side's: garbage the collector had not yet swept. With the
bundle of that run, a widget toggling ten times as often reached 7.59 MB at 6,700 tasks, fell to
1.44 MB at its first collection and to 1.54 MB at the next, and never died. With the bundle whose
event dispatch runs as steps, the widget collects every 220 tasks, some 35 s (a twelve-minute
run: 22 collections, each back to 2.06 MB from 2.29 MB), and a thirteen-minute run, three kinds
at once, gave transitions 19.2 / 19.3 MB, 5.7 kB/min, script engine 2.16 -> 2.20 MB; rows 8.4
kB/min, its script engine between 2.1 and 4.8 MB throughout; clock 12.8 kB/min, its script
engine 1.28 -> 1.59 MB with no collection yet (it allocates too little to spend one collection's
allowance).
"""
import argparse
import collections
import os
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
WIDGETS = os.path.join(HERE, "widgets")
PAGE = os.sysconf("SC_PAGE_SIZE")
TICKS = os.sysconf("SC_CLK_TCK")
# What a widget may add after its warm-up: a long-running widget's memory stays flat.
SLOPE_GOAL_KB = 50
# The default warm-up, the same for a run of any length.
WARMUP_SECONDS = 180


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def sample(pid):
    """(RSS bytes, CPU seconds) of a process, None once it is gone."""
    try:
        with open(f"/proc/{pid}/statm") as f:
            rss = int(f.read().split()[1]) * PAGE
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return rss, (int(fields[11]) + int(fields[12])) / TICKS
    except (OSError, IndexError, ValueError):
        return None


def slope_per_minute(points):
    """Least-squares slope of (seconds, value) points, per minute; 0 for fewer than two."""
    if len(points) < 2:
        return 0.0
    n = len(points)
    mx = sum(t for t, _ in points) / n
    my = sum(v for _, v in points) / n
    den = sum((t - mx) ** 2 for t, _ in points)
    if den == 0:
        return 0.0
    return sum((t - mx) * (v - my) for t, v in points) / den * 60


def run_kind(kind, args, seconds, interval):
    widget = os.path.join(WIDGETS, kind + ".html")
    demo = os.path.join(args.build, "tools", "demo_peer", "demo-peer")
    helper = os.path.join(args.build, "src", "entry", "ZelkoraVedoveVazuva")
    with tempfile.NamedTemporaryFile("w", suffix=".play", delete=False) as play:
        play.write(f"wait {int(seconds * 1000)}\n")
    command = [demo, "--timeout", str(int(seconds) + 30), "--play", play.name, helper, widget]
    # demo-peer prints every frame; only its closing lines are kept.
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    tail = collections.deque(maxlen=4)
    script = [0]  # the script engine's memory, from the last Statistics frame

    def read():
        for line in proc.stdout:
            tail.append(line)
            at = line.find(b"memory_bytes=")
            if at >= 0:
                script[0] = int(line[at + 13:].split()[0])

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    samples = []  # (seconds since the helper started, rss, cpu, script engine memory)
    start = time.monotonic()
    helper_pid = None
    while proc.poll() is None and helper_pid is None and time.monotonic() - start < 10:
        found = children(proc.pid)
        helper_pid = found[0] if found else None
        time.sleep(0.05)
    start = time.monotonic()
    next_at = 0.0
    while helper_pid is not None and proc.poll() is None:
        now = time.monotonic() - start
        if now >= next_at:
            s = sample(helper_pid)
            if s is None or s[0] == 0:  # gone, or a zombie without pages
                break
            samples.append((now, s[0], s[1], script[0]))
            next_at += interval
        time.sleep(min(0.2, max(0.0, next_at - now)))
    proc.wait()
    reader.join()
    os.unlink(play.name)
    lines = [l.decode("utf-8", "replace").strip() for l in tail]
    lines = [l for l in lines if l.startswith("demo-peer:")]
    return kind, samples, lines[-1] if lines else f"demo-peer exited with {proc.returncode}"


def report(kind, samples, last_line, seconds, interval, warm):
    if not samples:
        return f"{kind:12} no samples: {last_line}", 0.0
    def rss_at(t):
        before = [s for s in samples if s[0] <= t + 1e-6]
        return (before[-1] if before else samples[0])[1]
    after = [s for s in samples if s[0] >= warm]
    rss_slope = slope_per_minute([(s[0], s[1] / 1000) for s in after])
    if len(after) >= 2 and after[-1][0] > after[0][0]:
        cpu_per_minute = (after[-1][2] - after[0][2]) / (after[-1][0] - after[0][0]) * 60
    else:
        cpu_per_minute = 0.0
    # The CPU of each minute should not grow either: the slope of the per-sample rates.
    rates = [(b[0], (b[2] - a[2]) / (b[0] - a[0]) * 60) for a, b in zip(after, after[1:])
             if b[0] > a[0]]
    ended = samples[-1][0]
    early = "" if ended >= seconds - 2 * interval else f" (stopped at {ended:.0f} s)"
    if ended < warm:
        return (f"{kind:12} rss {samples[-1][1] / 1e6:7.1f} MB when it stopped at {ended:.0f} s, "
                f"before the warm-up ended; {last_line}"), 0.0
    line = (f"{kind:12} rss {rss_at(warm) / 1e6:7.1f} MB at {warm / 60:4.1f} min, "
            f"{samples[-1][1] / 1e6:7.1f} MB at {ended / 60:4.1f} min; "
            f"slope {rss_slope:8.1f} kB/min; cpu {cpu_per_minute:5.1f} s/min "
            f"(trend {slope_per_minute(rates):+.2f} s/min per min); script engine "
            f"{after[0][3] / 1e6:.2f} -> {samples[-1][3] / 1e6:.2f} MB{early}; {last_line}")
    return line, rss_slope


def main():
    kinds = sorted(f[:-5] for f in os.listdir(WIDGETS) if f.endswith(".html"))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default="build/release",
                   help="the build tree (default build/release)")
    p.add_argument("--minutes", type=float, default=10, help="time per kind (default 10)")
    p.add_argument("--warmup", type=float, default=WARMUP_SECONDS,
                   help="seconds before the figures are taken (default %g)" % WARMUP_SECONDS)
    p.add_argument("--interval", type=float, default=None,
                   help="seconds between samples (default 10, or a sixtieth of a shorter run)")
    p.add_argument("--jobs", type=int, default=1, help="kinds hosted at once (default 1)")
    p.add_argument("--series", action="store_true",
                   help="also print every sample: seconds, RSS MB, CPU seconds and the script "
                   "engine's MB (its last Statistics)")
    p.add_argument("--only", default="", help="comma-separated kinds (default all: " +
                   ", ".join(kinds) + ")")
    args = p.parse_args()
    chosen = [k for k in args.only.split(",") if k] or kinds
    unknown = [k for k in chosen if k not in kinds]
    if unknown:
        print(f"soak.py: unknown kind {unknown[0]}", file=sys.stderr)
        return 2
    seconds = args.minutes * 60
    interval = args.interval or min(10.0, seconds / 60)
    if not 0 <= args.warmup < seconds - 2 * interval:
        print(f"soak.py: a warm-up of {args.warmup:g} s leaves no two samples of a "
              f"{seconds:g} s run", file=sys.stderr)
        return 2
    print(f"{len(chosen)} kinds, {args.minutes:g} min each ({args.warmup:g} s of warm-up), "
          f"{args.jobs} at once, a sample every {interval:g} s", flush=True)
    steep = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for kind, samples, last in pool.map(lambda k: run_kind(k, args, seconds, interval), chosen):
            line, slope = report(kind, samples, last, seconds, interval, args.warmup)
            print(line, flush=True)
            if args.series:
                print("  " + " ".join(f"{t:.0f}:{r / 1e6:.2f}:{c:.1f}:{m / 1e6:.2f}"
                                      for t, r, c, m in samples))
            if slope > SLOPE_GOAL_KB:
                steep.append(kind)
    print(f"slopes above {SLOPE_GOAL_KB} kB/min: {', '.join(steep) or 'none'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
