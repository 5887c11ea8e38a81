"""The real caromb's setup dialog under Xvfb, driven as a user drives it: the stored
settings change exactly as edited, and every other line of CONTROL.INI stays."""

import time
import unittest

from xsession import SECTION, XTestCase, wait_exit, wait_until


# A CONTROL.INI of other programs' sections around the saver's own, all twenty keys in it.
STORED = f"""; kept by hand
[Desktop]
Pattern=(None)

{SECTION}
BMP1=/pics/sky.bmp
BMP2=
Size1=2
Mass1=8
PosX1=51
PosY1=51
VelX1=0
VelY1=0
Size2=1
Mass2=1
PosX2=500
PosY2=325
VelX2=-5
VelY2=-4
Rand1=1
Rand2=1
Gravity=3
Friction=0
ShowProgress=0
Mode=1

[Other Saver]
Speed=7
"""

# Where controls lie in the dialog's client area (centres).
RANDOM1 = (24, 112)
MASS1 = (108, 156)
MASS1_FACE = (110, 148)  # inside the field, above its text
OK_BUTTON = (44, 304)
CANCEL_BUTTON = (124, 304)


class SetupDialogTest(XTestCase):
    def setUp(self):
        super().setUp()
        self.x.write_config(STORED)
        self.proc = self.x.start()
        self.window = self.x.window_titled("Caromba Setup")
        self.assertIsNotNone(self.window, "no setup dialog")
        shell = self.x.xdotool("getwindowgeometry", "--shell", self.window).stdout
        geometry = dict(line.split("=") for line in shell.split())
        self.origin = (int(geometry["X"]), int(geometry["Y"]))
        # The first activation has filled the controls once the randomized ball's mass is
        # greyed out.
        self.assertTrue(wait_until(lambda: self.pixel(MASS1_FACE) != (255, 255, 255)),
                        "the dialog was not filled")

    def pixel(self, at):
        return self.x.pixel(self.x.screenshot(), self.origin[0] + at[0], self.origin[1] + at[1])

    def click(self, at):
        self.x.xdotool("mousemove", str(self.origin[0] + at[0]), str(self.origin[1] + at[1]),
                       "click", "1")
        time.sleep(0.2)

    def stored(self):
        with open(self.x.config_path()) as f:
            return f.read()

    def test_ok_stores_the_edited_values_and_keeps_every_other_line(self):
        self.click(RANDOM1)
        self.click(MASS1)
        self.x.xdotool("key", "ctrl+a")
        self.x.xdotool("type", "--delay", "50", "42")
        self.click(OK_BUTTON)
        self.assertEqual(wait_exit(self.proc), 0)
        expected = STORED.replace("\nRand1=1\n", "\nRand1=0\n").replace("\nMass1=8\n",
                                                                          "\nMass1=42\n")
        self.assertEqual(self.stored(), expected)

    def test_cancel_stores_nothing(self):
        self.click(RANDOM1)
        self.click(MASS1)
        self.x.xdotool("type", "5")
        self.click(CANCEL_BUTTON)
        self.assertEqual(wait_exit(self.proc), 0)
        self.assertEqual(self.stored(), STORED)


if __name__ == "__main__":
    unittest.main()
