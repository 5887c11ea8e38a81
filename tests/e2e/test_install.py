"""cmake --install into a scratch prefix gives the programs, XScreenSaver's description
(whose every control passes an option that caromb takes), the desktop entry, the icons
and the manual pages."""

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
                        "share/applications/caromb.desktop", "share/man/man1/caromb.1",
                        "share/man/man1/caromb-render.1",
                        "share/icons/hicolor/scalable/apps/caromb.svg"]
            icons = {size: f"share/icons/hicolor/{size}x{size}/apps/caromb.png"
                     for size in (16, 22, 24, 32, 48, 64, 128, 256)}
            expected += icons.values()
            for path in expected:
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
            for program in ("bin/caromb", "bin/caromb-render"):
                self.assertTrue(os.access(os.path.join(prefix, program), os.X_OK), program)

            saver = ET.parse(os.path.join(prefix, "share/xscreensaver/config/caromb.xml")).getroot()
            self.assertEqual(saver.tag, "screensaver")
            self.assertEqual(saver.get("name"), "caromb")
            self.assertEqual(saver.get("_label"), "Velkins' Caromba")
            self.assertEqual(saver.find("command").get("arg"), "-root")
            self.assertIn("Caromba's own dialog: caromb /c",
                          " ".join(saver.find("_description").text.split()))
            # Every control's option is one that a saver run takes: without a display the
            # run ends with 1, where a bad option ends it with 2 first.
            no_display = {k: v for k, v in os.environ.items()
                          if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            options = [e.get("arg-set") for e in saver.iter("option") if e.get("arg-set")]
            options += [e.get("arg").replace("%", "7") for e in saver.iter("number")]
            options += [e.get("arg").replace("%", "/some/picture.webp") for e in saver.iter("file")]
            self.assertEqual(len(options), 4 + 2 + 2 + 2)
            for option in options:
                run = subprocess.run([os.path.join(prefix, "bin/caromb"), "-root", *option.split()],
                                     env=no_display, capture_output=True, text=True)
                self.assertEqual(run.returncode, 1, f"{option}: {run.stderr}")
            for size, path in icons.items():
                with open(os.path.join(prefix, path), "rb") as icon:
                    header = icon.read(24)
                self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(int.from_bytes(header[16:20], "big"), size)
            ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/caromb.svg"))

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
            for words in ("-window-id", "SIGUSR1", "CONTROL.INI", "XSCREENSAVER_WINDOW",
                          "Checkers", "-mode MODE", "--install-xscreensaver"):
                self.assertIn(words, page.stdout.replace("\u2010", "-"))
            page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man1/caromb-render.1")],
                                  capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(page.returncode, 0, page.stderr)
            for words in ("--profile FILE", "--trace", "--backdrops PREFIX", "EXIT STATUS"):
                self.assertIn(words, page.stdout.replace("\u2010", "-"))


if __name__ == "__main__":
    unittest.main()
