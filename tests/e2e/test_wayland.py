"""caromb in a Wayland session as a user's runs: sway's headless backend as an unprivileged
user. The saver is full screen on every output with one field across them, follows an
output added while it runs, ends on a key, a button or a motion of three pixels on both
axes and when the compositor closes its window, starts from swayidle as the README says,
and the X11 host modes say that they need X11."""

import os
import signal
import subprocess
import time
import unittest

from waysession import CAROMB, WaySession, missing_tools
from xsession import (coloured_share, gradient_pictures, pixel, settings_text, shows_exactly,
                      wait_for, wait_until)


@unittest.skipIf(missing_tools(), f"missing {', '.join(missing_tools())}")
class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.w = WaySession(1024, 768)
        one, two = gradient_pictures(self.w.home, "320x240")
        # Both balls start on the first output; the second lies beyond its right edge.
        self.w.write_config(settings_text({
            "BMP1": one, "BMP2": two, "Rand1": 0, "Rand2": 0, "ShowProgress": 1,
            "Size1": 4, "PosX1": 300, "PosY1": 300, "VelX1": 6, "VelY1": 0,
            "Size2": 3, "PosX2": 700, "PosY2": 500, "VelX2": 0, "VelY2": 2}))

    def tearDown(self):
        self.w.close()

    def saver_windows(self, count):
        """The saver's windows once there are that many, each full screen; none if not."""
        def look():
            found = [w for w in self.w.windows() if w[0] == "caromb"]
            return found if len(found) == count and all(w[2] == 1 for w in found) else None
        return wait_for(look, timeout=20) or []

    def test_full_screen_on_every_output_with_one_field(self):
        second = self.w.add_output(800, 600, 1024, 0)
        outputs = self.w.outputs()
        proc = self.w.start([CAROMB, "/s"], stderr=subprocess.PIPE)
        windows = self.saver_windows(2)
        self.assertEqual(sorted(w[1] for w in windows), sorted(outputs.values()))
        # Ball 1 travels right: from the first output onto the second.
        self.assertTrue(wait_until(lambda: coloured_share(
            self.w.screenshot(second)) > 0.01, timeout=30), "no ball reached the second output")
        for name in outputs:
            shot = self.w.screenshot(name)
            # Black to the bottom corners, where sway's own background would show.
            width, height = outputs[name][2:]
            for x, y in ((2, height - 3), (width - 3, height - 3)):
                self.assertEqual(pixel(shot, x, y), (0, 0, 0), (name, x, y))
        self.assertIsNone(proc.poll())
        # The seat has no keyboard until wtype's virtual one, and a key sent before Qt has
        # taken the new keyboard up is lost: wtype waits a second between making its
        # keyboard and pressing the key, and keys come until one ends the saver.
        self.assertTrue(wait_until(lambda: self.w.run(["wtype", "-s", "1000", "q"]).returncode
                                   == 0 and wait_until(lambda: proc.poll() is not None,
                                                       timeout=2),
                                   timeout=30), "no key ended the saver")
        self.assertEqual(proc.wait(timeout=15), 0)
        self.assertEqual(proc.stderr.read(), b"")

    def test_the_screen_shows_the_frames_and_panels_exactly(self):
        # Our own wl_shm buffers show the saver's pixels with the progress panels over
        # them, pixel for pixel, the last frame too.
        dump = os.path.join(self.w.home, "surface.png")
        proc = self.w.start([CAROMB, "/s"], extra={
            "CAROMBA_PRESENTER": "wayland", "CAROMBA_STOP_AFTER": "40",
            "CAROMBA_SURFACE_DUMP": dump}, stderr=subprocess.PIPE)
        self.assertTrue(wait_until(lambda: os.path.exists(dump), timeout=30),
                        "the saver never reached its last frame")
        self.assertTrue(shows_exactly(self.w.screenshot, dump))
        os.kill(self.w.pid_of("caromb"), signal.SIGTERM)
        proc.wait(timeout=15)
        self.assertEqual(proc.stderr.read(), b"")

    def pointer_device(self):
        """A pointer for the seat, so that swaymsg's cursor commands reach the saver."""
        program = os.environ.get("CAROMBA_POINTER_DEVICE")
        if not program or not os.path.exists(program):
            self.skipTest("CAROMBA_POINTER_DEVICE names no pointer_device")
        device = self.w.start([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.assertEqual(device.stdout.readline(), b"ready\n")
        self.assertTrue(wait_until(lambda: '"pointer"' in self.w.swaymsg(
            "-t", "get_inputs").stdout, timeout=10))
        return device

    def test_pointer_motion_and_buttons_end_it_by_the_saver_rules(self):
        device = self.pointer_device()

        def cursor_at(x, y):
            self.w.swaymsg("seat", "seat0", "cursor", "set", str(x), str(y))
        cursor_at(500, 400)
        proc = self.w.start([CAROMB, "/s"])
        self.assertEqual(len(self.saver_windows(1)), 1)
        # The first motion sets the reference: at 500,400 where the window came under the
        # pointer, or at 501,401. From there far on one axis alone, or two pixels on both,
        # do not end the saver; three on both do.
        cursor_at(501, 401)
        for x, y in ((510, 401), (501, 410), (502, 402)):
            cursor_at(x, y)
            time.sleep(0.5)
            self.assertIsNone(proc.poll(), (x, y))
        cursor_at(504, 404)
        self.assertEqual(proc.wait(timeout=15), 0)
        # A button alone ends it too. The window shows a moment before sway gives it the
        # pointer, and a button pressed then reaches no window: buttons come until one
        # ends the saver.
        proc = self.w.start([CAROMB, "/s"])
        self.assertEqual(len(self.saver_windows(1)), 1)

        def press():
            device.stdin.write(b"button\n")
            device.stdin.flush()
            return wait_until(lambda: proc.poll() is not None, timeout=2)
        self.assertTrue(wait_until(press, timeout=30), "no button ended the saver")
        self.assertEqual(proc.wait(timeout=15), 0)
        device.stdin.close()

    def test_the_compositor_closing_its_window_ends_it(self):
        proc = self.w.start([CAROMB, "/s"], stderr=subprocess.PIPE)
        self.assertEqual(len(self.saver_windows(1)), 1)
        self.w.swaymsg("[app_id=caromb]", "kill")
        self.assertEqual(proc.wait(timeout=15), 0)
        self.assertEqual(proc.stderr.read(), b"")

    def test_an_output_added_while_it_runs_is_covered_too(self):
        proc = self.w.start([CAROMB, "/s"])
        self.assertEqual(len(self.saver_windows(1)), 1)
        second = self.w.add_output(640, 480, 1024, 0)
        windows = self.saver_windows(2)
        self.assertIn(self.w.outputs()[second], [w[1] for w in windows])
        self.assertIsNone(proc.poll())

    def test_swayidle_starts_the_saver(self):
        # As the README says, with a timeout of one second.
        idle = self.w.start(["swayidle", "-w", "timeout", "1", f"'{CAROMB}' /s"])
        self.assertTrue(wait_until(lambda: self.w.pids(f"^{CAROMB} /s$"), timeout=30),
                        "swayidle did not start the saver")
        self.assertEqual(len(self.saver_windows(1)), 1)
        self.assertIsNone(idle.poll())

    def test_the_setup_dialog_opens(self):
        proc = self.w.start([CAROMB, "/c"])
        self.assertTrue(wait_until(lambda: any(w[0] == "caromb" for w in self.w.windows()),
                                   timeout=20))
        self.assertIsNone(proc.poll())

    def test_the_x11_host_modes_say_that_they_need_x11(self):
        for args in (("-root",), ("-window-id", "5")):
            with self.subTest(args=args):
                done = self.w.run([CAROMB, *args])
                self.assertEqual(done.returncode, 1)
                self.assertIn("X11", done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)

    def test_no_compositor_and_no_display_is_one_line_and_exit_1(self):
        done = self.w.run([CAROMB, "/s"], extra={"WAYLAND_DISPLAY": "wayland-none"})
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.splitlines(),
                         ["caromb: no display to show a window on (DISPLAY is not set, no "
                          "Wayland compositor answers at WAYLAND_DISPLAY wayland-none)"])


if __name__ == "__main__":
    unittest.main()
