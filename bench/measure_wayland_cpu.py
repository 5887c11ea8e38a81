#!/usr/bin/env python3
"""The live saver's CPU on Wayland beside its floor, in one run under sway's headless
backend (pixman, no input devices) as an unprivileged user: `caromb /s` in Normal with two
visible balls (200 and 150 pixels, on two real pictures), and bench/bare_wlshm, a bare
wl_shm client moving two discs alike. For each it reads the CPU time of the program and
of the compositor over the same seconds, taking turns for a number of rounds as
measure_saver_cpu.py does on X11, and prints the ratio of the summed totals.

    bench/measure_wayland_cpu.py BUILD [--seconds 20] [--rounds 3] [--size 1920x1080]

Run it as root: it makes the session's user as the end-to-end tests do.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from measure_saver_cpu import SETTLE_SECONDS, parsed, run_parser, shares, two_balls  # noqa: E402
from waysession import WaySession, missing_tools  # noqa: E402
from xsession import gradient_pictures  # noqa: E402


def measure(session, argv, name, compositor, seconds):
    """Shares of one core of the program and of the compositor over the seconds."""
    proc = session.start(argv)
    pid = session.pid_of(name)
    if pid is None:
        sys.exit(f"{name} did not start")
    time.sleep(SETTLE_SECONDS)
    if proc.poll() is not None:
        sys.exit(f"{name} ended early")
    (own, server), _ = shares((pid, compositor), seconds)
    os.kill(pid, 15)
    proc.wait(timeout=10)
    return own, server


def main():
    args = parsed(run_parser())
    if missing_tools():
        sys.exit("measure_wayland_cpu: missing " + ", ".join(missing_tools()))
    width, height = (int(v) for v in args.size.split("x"))
    build = os.path.abspath(args.build)
    session = WaySession(width, height)
    try:
        one, two = gradient_pictures(session.home, "640x480")
        session.write_config(two_balls(one, two, width, height))
        compositor = session.pid_of("sway")
        steps = {
            "caromb": lambda: measure(session, [os.path.join(build, "caromb"), "/s"], "caromb",
                                      compositor, args.seconds),
            "bare_wlshm": lambda: measure(session, [os.path.join(build, "bare_wlshm")],
                                          "bare_wlshm", compositor, args.seconds),
        }
        rounds = []
        for number in range(1, args.rounds + 1):
            order = ("caromb", "bare_wlshm") if number % 2 else ("bare_wlshm", "caromb")
            results = {name: steps[name]() for name in order}
            saver, floor = results["caromb"], results["bare_wlshm"]
            rounds.append((saver, floor))
            print(f"round {number}: caromb own {saver[0]:5.2f} sway {saver[1]:5.2f} "
                  f"total {sum(saver):5.2f} | bare_wlshm own {floor[0]:5.2f} sway "
                  f"{floor[1]:5.2f} total {sum(floor):5.2f} | ratio "
                  f"{sum(saver) / max(sum(floor), 1e-9):.2f}", flush=True)
        saver = sum(sum(s) for s, _ in rounds)
        floor = sum(sum(f) for _, f in rounds)
        ratios = [sum(s) / max(sum(f), 1e-9) for s, f in rounds]
        print(f"{args.size}, {args.seconds:.0f} s each, {args.rounds} rounds, % of one core "
              f"(program + sway): caromb {saver / len(rounds):.2f}, bare_wlshm "
              f"{floor / len(rounds):.2f}")
        print(f"  ratio caromb/bare_wlshm: total {saver / max(floor, 1e-9):.2f} (rounds: min "
              f"{min(ratios):.2f}, median {statistics.median(ratios):.2f}, max "
              f"{max(ratios):.2f})")
    finally:
        session.close()


if __name__ == "__main__":
    main()
