"""caromb /s over the monitors of an X11 session: two Xinerama heads of a Xephyr inside
Xvfb make one field under one window, the X screen resized while the saver runs sets the
scene up again at the new size, and a preview under a window manager keeps its host
window's origin and size after every resize."""

import shutil
import unittest

from xsession import XTestCase, settings_text, start_x_server, wait_exit, wait_for, wait_until


def geometry(session, window):
    """A window's position within its parent and size, as xwininfo reports them."""
    info = session.run("xwininfo", "-id", str(window)).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(fields[key]) for key in ("Relative upper-left X", "Relative upper-left Y",
                                              "Width", "Height"))


@unittest.skipUnless(shutil.which("Xephyr"), "Xephyr is missing")
class TwoHeadsTest(XTestCase):
    width, height = 1700, 700

    def test_one_window_covers_both_heads(self):
        xephyr, display = start_x_server(
            ["Xephyr", "-screen", "800x600", "-screen", "800x600", "+xinerama", "-nolisten",
             "tcp", "-noreset"], env=self.x.env)
        self.x.processes.append(xephyr)
        # From here on the session's programs, the saver's too, run on Xephyr's heads.
        self.x.env["DISPLAY"] = display
        self.assertTrue(wait_until(lambda: self.x.run("xdpyinfo", check=False).returncode == 0,
                                   timeout=20))
        self.x.write_config(settings_text({"Mode": 3}))  # Checkers: squares all over
        proc = self.x.start("/s")
        window = self.x.window_of(proc, timeout=20)
        self.assertIsNotNone(window)
        self.assertEqual(geometry(self.x, window), (0, 0, 1600, 600))
        # Both heads fill with squares.
        for head in ("800x600+0+0", "800x600+800+0"):
            self.assertTrue(wait_until(lambda: self.x.mean(self.x.screenshot(), head) > 0.05,
                                       timeout=20), head)
        proc.terminate()
        self.assertIsNotNone(wait_exit(proc))


class ScreenChangeTest(XTestCase):
    def test_the_window_follows_the_x_screen_when_it_is_resized(self):
        self.x.write_config(settings_text({"Mode": 3}))
        proc = self.x.start("/s")
        window = self.x.window_of(proc)
        self.assertIsNotNone(window)
        self.assertTrue(wait_until(lambda: geometry(self.x, window)[2:] == (1024, 768)))
        # xrandr reports an error for the output it cannot shrink; the screen changes.
        self.x.run("xrandr", "--fb", "640x480", check=False)
        self.assertTrue(wait_until(lambda: geometry(self.x, window)[2:] == (640, 480),
                                   timeout=15), geometry(self.x, window))
        self.assertIsNone(proc.poll())
        proc.terminate()
        self.assertIsNotNone(wait_exit(proc))


@unittest.skipUnless(shutil.which("openbox"), "openbox is missing")
class PreviewUnderWindowManagerTest(XTestCase):
    def test_the_preview_keeps_the_host_windows_origin_and_size(self):
        self.assertIsNotNone(self.x.start_window_manager("openbox", "--sm-disable"))
        _, host = self.x.host_window(50, 50, 320, 240)
        proc = self.x.start("-window-id", str(host))

        def children():
            tree = self.x.run("xwininfo", "-children", "-id", str(host)).stdout
            return [line.split()[0] for line in tree.splitlines()
                    if line.strip().startswith("0x")]
        child = wait_for(children, timeout=15)
        self.assertTrue(child)
        for width, height in ((400, 300), (200, 150), (640, 480)):
            with self.subTest(size=(width, height)):
                self.x.xdotool("windowsize", str(host), str(width), str(height))
                self.assertTrue(wait_until(lambda: geometry(self.x, child[0]) ==
                                           (0, 0, width, height), timeout=15),
                                geometry(self.x, child[0]))
        self.assertIsNone(proc.poll())
        proc.terminate()
        self.assertIsNotNone(wait_exit(proc))


if __name__ == "__main__":
    unittest.main()
