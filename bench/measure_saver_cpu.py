#!/usr/bin/env python3
"""The live saver's CPU beside its floor, in one run on one Xvfb: `caromb /s` in Normal
with two visible balls (200 and 150 pixels, on two real pictures), and the bare XShm
client (bench/bare_xshm) moving two discs alike. For each it reads the CPU time of the
program and of the X server over the same number of seconds, and prints the shares of
one core, the ratio of the totals and the saver's frame intervals.

A shared machine drifts by more than the difference looked for, so the two take turns for
a number of rounds (caromb first in odd rounds, the client first in even ones, so that a
drift weighs on both alike); each round is printed, and the ratio is that of the summed
totals, with the spread of the rounds' own ratios beside it.

With --floor hidden the floor is the saver itself with its progress display hidden, and
the saver runs with it shown: the ratio is what showing the display adds.

    bench/measure_saver_cpu.py BUILD [--seconds 20] [--rounds 3] [--size 1920x1080]
                                     [--progress] [--floor bare|hidden] [--mode 0]
                                     [--ini FILE]

BUILD is the build directory holding caromb and bare_xshm.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from xsession import XSession, gradient_pictures, settings_text  # noqa: E402

SETTLE_SECONDS = 3.0


def cpu_seconds(pid):
    """The CPU time of all the process's threads, in nanoseconds from the scheduler: the
    clock ticks of /proc/PID/stat (10 ms) are too coarse for a few hundred microseconds a
    frame."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended in between
    return total / 1e9


def shares(pids, seconds):
    """Each process's share of one core over the seconds, in percent, and the seconds that
    passed."""
    before, wall = [cpu_seconds(pid) for pid in pids], time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - wall
    return [100.0 * (cpu_seconds(pid) - b) / wall for pid, b in zip(pids, before)], wall


def measure(x, proc, seconds):
    """Shares of one core of the program and of the X server over the seconds."""
    time.sleep(SETTLE_SECONDS)
    if proc.poll() is not None:
        sys.exit(f"{proc.args[0]} ended early: " + proc.stderr.read().decode())
    (own, server), wall = shares((proc.pid, x.xvfb.pid), seconds)
    proc.terminate()
    proc.wait(timeout=10)
    return own, server, wall


def intervals(log, since, until):
    """The gaps between frames shown in the time, in milliseconds."""
    with open(log) as f:
        times = [int(line) for line in f if line.strip()]
    times = [t for t in times if since <= t <= until]
    return [(b - a) / 1e6 for a, b in zip(times, times[1:])]


def run_parser():
    """The arguments of a measurement: the build, the seconds and rounds, the screen's size."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--size", default="1920x1080")
    return parser


def parsed(parser):
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    return args


def two_balls(one, two, width, height, mode=0, progress=False):
    """The settings measured: two visible balls of 200 and 150 pixels on the pictures, moving
    as the bare clients' discs do."""
    return settings_text({
        "BMP1": one, "BMP2": two, "Mode": mode, "ShowProgress": int(progress),
        "Rand1": 0, "Rand2": 0,
        "Size1": 4, "PosX1": 400, "PosY1": 400, "VelX1": 3, "VelY1": 2,
        "Size2": 3, "PosX2": width - 400, "PosY2": height - 300, "VelX2": -2, "VelY2": 3,
    })


def share_line(name, own, server):
    return f"  {name:<12} own {own:5.2f}  X server {server:5.2f}  total {own + server:5.2f}"


