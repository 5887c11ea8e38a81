"""Windows that go away or cannot be: the saver's or the dialog's own window destroyed by
another client or its client killed, or the saver's unmapped by another client, ends the
run with exit code 0; a host window too large
for the backdrops is refused with a clear error, drawn into that window, in little memory;
a set-up error in a host's window is drawn into it rather than into a box outside it; and
a DISPLAY with no X server behind it, or naming a screen the server does not have, takes
the no-display path instead of aborting."""

import os
import signal
import subprocess
import unittest

from xsession import (CAROMB, SECTION, XSession, XTestCase, proc_status, rss_mb, wait_exit,
                      wait_until)

FIXTURES = os.path.join(os.environ.get("CAROMBA_SOURCE_DIR", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")), "tests", "fixtures", "bmp")


def ignores_sigpipe(pid):
    ignored = proc_status(pid, "SigIgn")
    return ignored is not None and bool(int(ignored, 16) & (1 << (signal.SIGPIPE - 1)))


class WindowLossTest(XTestCase):
    def test_the_run_ends_when_its_own_window_goes(self):
        destroy = lambda w: self.x.destroy_window(w)
        kill = lambda w: self.x.xdotool("windowkill", str(w))
        # Unmapped, the saver's window still exists, but nobody sees it. The dialog is not
        # ended so, where the user's edits would go with it.
        unmap = lambda w: self.x.xdotool("windowunmap", str(w))
        cases = (("/s", "destroyed_by_another_client", destroy),
                 ("/s", "its_client_killed", kill),
                 ("/s", "unmapped_by_another_client", unmap),
                 ("/c", "destroyed_by_another_client", destroy),
                 ("/c", "its_client_killed", kill))
        for run, name, lose in cases:
            with self.subTest(run=run, loss=name):
                proc = self.x.start(run)
                window = self.x.window_of(proc)
                self.assertIsNotNone(window)
                # A write to the cut connection must not kill it by SIGPIPE before
                # it sees the loss; that race is why the signal is ignored.
                self.assertTrue(ignores_sigpipe(proc.pid))
                lose(window)
                self.assertEqual(wait_exit(proc, timeout=5), 0)
                # The lock went with it: the next saver runs.
                after = self.x.start("/s")
                self.assertIsNotNone(self.x.window_of(after))
                after.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(after), 0)

    def test_a_window_manager_that_takes_the_mapped_saver_in_is_no_loss(self):
        # Started after the saver, openbox re-parents its mapped window into a frame of
        # its own, which unmaps and maps it again.
        proc = self.x.start("/s")
        window = self.x.window_of(proc)
        self.assertIsNotNone(window)
        root = self.parent_of(window)
        self.x.start_window_manager("openbox", "--sm-disable")
        self.assertTrue(wait_until(lambda: self.parent_of(window) != root, timeout=10))
        self.assertIsNone(wait_exit(proc, timeout=2))
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc), 0)

    def parent_of(self, window):
        out = self.x.run("xwininfo", "-tree", "-id", str(window)).stdout
        return next(line.split()[3] for line in out.splitlines()
                    if line.strip().startswith("Parent window id:"))


class HostErrorTest(XTestCase):
    def children(self, window):
        """The child windows of a window: (width, height, x, y) each."""
        out = self.x.run("xwininfo", "-children", "-id", str(window)).stdout
        found = []
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("0x") and "x" in line.split()[-2]:
                geometry = line.split()[-2]  # WxH+X+Y
                size, x, y = geometry.replace("+", " ").split()
                width, height = size.split("x")
                found.append((int(width), int(height), int(x), int(y)))
        return found

    def test_a_window_too_large_for_the_backdrops_is_refused_in_little_memory(self):
        host, window = self.x.host_window(0, 0, 32767, 32767)
        proc = self.x.start("-window-id", str(window))
        self.assertTrue(wait_until(lambda: len(self.children(window)) >= 2, timeout=15))
        # The error is shown in the middle of the host's window, in a small notice.
        width, height, x, y = min(self.children(window), key=lambda c: c[0] * c[1])
        self.assertLessEqual(abs(x + width // 2 - 32767 // 2), 1)
        self.assertLessEqual(abs(y + height // 2 - 32767 // 2), 1)
        self.assertLess(rss_mb(proc.pid), 300)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc, timeout=5), -signal.SIGTERM)
        error = proc.stderr.read().decode()
        self.assertIn("32767 x 32767 pixels is too large", error)

    def test_a_set_up_error_is_drawn_into_the_host_window(self):
        self.x.write_config(f"{SECTION}\nBMP1={os.path.join(FIXTURES, 'notabitmap.bmp')}\n")
        _, window = self.x.host_window(0, 0, 480, 360)
        before = self.x.screenshot()
        proc = self.x.start("-window-id", str(window))
        self.assertTrue(wait_until(lambda: self.x.mean(self.x.screenshot(),
                                                       "480x100+0+130") > 0.02, timeout=15))
        shot = self.x.screenshot()
        # White text in the middle, black around it, nothing outside the window.
        self.assertEqual(self.x.pixel(shot, 5, 5), (0, 0, 0))
        self.assertEqual(self.x.pixel(shot, 474, 354), (0, 0, 0))
        self.assertGreater(self.x.mean(shot, "300x60+90+150"), 0.03)
        self.assertEqual(self.x.mean(shot, "480x20+0+0"), 0.0)
        for geometry in ("544x768+480+0", "1024x408+0+360"):
            diff = self.x.run("compare", "-metric", "AE", "-crop", geometry, before, shot,
                              "null:", check=False).stderr
            self.assertEqual(float(diff.split()[0]), 0.0, geometry)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc, timeout=5), -signal.SIGTERM)
        self.assertIn("notabitmap.bmp", proc.stderr.read().decode())


class NoDisplayTest(unittest.TestCase):
    RUNS = (("/s",), ("/c",), ("-root",), ("-window-id", "5"))

    def assert_no_display(self, display, reason):
        """Every kind of run with this DISPLAY says why it shows nothing, in one line, and
        ends with 1, where Qt would abort."""
        env = dict(os.environ, DISPLAY=display)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW"):
            env.pop(name, None)
        for args in self.RUNS:
            with self.subTest(display=display, args=args):
                done = subprocess.run([CAROMB, *args], env=env, capture_output=True, timeout=30)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr.decode(),
                                 f"caromb: no display to show a window on ({reason})\n")

    def test_a_display_without_a_server(self):
        number = next(n for n in range(99, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.assert_no_display(f":{number}", f"no X server answers at DISPLAY :{number}")

    def test_a_screen_the_server_does_not_have(self):
        x = XSession()
        try:
            for screen in (1, 5):
                self.assert_no_display(
                    f"{x.display}.{screen}",
                    f"the X server at DISPLAY {x.display}.{screen} has no such screen")
        finally:
            x.close()


if __name__ == "__main__":
    unittest.main()
