"""The real caromb's setup dialog under Xvfb, driven as a user drives it: the stored
settings change exactly as edited, and every other line of CONTROL.INI stays; nothing but
CONTROL.INI is written, and that only on OK, also after a file dialog."""

import os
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
BMP1 = (244, 38)


class SetupDialogTest(XTestCase):
    def setUp(self):
        super().setUp()
        self.open_dialog()

    def open_dialog(self):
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

    def files(self):
        """Every file and folder of the user's home, the screenshots apart: path to what
        a write would change."""
        found = {}
        for folder, folders, names in os.walk(self.x.home):
            found[folder] = "folder"
            for name in names:
                if not name.startswith("shot-"):
                    path = os.path.join(folder, name)
                    info = os.lstat(path)
                    found[path] = (info.st_ino, info.st_mtime_ns, info.st_size)
        return found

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

    def test_only_ok_writes_and_it_writes_only_the_settings(self):
        self.proc.kill()
        self.proc.wait()
        cancel = lambda: self.browse(("key", "Escape"))
        choose = lambda: self.browse(("type", "--delay", "50", "sea.bmp"), ("key", "Return"))
        cases = (("cancel_at_once", (), "Escape", set()),
                 ("cancel_after_file_dialogs", (cancel, choose), "Escape", set()),
                 ("ok_after_file_dialogs", (cancel, choose), "Return", {self.x.config_path()}))
        for name, steps, key, written in cases:
            with self.subTest(name):
                self.open_dialog()
                before = self.files()
                for step in steps:
                    step()
                self.x.xdotool("key", key)
                self.assertEqual(wait_exit(self.proc), 0)
                after = self.files()
                self.assertEqual({p for p in after if after[p] != before.get(p)} |
                                 {p for p in before if p not in after}, written)
        self.assertRegex(self.stored(), "\nBMP1=/(.*/)?sea.bmp\n")

    def browse(self, *commands):
        """Opens BMP1's file dialog and ends it by these xdotool commands."""
        self.double_click(BMP1)
        self.assertTrue(wait_until(lambda: self.file_dialog() is not None and
                                   self.file_dialog() == self.focused()), "no file dialog")
        for command in commands:
            self.x.xdotool(*command)
        self.assertTrue(wait_until(lambda: self.file_dialog() is None))

    def file_dialog(self):
        found = self.x.run("xdotool", "search", "--onlyvisible", "--name", "^Open$",
                           check=False).stdout.split()
        return int(found[0]) if found else None

    def focused(self):
        return int(self.x.run("xdotool", "getwindowfocus", check=False).stdout or 0)

    def double_click(self, at):
        self.x.xdotool("mousemove", str(self.origin[0] + at[0]), str(self.origin[1] + at[1]),
                       "click", "--repeat", "2", "--delay", "80", "1")


if __name__ == "__main__":
    unittest.main()
