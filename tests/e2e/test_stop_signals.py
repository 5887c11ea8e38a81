"""Stop signals are never fatal: any number of SIGUSR1, SIGTERM, SIGINT and SIGHUP, at any
moment from the handlers' installation to the end, start-up, set-up and shutdown included,
end the saver, the dialog and a host's saver once and cleanly, with exit code 0; a host's
saver that a terminating signal stopped then ends by that signal, as the host's own savers
do. A stop during a long set-up, or the host window's loss then, ends the process at once."""

import os
import signal
import subprocess
import time
import unittest

from xsession import SECTION, XTestCase, proc_status, rss_mb, wait_exit, wait_until

STOPS = (signal.SIGUSR1, signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def handles_stop_signals(pid):
    """Whether the process has its handlers for the stop signals (its SigCgt mask)."""
    caught = proc_status(pid, "SigCgt")
    return caught is not None and all(int(caught, 16) & (1 << (s - 1)) for s in STOPS)


def send(proc, sig):
    try:
        proc.send_signal(sig)
    except ProcessLookupError:
        pass


def stream(proc, seconds=10):
    """The four stop signals in turn, one every 2 ms, until the process has ended."""
    deadline = time.monotonic() + seconds
    i = 0
    while proc.poll() is None and time.monotonic() < deadline:
        send(proc, STOPS[i % len(STOPS)])
        i += 1
        time.sleep(0.002)


def two_terms_5ms_apart(proc):
    send(proc, signal.SIGTERM)
    time.sleep(0.005)
    send(proc, signal.SIGTERM)


def all_four_at_once(proc):
    for sig in STOPS:
        send(proc, sig)


# (name, from when, what is sent)
TIMINGS = (
    ("two_terms_5ms_apart_while_running", "running", two_terms_5ms_apart),
    ("all_four_at_once_while_running", "running", all_four_at_once),
    ("a_stream_from_start_up_to_the_end", "handlers", stream),
    ("a_stream_while_running_and_shutting_down", "running", stream),
)


class StopSignalTest(XTestCase):
    def start(self, run):
        if run == "hosted":
            _, window = self.x.host_window(0, 0, 320, 240)
            return self.x.start("-window-id", str(window))
        return self.x.start("/s" if run == "saver" else "/c")

    def test_stop_signals_end_every_run_once_and_cleanly(self):
        for run in ("saver", "dialog", "hosted"):
            for name, moment, sending in TIMINGS:
                for attempt in range(3):
                    with self.subTest(run=run, timing=name, attempt=attempt):
                        proc = self.start(run)
                        if moment == "handlers":
                            self.assertTrue(wait_until(lambda: handles_stop_signals(proc.pid),
                                                       timeout=10, step=0.001))
                        elif run == "hosted":
                            time.sleep(1.5)
                        else:
                            self.assertIsNotNone(self.x.window_of(proc))
                        sending(proc)
                        code = wait_exit(proc, timeout=10)
                        if run != "hosted":
                            self.assertEqual(code, 0)
                        elif sending is two_terms_5ms_apart and moment == "running":
                            self.assertEqual(code, -signal.SIGTERM)
                        else:
                            # SIGUSR1 last, or a stop during the set-up: 0.
                            self.assertIn(code, (0, -signal.SIGTERM, -signal.SIGINT,
                                                 -signal.SIGHUP))


class SetUpStopTest(XTestCase):
    """A host window of 8192 x 8192 (the most a backdrop may have) and two large noisy
    pictures make a set-up of more than a second, which a stop must not wait for."""

    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"caromba-big-{os.getpid()}")
        os.makedirs(cls.folder, exist_ok=True)
        cls.picture = os.path.join(cls.folder, "noise.png")
        subprocess.run(["convert", "-size", "4096x4096", "xc:", "+noise", "Random", "-type",
                        "TrueColor", cls.picture], check=True)

    @classmethod
    def tearDownClass(cls):
        os.remove(cls.picture)
        os.rmdir(cls.folder)

    def test_a_stop_during_set_up_ends_the_process_at_once(self):
        stops = (("stop_signal", lambda proc, host, window: proc.send_signal(signal.SIGTERM)),
                 ("host_window_closed", lambda proc, host, window: host.stdin.close()),
                 ("host_window_destroyed_by_another_client",
                  lambda proc, host, window: self.x.destroy_window(window)))
        self.x.write_config(f"{SECTION}\nBMP1={self.picture}\nBMP2={self.picture}\n")
        for name, stop in stops:
            with self.subTest(stop=name):
                host, window = self.x.host_window(0, 0, 8192, 8192)
                proc = self.x.start("-window-id", str(window))
                # Past the window's surface and into the pictures: in the midst of set-up.
                self.assertTrue(wait_until(lambda: (rss_mb(proc.pid) or 0) > 400, timeout=20,
                                           step=0.005))
                stop(proc, host, window)
                stopped = time.monotonic()  # the signal sent, the window gone
                # A host's saver ends by the host's signal, as its own savers do.
                expected = -signal.SIGTERM if name == "stop_signal" else 0
                self.assertEqual(wait_exit(proc, timeout=10), expected)
                self.assertLess(time.monotonic() - stopped, 0.5)


if __name__ == "__main__":
    unittest.main()
