"""The saver shows its frames on X11 straight from its own pixels: what is on the screen is
exactly what the engine drew, in every mode, also after the window was covered and
uncovered, and also on a display without MIT-SHM. The saver stops asking for frames after
a known frame and writes its pixels out (CAROMBA_STOP_AFTER, CAROMBA_SURFACE_DUMP), so the
screen can be held against them pixel for pixel."""

import os
import subprocess
import unittest

from xsession import XSession, gradient_pictures, settings_text, wait_until

WIDTH, HEIGHT = 800, 600
FRAMES = 90


class DirectFramesTest(unittest.TestCase):
    xvfb_args = ()

    def setUp(self):
        self.x = XSession(WIDTH, HEIGHT, xvfb_args=self.xvfb_args)

    def tearDown(self):
        self.x.close()

    def run_saver(self, mode, progress=0):
        """Starts the saver in the mode with two visible balls; returns its pixels' file
        once it has stopped after FRAMES frames."""
        one, two = gradient_pictures(self.x.home, "320x240")
        self.x.write_config(settings_text({
            "BMP1": one, "BMP2": two, "Mode": mode, "ShowProgress": progress,
            "Rand1": 0, "Rand2": 0, "Size1": 4, "PosX1": 200, "PosY1": 250, "VelX1": 3,
            "VelY1": 2, "Size2": 3, "PosX2": 560, "PosY2": 330, "VelX2": -4, "VelY2": 3,
        }))
        dump = os.path.join(self.x.home, f"surface-{mode}.png")
        self.x.env["CAROMBA_STOP_AFTER"] = str(FRAMES)
        self.x.env["CAROMBA_SURFACE_DUMP"] = dump
        proc = self.x.start("/s")
        self.assertTrue(wait_until(lambda: os.path.exists(dump), timeout=20),
                        "the saver never reached its last frame")
        self.assertIsNone(proc.poll())
        return dump

    def differing(self, shot, dump, crop=None):
        """How many pixels of the screenshot differ from the saver's pixels."""
        args = ["compare", "-metric", "AE"]
        if crop:
            shot_part = os.path.join(self.x.home, "shot-part.png")
            dump_part = os.path.join(self.x.home, "dump-part.png")
            self.x.run("convert", shot, "-crop", crop, "+repage", shot_part)
            self.x.run("convert", dump, "-crop", crop, "+repage", dump_part)
            shot, dump = shot_part, dump_part
        result = subprocess.run(args + [shot, dump, "null:"], env=self.x.env,
                                capture_output=True, text=True, timeout=60)
        return int(float(result.stderr.split()[0]))

    def shows_exactly(self, dump, crop=None):
        # The last put may still be on its way when the file appears.
        return wait_until(lambda: self.differing(self.x.screenshot(), dump, crop) == 0,
                          timeout=5, step=0.3)

    def test_every_mode_shows_exactly_what_the_engine_drew(self):
        for mode in (0, 1, 2, 3):
            with self.subTest(mode=mode):
                dump = self.run_saver(mode)
                self.assertTrue(self.shows_exactly(dump), f"mode {mode}")
                self.assertGreater(self.x.mean(dump), 0.02, "the balls are on the screen")
                self.x.close()
                self.x = XSession(WIDTH, HEIGHT, xvfb_args=self.xvfb_args)

    def test_the_panels_stay_above_the_frames(self):
        dump = self.run_saver(0, progress=1)
        below = f"{WIDTH}x{HEIGHT - 60}+0+60"
        self.assertTrue(self.shows_exactly(dump, crop=below))
        # The top left panel, in its button-face colour, hides the black field there.
        self.assertGreater(self.x.mean(self.x.screenshot(), "100x30+4+4"), 0.3)

    def test_an_uncovered_window_shows_its_pixels_again(self):
        dump = self.run_saver(0)
        self.assertTrue(self.shows_exactly(dump))
        cover, _ = self.x.host_window(0, 0, WIDTH, HEIGHT)
        try:
            self.assertTrue(wait_until(
                lambda: self.differing(self.x.screenshot(), dump) > 1000, timeout=5),
                "the covering window hides the balls")
        finally:
            cover.stdin.close()
            cover.wait(timeout=10)
        self.assertTrue(self.shows_exactly(dump), "the uncovered window is repainted")


class WithoutSharedMemoryTest(DirectFramesTest):
    """A display without MIT-SHM, as a remote one: the same pixels by plain requests."""

    xvfb_args = ("-extension", "MIT-SHM")


if __name__ == "__main__":
    unittest.main()
