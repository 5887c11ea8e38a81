"""cmake --install into a scratch prefix gives the programs, XScreenSaver's description,
the desktop entry, the icon and the manual page."""

import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

BUILD = os.environ["CAROMBA_BUILD_DIR"]


class InstallTest(unittest.TestCase):
    def test_installed_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                           capture_output=True)
            expected = ["bin/caromb", "bin/caromb-render", "share/xscreensaver/config/caromb.xml",
                        "share/applications/caromb.desktop",
                        "share/icons/hicolor/64x64/apps/caromb.png", "share/man/man1/caromb.1"]
            for path in expected:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
            for program in ("bin/caromb", "bin/caromb-render"):
                self.assertTrue(os.access(os.path.join(prefix, program), os.X_OK), program)

            saver = ET.parse(os.path.join(prefix, "share/xscreensaver/config/caromb.xml")).getroot()
            self.assertEqual(saver.tag, "screensaver")
            self.assertEqual(saver.get("name"), "caromb")
            self.assertEqual(saver.get("_label"), "Velkins' Caromba")
            self.assertEqual(saver.find("command").get("arg"), "-root")
            self.assertIn('run "caromb" with no', " ".join(saver.find("_description").text.split()))

            with open(os.path.join(prefix, "share/applications/caromb.desktop")) as entry:
                lines = entry.read().splitlines()
            self.assertIn("Exec=caromb /c", lines)
            self.assertIn("Icon=caromb", lines)
            check = subprocess.run(["desktop-file-validate",
                                    os.path.join(prefix, "share/applications/caromb.desktop")],
                                   capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

            page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man1/caromb.1")],
                                  capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(page.returncode, 0, page.stderr)
            for words in ("-window-id", "SIGUSR1", "CONTROL.INI", "XSCREENSAVER_WINDOW"):
                self.assertIn(words, page.stdout.replace("\u2010", "-"))


if __name__ == "__main__":
    unittest.main()
