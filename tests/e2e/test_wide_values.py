"""No digit of a progress value is cut on a screen wider than 999 pixels: four-digit
positions, a negative one and a six-digit energy show every character, each label growing
to the left into its panel's free space, the right panel still ending at the right edge."""

import os
import unittest

from xsession import XTestCase, settings_text, wait_until

WIDTH, HEIGHT = 1600, 480

# Ball 1 (mass 9999) bounces up and down at x 1263: "1263.00" and an energy of
# 9999 * 5² / 2 = "124987.50". Ball 2 rests far left of the screen: "-1263.00".
SETTINGS = {
    "BMP1": "", "BMP2": "",
    "Size1": 1, "Mass1": 9999, "PosX1": 1263, "PosY1": 240, "VelX1": 0, "VelY1": 5,
    "Size2": 1, "Mass2": 1, "PosX2": -1263, "PosY2": 100, "VelX2": 0, "VelY2": 0,
    "Rand1": 0, "Rand2": 0, "Gravity": 0, "Friction": 0, "ShowProgress": 1, "Mode": 0,
}

# The first value of each panel, by the panel's left edge: from where the headers end
# (33, 88; the design columns begin at 40, 96) to before the next column, and the
# characters it has.
VALUES = {
    "xPos1": (33, 86, "1263.00"),
    "xPos2": (33, 86, "-1263.00"),
    "Energy": (88, None, "124987.50"),
}


class WideValues(XTestCase):
    width, height = WIDTH, HEIGHT

    def marks(self, shot, left, right):
        """The separate dark marks in the first text row between two columns, as the
        columns where each begins."""
        out = os.path.join(self.x.home, "row.gray")
        self.x.run("convert", shot, "-crop", f"{right - left}x15+{left}+4", "+repage",
                   "-colorspace", "gray", "-depth", "8", f"gray:{out}")
        with open(out, "rb") as raw:
            data = raw.read()
        width = right - left
        inked = [any(data[row * width + x] < 128 for row in range(15)) for x in range(width)]
        return [left + x for x in range(width) if inked[x] and (x == 0 or not inked[x - 1])]

    def test_every_character_shows(self):
        self.x.write_config(settings_text(SETTINGS))
        self.x.start("/s")
        self.assertIsNotNone(self.x.window_titled("Caromba"), "no saver window")
        self.assertTrue(wait_until(lambda: self.marks(self.x.screenshot(), 33, 80)),
                        "no progress shown")
        shot = self.x.screenshot()
        top = self.row(shot, 20)
        panels = {"xPos1": (0, WIDTH // 4), "xPos2": self.extent(top, WIDTH - 1),
                  "Energy": self.extent(top, WIDTH // 2)}
        self.assertEqual(panels["xPos2"][1], WIDTH, "Panel2 ends at the right edge")
        for name, (start, end, text) in VALUES.items():
            with self.subTest(name):
                left, right = panels[name]
                marks = self.marks(shot, left + start, left + end if end else right - 2)
                self.assertEqual(len(marks), len(text))
                # Wider than its design column, the value begins left of it.
                self.assertLess(marks[0] - left, start + 7)

    def row(self, shot, y):
        out = os.path.join(self.x.home, "top.gray")
        self.x.run("convert", shot, "-crop", f"{WIDTH}x1+0+{y}", "+repage", "-colorspace",
                   "gray", "-depth", "8", f"gray:{out}")
        with open(out, "rb") as raw:
            return raw.read()

    @staticmethod
    def extent(row, inside):
        """The columns of the panel that covers a column of a row: [left, right)."""
        left = right = inside
        while left > 0 and row[left - 1] != 0:
            left -= 1
        while right < len(row) and row[right] != 0:
            right += 1
        return left, right

if __name__ == "__main__":
    unittest.main()
