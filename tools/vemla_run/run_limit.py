"""The processor-time limit of one script run, as a multiple of the build's own measured speed.

A fixed limit means one thing in an optimized build and another in a sanitizer build several
times slower: there a long script is stopped halfway ("Script terminated: interrupted") though
it is as fast as ever. speed_probe.js, a fixed mix of the scripts' kind of work, is timed under
the runner's vemla-run first, and a script may use PROBE_MULTIPLE times the probe's processor
time: about 20 seconds in an optimized build, where the probe takes about 0.1 s, and the same
share of the build's speed in a slower one, so a script that slows down past it still fails.
"""
import os
import resource
import subprocess

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speed_probe.js")
PROBE_OUTPUT = "-417691216 80000 AbcdEfghIjklmnOpqrstUvwyxzAbcd 50\n"
PROBE_RUNS = 3
PROBE_MULTIPLE = 200
# The probe's processor time in an optimized build, the build a test's fixed figures are set in.
OPTIMIZED_PROBE_SECONDS = 0.1
# A script's wall-clock allowance over its processor-time limit, for a machine shared with others.
WALL_MULTIPLE = 3


def child_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def probe_seconds(vemla_run):
    """The least processor time of PROBE_RUNS runs of the probe; fails when a run misbehaves."""
    best = None
    for _ in range(PROBE_RUNS):
        before = child_cpu_seconds()
        done = subprocess.run([vemla_run, PROBE], capture_output=True)
        spent = child_cpu_seconds() - before
        if done.returncode != 0 or done.stdout.decode("utf-8", "replace") != PROBE_OUTPUT:
            raise RuntimeError("%s: the speed probe printed %r, status %d, error %r"
                               % (vemla_run, done.stdout, done.returncode, done.stderr))
        best = spent if best is None else min(best, spent)
    return best


def slowdown(vemla_run):
    """How many times an optimized build's time this build takes for the same work, a whole
    number at least 1: a test scales a figure set in the optimized build (a widget's
    processor-time limit, a guard against a hang) by it, so the optimized build keeps the figure
    however its probe's time varies and a slower build gets the same share of its speed."""
    return max(1, int(probe_seconds(vemla_run) / OPTIMIZED_PROBE_SECONDS))


def wall_limit(cpu_limit):
    """The wall-clock seconds of a run whose processor time is limited to `cpu_limit`."""
    return WALL_MULTIPLE * cpu_limit + 10


def script_limits(vemla_run, multiple=PROBE_MULTIPLE):
    """(processor seconds for vemla-run --timeout, wall seconds for the run) of one script."""
    cpu = multiple * probe_seconds(vemla_run)
    return cpu, wall_limit(cpu)
