#!/usr/bin/env python3
"""The live saver's CPU beside its floor, in one run on one Xvfb: `caromb /s` in Normal
with two visible balls (200 and 150 pixels, on two real pictures), then the bare XShm
client (bench/bare_xshm) moving two discs alike. For each it reads the CPU time of the
program and of the X server over the same number of seconds, and prints the shares of
one core, the ratio of the totals and the saver's frame intervals.

    bench/measure_saver_cpu.py BUILD [--seconds 20] [--size 1920x1080] [--progress]
                                     [--mode 0] [--ini FILE]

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


def measure(x, proc, seconds):
    """Shares of one core of the program and of the X server over the seconds."""
    time.sleep(SETTLE_SECONDS)
    if proc.poll() is not None:
        sys.exit(f"{proc.args[0]} ended early: " + proc.stderr.read().decode())
    own, server, wall = cpu_seconds(proc.pid), cpu_seconds(x.xvfb.pid), time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - wall
    own = cpu_seconds(proc.pid) - own
    server = cpu_seconds(x.xvfb.pid) - server
    proc.terminate()
    proc.wait(timeout=10)
    return 100.0 * own / wall, 100.0 * server / wall, wall


def intervals(log, since, until):
    with open(log) as f:
        times = [int(line) for line in f if line.strip()]
    times = [t for t in times if since <= t <= until]
    gaps = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
    if not gaps:
        return None
    return (statistics.fmean(gaps), statistics.median(gaps),
            gaps[min(len(gaps) - 1, int(0.99 * len(gaps)))], len(gaps))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--progress", action="store_true", help="with the progress display")
    parser.add_argument("--mode", type=int, default=0)
    parser.add_argument("--ini", help="a CONTROL.INI of your own instead")
    args = parser.parse_args()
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
            x.write_config(settings_text({
                "BMP1": one, "BMP2": two, "Mode": args.mode,
                "ShowProgress": int(args.progress), "Rand1": 0, "Rand2": 0,
                "Size1": 4, "PosX1": 400, "PosY1": 400, "VelX1": 3, "VelY1": 2,
                "Size2": 3, "PosX2": width - 400, "PosY2": height - 300, "VelX2": -2, "VelY2": 3,
            }))
        log = os.path.join(work, "frames.log")
        x.env["CAROMBA_FRAME_LOG"] = log
        start = time.monotonic_ns()
        saver = measure(x, x.start("/s", program=caromb), args.seconds)
        end = time.monotonic_ns()
        del x.env["CAROMBA_FRAME_LOG"]
        floor = measure(x, x.start(program=bare), args.seconds)

        total = saver[0] + saver[1]
        floor_total = floor[0] + floor[1]
        print(f"{args.size}, {args.seconds:.0f} s each, % of one core:")
        print(f"  caromb /s    own {saver[0]:5.2f}  X server {saver[1]:5.2f}  total {total:5.2f}")
        print(f"  bare_xshm    own {floor[0]:5.2f}  X server {floor[1]:5.2f}  total {floor_total:5.2f}")
        if floor_total > 0:
            print(f"  ratio caromb/bare: own {saver[0] / max(floor[0], 1e-9):.2f}, "
                  f"total {total / floor_total:.2f}")
        gaps = intervals(log, start + int(SETTLE_SECONDS * 1e9), end)
        if gaps:
            mean, median, p99, count = gaps
            print(f"  caromb frame intervals over {count} frames: mean {mean:.3f} ms, "
                  f"median {median:.3f} ms, p99 {p99:.3f} ms ({1000.0 / mean:.2f} a second)")
    finally:
        x.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