def main():
    parser = run_parser()
    parser.add_argument("--progress", action="store_true", help="with the progress display")
    parser.add_argument("--mode", type=int, default=0)
    parser.add_argument("--floor", choices=("bare", "hidden"), default="bare",
                        help="bare_xshm, or the saver with its progress display hidden")
    parser.add_argument("--ini", help="a CONTROL.INI of your own instead")
    args = parsed(parser)
    if args.floor == "hidden" and args.ini:
        parser.error("--floor hidden sets the progress display itself; it takes no --ini")
    shown = args.progress or args.floor == "hidden"
    floor_name = "bare_xshm" if args.floor == "bare" else "hidden"
    width, height = (int(v) for v in args.size.split("x"))
    caromb = os.path.join(os.path.abspath(args.build), "caromb")
    bare = os.path.join(os.path.abspath(args.build), "bare_xshm")
    x = XSession(width, height)
    work = tempfile.mkdtemp(prefix="caromba-cpu-")
    try:
        if args.ini:
            os.makedirs(os.path.dirname(x.config_path()), exist_ok=True)
            shutil.copy(args.ini, x.config_path())
        else:
            one, two = gradient_pictures(work, "640x480")

        written = None  # the progress setting of the file written, once there is one

        def write_settings(progress):
            nonlocal written
            if args.ini or written == progress:
                return
            written = progress
            x.write_config(two_balls(one, two, width, height, args.mode, progress))

        gaps = []

        def run_saver(round_number):
            write_settings(shown)
            log = os.path.join(work, f"frames-{round_number}.log")
            x.env["CAROMBA_FRAME_LOG"] = log
            start = time.monotonic_ns()
            shares = measure(x, x.start("/s", program=caromb), args.seconds)
            end = time.monotonic_ns()
            del x.env["CAROMBA_FRAME_LOG"]
            gaps.extend(intervals(log, start + int(SETTLE_SECONDS * 1e9), end))
            return shares

        def run_floor(_):
            if args.floor == "hidden":
                write_settings(False)
                return measure(x, x.start("/s", program=caromb), args.seconds)
            return measure(x, x.start(program=bare), args.seconds)

        rounds = []
        for number in range(1, args.rounds + 1):
            order = (run_saver, run_floor) if number % 2 else (run_floor, run_saver)
            results = {step: step(number) for step in order}
            saver, floor = results[run_saver], results[run_floor]
            rounds.append((saver, floor))
            ratio = (saver[0] + saver[1]) / max(floor[0] + floor[1], 1e-9)
            print(f"round {number}: caromb own {saver[0]:5.2f} X {saver[1]:5.2f} "
                  f"total {saver[0] + saver[1]:5.2f} | {floor_name} own {floor[0]:5.2f} "
                  f"X {floor[1]:5.2f} total {floor[0] + floor[1]:5.2f} | ratio {ratio:.2f}",
                  flush=True)

        def mean_of(index, part):
            return statistics.fmean(r[index][part] for r in rounds)

        saver = (mean_of(0, 0), mean_of(0, 1))
        floor = (mean_of(1, 0), mean_of(1, 1))
        total = saver[0] + saver[1]
        floor_total = floor[0] + floor[1]
        print(f"{args.size}, {args.seconds:.0f} s each, {args.rounds} rounds, "
              f"% of one core (mean of the rounds):")
        print(share_line("caromb /s", *saver))
        print(share_line(floor_name, *floor))
        if floor_total > 0:
            print(f"  ratio caromb/{floor_name}: own {saver[0] / max(floor[0], 1e-9):.2f}, "
                  f"total {total / floor_total:.2f}")
            ratios = [(s[0] + s[1]) / max(f[0] + f[1], 1e-9) for s, f in rounds]
            print(f"  rounds' total ratios: min {min(ratios):.2f}, median "
                  f"{statistics.median(ratios):.2f}, max {max(ratios):.2f}")
        if gaps:
            gaps.sort()
            mean = statistics.fmean(gaps)
            p99 = gaps[min(len(gaps) - 1, int(0.99 * len(gaps)))]
            print(f"  caromb frame intervals over {len(gaps)} frames: mean {mean:.3f} ms, "
                  f"median {statistics.median(gaps):.3f} ms, p99 {p99:.3f} ms "
                  f"({1000.0 / mean:.2f} a second)")
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
