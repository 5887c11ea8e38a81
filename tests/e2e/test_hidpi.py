"""The saver on a screen that Qt scales by 2, set either way a desktop sets it (QT_SCALE_FACTOR,
or Xft.dpi on the root window): the window covers exactly the screen, the field has one pixel
per device pixel up to the screen's edges, and the progress panels line the top edge."""

import os
import re
import subprocess
import unittest

from xsession import XTestCase, settings_text, wait_until

WIDTH, HEIGHT = 640, 480
RED, BLUE = (255, 0, 0), (0, 0, 255)

# Two balls 50 pixels wide at rest in the bottom corners of the field, each on a picture of
# one colour: ball 1 from x 1 to 50, ball 2 from x 590 to 639, both down to y 479.
SETTINGS = {
    "Size1": 1, "Mass1": 1, "PosX1": 26, "PosY1": 455, "VelX1": 0, "VelY1": 0,
    "Size2": 1, "Mass2": 1, "PosX2": 615, "PosY2": 455, "VelX2": 0, "VelY2": 0,
    "Rand1": 0, "Rand2": 0, "Gravity": 0, "Friction": 0, "ShowProgress": 1, "Mode": 0,
}
MIDDLE_ROW = 455



class ScaledScreen(XTestCase):
    width, height = WIDTH, HEIGHT

    def setUp(self):
        super().setUp()
        pictures = []
        for name, colour in (("red", "red"), ("blue", "blue")):
            path = os.path.join(self.x.home, name + ".bmp")
            self.x.run("convert", "-size", "50x50", f"xc:{colour}", "-type", "TrueColor",
                       "BMP3:" + path)
            pictures.append(path)
        self.x.write_config(settings_text({"BMP1": pictures[0], "BMP2": pictures[1],
                                           **SETTINGS}))

    def by_scale_factor(self):
        self.x.env["QT_SCALE_FACTOR"] = "2"

    def by_xft_dpi(self):
        # The server forgets its resources when its last client leaves: one stays.
        spy = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"], env=self.x.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x.processes.append(spy)
        resources = os.path.join(self.x.home, "Xresources")
        with open(resources, "w") as f:
            f.write("Xft.dpi: 192\n")
        self.x.run("xrdb", "-nocpp", "-merge", resources)
        self.assertIn("192", self.x.run("xrdb", "-query").stdout)

    def strip(self, shot, geometry):
        """The pixels of a WxH+X+Y strip of a screenshot, in order."""
        out = os.path.join(self.x.home, "strip.rgb")
        self.x.run("convert", shot, "-crop", geometry, "+repage", "-depth", "8", f"rgb:{out}")
        with open(out, "rb") as raw:
            data = raw.read()
        return [tuple(data[k:k + 3]) for k in range(0, len(data), 3)]

    def row(self, shot, y):
        return self.strip(shot, f"{WIDTH}x1+0+{y}")

    def column(self, shot, x):
        return self.strip(shot, f"1x{HEIGHT}+{x}+0")

    def check_saver(self):
        proc = self.x.start("/s")
        window = self.x.window_titled("Caromba")
        self.assertIsNotNone(window, "no saver window")
        self.assertTrue(wait_until(lambda: self.x.pixel(self.x.screenshot(), 25, MIDDLE_ROW)
                                   == RED), "ball 1 not drawn where it rests")
        info = self.x.run("xwininfo", "-id", window).stdout
        self.assertEqual(re.findall(r"(?:Width|Height): (\d+)", info), [str(WIDTH), str(HEIGHT)])

        shot = self.x.screenshot()
        middle = self.row(shot, MIDDLE_ROW)
        self.assertEqual([x for x, p in enumerate(middle) if p == RED], list(range(1, 51)))
        self.assertEqual([x for x, p in enumerate(middle) if p == BLUE], list(range(590, 640)))
        for x, colour in ((26, RED), (615, BLUE)):
            column = self.column(shot, x)
            self.assertEqual([y for y, p in enumerate(column) if p == colour],
                             list(range(430, 480)), f"column {x}")

        # Panel2 ends at the right edge, Panel3 stands over the middle; both scaled by Qt.
        for x, height, name in ((WIDTH - 1, 82, "Panel2"), (WIDTH // 2, 50, "Panel3")):
            column = self.column(shot, x)
            self.assertNotIn((0, 0, 0), column[:height], name)
            self.assertEqual(column[height], (0, 0, 0), name)
        proc.terminate()

    def test_qt_scale_factor_2(self):
        self.by_scale_factor()
        self.check_saver()

    def test_xft_dpi_192(self):
        self.by_xft_dpi()
        self.check_saver()


if __name__ == "__main__":
    unittest.main()
