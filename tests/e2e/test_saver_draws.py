"""The real saver under Xvfb draws its balls: with two real bitmaps set, a screenshot of
`caromb /s` shows two round windows onto the two pictures, laid side by side over the
screen, on black, and they move."""

import signal
import subprocess
import unittest

from xsession import SECTION, XTestCase, gradient_pictures, wait_exit, wait_until


def pixels(x, path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    width, height = (int(v) for v in x.run("identify", "-format", "%w %h", path).stdout.split())
    return width, height, raw


class SaverDrawsTest(XTestCase):
    width, height = 800, 600

    def setUp(self):
        super().setUp()
        self.tiles = [(path, pixels(self.x, path)[2])
                      for path in gradient_pictures(self.x.home, "90x70")]
        self.x.write_config(SECTION + "\n"
                            f"BMP1={self.tiles[0][0]}\nBMP2={self.tiles[1][0]}\n"
                            "Rand1=0\nSize1=4\nPosX1=150\nPosY1=150\nVelX1=1\nVelY1=1\n"
                            "Rand2=0\nSize2=2\nPosX2=600\nPosY2=400\nVelX2=-1\nVelY2=-1\n"
                            "Mode=0\nShowProgress=0\n")

    def balls(self, shot):
        """For each picture, the screen pixels that show it, and whether any pixel is
        neither black nor a picture's pixel at that place."""
        width, height, raw = pixels(self.x, shot)
        self.assertEqual((width, height), (self.width, self.height))
        found = [[], []]
        stray = 0
        for y in range(height):
            for x in range(width):
                at = (y * width + x) * 3
                pixel = raw[at:at + 3]
                if pixel == b"\0\0\0":
                    continue
                tile_at = ((y % 70) * 90 + x % 90) * 3
                which = [i for i in (0, 1) if self.tiles[i][1][tile_at:tile_at + 3] == pixel]
                if not which:
                    stray += 1
                for i in which:
                    found[i].append((x, y))
        return found, stray

    def assert_round(self, points, diameter):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.assertAlmostEqual(max(xs) - min(xs) + 1, diameter, delta=2)
        self.assertAlmostEqual(max(ys) - min(ys) + 1, diameter, delta=2)
        # A disc fills pi/4 of its square.
        self.assertAlmostEqual(len(points) / diameter ** 2, 3.14159 / 4, delta=0.02)
        return min(xs), min(ys)

    def test_two_round_windows_onto_the_pictures_move_on_black(self):
        proc = self.x.start("/s")
        self.assertIsNotNone(self.x.window_titled("Caromba"), "no saver window")
        self.assertTrue(wait_until(lambda: any(self.balls(self.x.screenshot())[0]), timeout=15),
                        "no ball on the screen")
        corners = []
        for _ in range(2):
            shot = self.x.screenshot()
            found, stray = self.balls(shot)
            self.assertEqual(stray, 0, shot)
            corners.append((self.assert_round(found[0], 200), self.assert_round(found[1], 100)))
            self.x.run("sleep", "0.5")
        self.assertNotEqual(corners[0], corners[1], "the balls do not move")
        # Ball 1 moves right and down, ball 2 left and up.
        self.assertGreater(corners[1][0][0], corners[0][0][0])
        self.assertLess(corners[1][1][1], corners[0][1][1])
        proc.send_signal(signal.SIGUSR1)
        self.assertEqual(wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
