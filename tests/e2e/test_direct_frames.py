"""The saver shows its frames on X11 straight from its own pixels: what is on the screen is
exactly what the engine drew, in every mode, also after the window was covered and
uncovered, and also on a display without MIT-SHM. The saver stops asking for frames after
a known frame and writes out what its window shows (CAROMBA_STOP_AFTER,
CAROMBA_SURFACE_DUMP: its pixels, with the progress panels over them as Qt paints them then),
so the screen can be held against them pixel for pixel. The whole window is put once."""

import os
import re
import unittest

from xsession import (CAROMB, XSession, differing, gradient_pictures, settings_text, shows_exactly,
                      wait_until)

WIDTH, HEIGHT = 800, 600
FRAMES = 90


class DirectFramesTest(unittest.TestCase):
    xvfb_args = ()

    def setUp(self):
        self.x = XSession(WIDTH, HEIGHT, xvfb_args=self.xvfb_args)

    def tearDown(self):
        self.x.close()

    def run_saver(self, mode, progress=0, frames=FRAMES, program=CAROMB, program_args=(),
                  **settings):
        """Starts the saver in the mode with two visible balls; returns the file of what it
        shows once it has stopped after the frames."""
        one, two = gradient_pictures(self.x.home, "320x240")
        self.x.write_config(settings_text({
            "BMP1": one, "BMP2": two, "Mode": mode, "ShowProgress": progress,
            "Rand1": 0, "Rand2": 0, "Size1": 4, "PosX1": 200, "PosY1": 250, "VelX1": 3,
            "VelY1": 2, "Size2": 3, "PosX2": 560, "PosY2": 330, "VelX2": -4, "VelY2": 3,
            **settings,
        }))
        dump = os.path.join(self.x.home, f"surface-{mode}.png")
        self.x.env["CAROMBA_STOP_AFTER"] = str(frames)
        self.x.env["CAROMBA_SURFACE_DUMP"] = dump
        proc = self.x.start(*program_args, "/s", program=program)
        self.assertTrue(wait_until(lambda: os.path.exists(dump), timeout=20),
                        "the saver never reached its last frame")
        self.assertIsNone(proc.poll())
        return dump

    def test_the_first_frames_put_the_whole_window_once(self):
        # Traced on its way to the server: the window's first exposure shows the whole
        # surface, and nothing puts it a second time.
        trace = os.path.join(self.x.home, "trace.txt")
        fake = next(n for n in range(700, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                    and not os.path.exists(f"/tmp/.X{n}-lock"))
        dump = self.run_saver(0, frames=3, program="xtrace",
                              program_args=("-n", "-D", f":{fake}", "-o", trace, CAROMB))
        self.assertTrue(shows_exactly(self.x.screenshot, dump))
        puts = {}
        with open(trace, errors="replace") as log:
            for line in log:
                found = re.search(r"PutImage .*drawable=(0x[0-9a-f]+) .* (?:src-)?width=(\d+) "
                                  r"(?:src-)?height=(\d+)", line)
                if found:
                    puts.setdefault(found.group(1), []).append(
                        (int(found.group(2)), int(found.group(3))))
        # The frames' window is the one put to most, a ball or two each frame.
        window = max(puts, key=lambda drawable: len(puts[drawable]))
        self.assertEqual(puts[window].count((WIDTH, HEIGHT)), 1, puts[window])

    def test_every_mode_shows_exactly_what_the_engine_drew(self):
        for mode in (0, 1, 2, 3):
            with self.subTest(mode=mode):
                dump = self.run_saver(mode)
                self.assertTrue(shows_exactly(self.x.screenshot, dump), f"mode {mode}")
                self.assertGreater(self.x.mean(dump), 0.02, "the balls are on the screen")
                self.x.close()
                self.x = XSession(WIDTH, HEIGHT, xvfb_args=self.xvfb_args)

    def test_the_panels_stay_above_the_frames(self):
        # Ball 1 runs up into the top left corner, under Panel1, while its values change
        # in every frame.
        dump = self.run_saver(0, progress=1, frames=30, PosX1=150, PosY1=150, VelX1=-3,
                              VelY1=-2)
        self.assertTrue(shows_exactly(self.x.screenshot, dump))
        # The top left panel, in its button-face colour, hides the ball there.
        self.assertGreater(self.x.mean(self.x.screenshot(), "100x30+4+4"), 0.8)

    def test_a_column_that_grows_and_shrinks_shows_exactly(self):
        # Ball 1 crosses x 1000 to the right and ball 2 to the left while the saver runs:
        # the column of ball 1's x grows to the left for four digits, ball 2's shrinks back.
        self.x.close()
        self.x = XSession(1600, 480, xvfb_args=self.xvfb_args)
        dump = self.run_saver(0, progress=1, frames=20, Size1=1, PosX1=985, PosY1=100,
                              VelX1=3, VelY1=0, Size2=1, PosX2=1015, PosY2=300, VelX2=-3,
                              VelY2=0, Gravity=0, Friction=0)
        self.assertTrue(shows_exactly(self.x.screenshot, dump))

    def test_an_uncovered_window_shows_its_pixels_again(self):
        dump = self.run_saver(0, progress=1)
        self.assertTrue(shows_exactly(self.x.screenshot, dump))
        cover, _ = self.x.host_window(0, 0, WIDTH, HEIGHT)
        try:
            self.assertTrue(wait_until(
                lambda: differing(self.x.screenshot(), dump) > 1000, timeout=20),
                "the covering window hides the balls")
        finally:
            cover.stdin.close()
            cover.wait(timeout=10)
        self.assertTrue(shows_exactly(self.x.screenshot, dump),
                        "the uncovered window is repainted")

    def test_qt_painting_shows_the_same_frames(self):
        # Forced onto Qt's painting of the window, as a display whose pixels are not ours
        # gets it.
        self.x.env["CAROMBA_PRESENTER"] = "qt"
        dump = self.run_saver(0)
        self.assertTrue(shows_exactly(self.x.screenshot, dump))

    def test_the_screen_is_held_once(self):
        # Qt keeps no backing store of the window beside the pixels that the X server
        # reads: of the saver's shared mappings, only the MIT-SHM segment is screen-sized.
        if self.xvfb_args:
            self.skipTest("without MIT-SHM the pixels are in no shared mapping")
        self.run_saver(0, progress=1)
        saver = self.x.processes[-1]
        screen_bytes = WIDTH * HEIGHT * 4
        large = []
        with open(f"/proc/{saver.pid}/maps") as maps:
            for line in maps:
                fields = line.split()
                start, end = (int(v, 16) for v in fields[0].split("-"))
                if fields[1][3] == "s" and end - start >= screen_bytes // 2:
                    large.append((end - start, line.strip()))
        self.assertEqual(len(large), 1, large)
        self.assertGreaterEqual(large[0][0], screen_bytes, large)


class WithoutSharedMemoryTest(DirectFramesTest):
    """A display without MIT-SHM, as a remote one: the same pixels by plain requests."""

    xvfb_args = ("-extension", "MIT-SHM")


if __name__ == "__main__":
    unittest.main()
