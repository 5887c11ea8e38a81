#!/usr/bin/env python3
"""Measures the CPU time a running saver uses: starts a 1920x1080 Xvfb, runs `caromb /s`
(with an optional CONTROL.INI), lets it settle, and reads the process's user and system
time over a window of seconds. Prints the share of one core.

    bench/measure_saver_cpu.py BUILD/caromb [--seconds 20] [--ini FILE] [--size 1920x1080]
"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from xsession import XSession  # noqa: E402


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("caromb")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--ini")
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    x = XSession(width, height)
    try:
        if args.ini:
            os.makedirs(os.path.dirname(x.config_path()), exist_ok=True)
            shutil.copy(args.ini, x.config_path())
        proc = x.start("/s", program=os.path.abspath(args.caromb))
        time.sleep(3.0)
        if proc.poll() is not None:
            sys.exit("caromb ended early: " + proc.stderr.read().decode())
        start_cpu, start_wall = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(args.seconds)
        used = cpu_seconds(proc.pid) - start_cpu
        wall = time.monotonic() - start_wall
        print(f"caromb /s at {args.size}: {used:.2f} s CPU in {wall:.1f} s "
              f"= {100.0 * used / wall:.2f}% of one core")
    finally:
        x.close()


if __name__ == "__main__":
    main()
