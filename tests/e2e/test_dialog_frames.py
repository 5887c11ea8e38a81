"""The setup dialog and the About box as window managers see them: their exact captions, a
dialog frame (a title bar with no window menu and no buttons, a size that cannot change),
the client area centred on the screen with and without a window manager, a window
manager's close acting as Cancel, and a minimised dialog showing again at once. Openbox and
icewm are the real window managers here."""

import os
import re
import time
import unittest

from xsession import XTestCase, wait_exit, wait_until

WIDTH, HEIGHT = 640, 480
SETUP = ("Caromba Setup", (441, 353))
ABOUT = ("About Caromba", (417, 429))
ABOUT_BUTTON = (396, 304)  # in the setup dialog's client area

# The Motif hints that ask for a title bar and a border, movable and nothing else.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_MOVE = 0x4
MWM_DECOR_BORDER, MWM_DECOR_TITLE = 0x2, 0x8


class DialogFrames(XTestCase):
    width, height = WIDTH, HEIGHT

    def prop(self, window, name):
        return self.x.run("xprop", "-id", window, name).stdout

    def client_origin(self, window):
        info = self.x.run("xwininfo", "-id", window).stdout
        return tuple(int(re.search(rf"Absolute upper-left {axis}:\s+(-?\d+)", info).group(1))
                     for axis in "XY")

    def check_frame(self, window, caption, size):
        with self.subTest(caption=caption):
            self.assertEqual(self.prop(window, "WM_NAME"),
                             f'WM_NAME(STRING) = "{caption}"\n')
            self.assertEqual(self.prop(window, "_NET_WM_NAME"),
                             f'_NET_WM_NAME(UTF8_STRING) = "{caption}"\n')

            motif = self.prop(window, "_MOTIF_WM_HINTS").split("=")[1]
            flags, functions, decorations = (int(v, 16) for v in motif.split(",")[:3])
            self.assertEqual(flags, MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS)
            self.assertEqual(functions, MWM_FUNC_MOVE, "only moving, no menu or buttons")
            self.assertEqual(decorations, MWM_DECOR_BORDER | MWM_DECOR_TITLE)

            normal = self.prop(window, "WM_NORMAL_HINTS")
            w, h = size
            self.assertIn(f"program specified minimum size: {w} by {h}", normal)
            self.assertIn(f"program specified maximum size: {w} by {h}", normal)

            x, y = self.client_origin(window)
            self.assertLessEqual(abs(x - (WIDTH - w) / 2), 1, f"client area at x {x}")
            self.assertLessEqual(abs(y - (HEIGHT - h) / 2), 1, f"client area at y {y}")
            return x, y

    def open_both(self):
        proc = self.x.start()
        setup = self.x.window_titled(SETUP[0])
        self.assertIsNotNone(setup, "no setup dialog")
        origin = self.check_frame(setup, *SETUP)
        time.sleep(0.5)  # the first activation fills the dialog
        self.x.xdotool("mousemove", str(origin[0] + ABOUT_BUTTON[0]),
                       str(origin[1] + ABOUT_BUTTON[1]), "click", "1")
        about = self.x.window_titled(ABOUT[0])
        self.assertIsNotNone(about, "no About box")
        self.check_frame(about, *ABOUT)
        return proc, setup, about

    def test_without_a_window_manager(self):
        proc, _, _ = self.open_both()
        self.assertIsNone(proc.poll())

    def test_under_openbox_the_close_of_the_window_manager_is_cancel(self):
        self.assertIsNotNone(self.x.start_window_manager("openbox", "--sm-disable"),
                             "openbox did not start")
        proc, setup, about = self.open_both()
        # Framed by the window manager, with the client area where it asked to be.
        self.assertIn("_NET_FRAME_EXTENTS(CARDINAL) =", self.prop(setup, "_NET_FRAME_EXTENTS"))
        shot = os.environ.get("CAROMBA_DIALOG_SHOT")
        if shot:
            self.x.screenshot(shot)

        self.x.xdotool("key", "alt+F4")
        self.assertTrue(wait_until(lambda: self.x.run(
            "xdotool", "search", "--name", "^About Caromba$", check=False).returncode != 0),
            "the About box stayed open")
        self.assertIsNone(proc.poll(), "closing the About box ended the program")

        self.x.xdotool("windowactivate", "--sync", setup)
        self.x.xdotool("key", "alt+F4")
        self.assertEqual(wait_exit(proc), 0)
        self.assertFalse(os.path.exists(self.x.config_path()), "Cancel stored settings")

    def test_a_dialog_minimised_by_the_window_manager_shows_again(self):
        # Openbox draws a minimise button whatever a window asks for; icewm honours the
        # frame hints. Either way a dialog that could be minimised would be unmapped, and
        # without a task bar nobody would find it again.
        for wm in (("openbox", "--sm-disable"), ("icewm",)):
            with self.subTest(wm=wm[0]):
                manager = self.x.start_window_manager(*wm)
                self.assertIsNotNone(manager, f"{wm[0]} did not start")
                proc, setup, about = self.open_both()
                for window in (about, setup):
                    self.x.xdotool("windowminimize", window)
                    self.assertTrue(wait_until(lambda: "Normal" in self.prop(window, "WM_STATE")
                                               and "IsViewable" in self.x.run(
                                                   "xwininfo", "-id", window).stdout),
                                    "the dialog stayed minimised")
                # The About box is still the modal one open: Enter closes it, not the dialog.
                self.x.xdotool("windowactivate", "--sync", about)
                self.x.xdotool("key", "Return")
                self.assertTrue(wait_until(lambda: self.x.window_titled(ABOUT[0], timeout=0.5)
                                           is None))
                self.assertIsNone(proc.poll())
                proc.kill()
                proc.wait()
                manager.terminate()
                manager.wait()


if __name__ == "__main__":
    unittest.main()
