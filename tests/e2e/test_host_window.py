"""caromb inside a host's window: -window-id and XSCREENSAVER_WINDOW draw into that window
only, the host keeps input and cursor, the field follows the window's size, and the saver
ends by SIGTERM (as the host's own savers do) and when the window goes away."""

import os
import signal
import subprocess
import time
import unittest

from xcursor import cursor_visible
from xsession import XTestCase, coloured_share, settings_text, wait_exit, wait_until


class HostWindowTest(XTestCase):
    def test_draws_into_the_window_and_nowhere_else(self):
        host, window = self.x.host_window(100, 100, 320, 240)
        before = self.x.screenshot()
        for form in (str(window), hex(window)):
            with self.subTest(window_id=form):
                proc = self.x.start("-window-id", form)
                # Balls of the saver (the fallback pictures are teal and aqua) show inside.
                self.assertTrue(wait_until(lambda: coloured_share(
                    self.x.screenshot(), "320x240+100+100") > 0.01, timeout=15),
                    "nothing drawn in the host window")
                shot = self.x.screenshot()
                # Outside the window the screen is as it was.
                for geometry in ("1024x100+0+0", "100x768+0+0", "604x768+420+0", "1024x428+0+340"):
                    diff = self.x.run("compare", "-metric", "AE", "-crop", geometry, before, shot,
                                      "null:", check=False).stderr
                    self.assertEqual(float(diff.split()[0]), 0.0, geometry)
                # The host keeps input and the cursor: keys and movements change nothing.
                self.x.xdotool("mousemove", "200", "200")
                self.x.xdotool("mousemove", "260", "260")
                self.x.xdotool("click", "1")
                self.x.xdotool("key", "a")
                self.assertIsNone(wait_exit(proc, timeout=1.0))
                self.assertTrue(cursor_visible(self.x.display))
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(proc), -signal.SIGTERM)

    def test_small_previews_and_several_copies_run(self):
        _, small = self.x.host_window(0, 0, 160, 120)
        _, preview = self.x.host_window(200, 0, 320, 240)
        env_run = subprocess.Popen([os.environ.get("CAROMB", "caromb"), "-root"],
                                   env=dict(self.x.env, XSCREENSAVER_WINDOW=hex(small)),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.x.processes.append(env_run)
        preview_run = self.x.start("-window-id", str(preview))
        saver_run = self.x.start("/s")
        time.sleep(3)
        for proc in (env_run, preview_run, saver_run):
            self.assertIsNone(proc.poll(), proc.args)
        shot = self.x.screenshot()
        # The full-screen saver covers both; stop it and look at the previews.
        saver_run.send_signal(signal.SIGUSR1)
        self.assertEqual(wait_exit(saver_run), 0)
        self.assertTrue(wait_until(lambda: coloured_share(
            self.x.screenshot(), "160x120+0+0") > 0.01, timeout=10))
        del shot
        for proc in (env_run, preview_run):
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(wait_exit(proc), -signal.SIGTERM)

    def test_root_without_a_host_window_draws_on_the_root_window(self):
        proc = self.x.start("-root")
        self.assertTrue(wait_until(lambda: coloured_share(
            self.x.screenshot(), "1024x768+0+0") > 0.001, timeout=15))
        self.assertTrue(cursor_visible(self.x.display))
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc), -signal.SIGTERM)

    def test_the_field_follows_the_window_when_it_is_resized(self):
        # Checkers draws squares all over its field, so the field shows wherever it is.
        self.x.write_config(settings_text({"Mode": 3}))
        _, window = self.x.host_window(0, 0, 320, 240)
        proc = self.x.start("-window-id", str(window))
        self.assertTrue(wait_until(lambda: coloured_share(
            self.x.screenshot(), "320x240+0+0") > 0.2, timeout=15))
        for width, height in ((640, 480), (200, 150), (800, 600)):
            with self.subTest(size=(width, height)):
                self.x.xdotool("windowsize", str(window), str(width), str(height))
                # The new field's far corner fills with squares as well.
                corner = f"{width // 4}x{height // 4}+{width * 3 // 4}+{height * 3 // 4}"
                self.assertTrue(wait_until(lambda: coloured_share(
                    self.x.screenshot(), corner) > 0.2, timeout=15), corner)
                self.assertIsNone(proc.poll())
        # A window that got smaller: the squares stay within it.
        self.x.xdotool("windowsize", str(window), "200", "150")
        time.sleep(1)
        self.assertLess(coloured_share(self.x.screenshot(), "600x450+200+150"), 0.01)
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc), -signal.SIGTERM)

    def test_ends_when_the_window_goes_away(self):
        host, window = self.x.host_window(0, 0, 320, 240)
        proc = self.x.start("-window-id", str(window))
        time.sleep(2)
        self.assertIsNone(proc.poll())
        host.stdin.close()  # the host destroys its window
        self.assertEqual(wait_exit(proc, timeout=10), 0)

    def test_a_bad_window_id_is_a_clear_error(self):
        for args, code in ((("-window-id", "xyz"), 2), (("-window-id",), 2),
                           (("-window-id", "0x7ffffff0"), 1)):
            with self.subTest(args=args):
                proc = self.x.start(*args)
                self.assertEqual(wait_exit(proc), code)
                self.assertIn(b"caromb:", proc.stderr.read())


if __name__ == "__main__":
    unittest.main()
