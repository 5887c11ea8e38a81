"""The progress display of a real saver run: with ShowProgress in Normal mode the three
panels stand along the top of the screen with the balls' numbers, and the balls, drawn
in every frame right under them, never paint over them."""

import os
import time
import unittest

from xsession import XTestCase, settings_text, wait_until

WIDTH, HEIGHT = 1024, 768
PANEL1 = (0, 0, 137, 41)
PANEL2 = (WIDTH - 137, 0, 137, 41)
PANEL3 = ((WIDTH - 153) // 2, 0, 153, 25)

# Ball 1 (no picture file: the teal notice picture) at rest under Panel1, ball 2 (aqua)
# at rest under Panel3; both are drawn again in every frame.
SETTINGS = {
    "BMP1": "", "BMP2": "",
    "Size1": 2, "Mass1": 8, "PosX1": 60, "PosY1": 50, "VelX1": 0, "VelY1": 0,
    "Size2": 2, "Mass2": 1, "PosX2": 512, "PosY2": 52, "VelX2": 0, "VelY2": 0,
    "Rand1": 0, "Rand2": 0, "Gravity": 0, "Friction": 0, "ShowProgress": 1, "Mode": 0,
}


def geometry(rect):
    x, y, w, h = rect
    return f"{w}x{h}+{x}+{y}"


class ProgressPanels(XTestCase):
    width, height = WIDTH, HEIGHT

    def setUp(self):
        super().setUp()
        self.x.write_config(settings_text(SETTINGS))

    def crop(self, shot, rect, name):
        out = os.path.join(self.x.home, f"{name}.rgb")
        self.x.run("convert", shot, "-crop", geometry(rect), "+repage", "-depth", "8",
                   f"rgb:{out}")
        with open(out, "rb") as raw:
            data = raw.read()
        return [tuple(data[k:k + 3]) for k in range(0, len(data), 3)]

    @staticmethod
    def ball_coloured(pixel):
        r, g, b = pixel
        return g - r > 60 and b - r > 60  # teal (0,128,128) or aqua (0,255,255)

    def shows_ball(self, pixels):
        # The notice texts stand in black on the ball's picture; most of it is colour.
        return sum(self.ball_coloured(p) for p in pixels) > len(pixels) // 2

    def test_panels_show_the_numbers_above_the_balls(self):
        proc = self.x.start("/s")
        # The balls show once frames run: teal in ball 1 just below Panel1.
        below_panel1 = (40, 60, 40, 20)
        self.assertTrue(wait_until(
            lambda: self.shows_ball(self.crop(self.x.screenshot(), below_panel1, "b1")),
            timeout=20), "ball 1 never appeared")
        time.sleep(1.0)  # a second of frames drawn under the panels
        shot = self.x.screenshot()
        self.assertIsNone(proc.poll(), "the saver ended by itself")

        for name, rect in (("Panel1", PANEL1), ("Panel2", PANEL2), ("Panel3", PANEL3)):
            pixels = self.crop(shot, rect, name)
            painted = sum(self.ball_coloured(p) for p in pixels)
            self.assertEqual(painted, 0, f"{painted} ball pixels on {name}")
            light = sum(min(p) > 180 for p in pixels)
            dark = sum(max(p) < 100 for p in pixels)
            self.assertGreater(light, len(pixels) // 2, f"{name} is not shown")
            self.assertGreater(dark, 20, f"{name} shows no text")

        # Ball 2 lies under Panel3 too: aqua right below it.
        below_panel3 = (PANEL3[0] + 60, 40, 30, 20)
        self.assertTrue(self.shows_ball(self.crop(shot, below_panel3, "b2")))

        # The labels hold this run's numbers, not the form's placeholder: the four
        # velocities (0.00) look alike and differ from ball 1's centre (60.00, 50.00).
        def label(panel, x, y, name):
            return self.crop(shot, (panel[0] + x, panel[1] + y, 40, 15), name)

        velocity = label(PANEL1, 40, 20, "xVel1")
        self.assertEqual(label(PANEL1, 88, 20, "yVel1"), velocity)
        self.assertEqual(label(PANEL2, 40, 20, "xVel2"), velocity)
        self.assertEqual(label(PANEL2, 88, 20, "yVel2"), velocity)
        self.assertNotEqual(label(PANEL1, 40, 4, "xPos1"), velocity)
        self.assertNotEqual(label(PANEL1, 40, 4, "xPos1"), label(PANEL1, 88, 4, "yPos1"))

        self.x.xdotool("key", "space")
        self.assertTrue(wait_until(lambda: proc.poll() is not None, timeout=10))


if __name__ == "__main__":
    unittest.main()
