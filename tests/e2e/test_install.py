"""cmake --install into a scratch prefix gives the programs, XScreenSaver's description
(whose every control passes an option that caromb takes), the desktop entries, the
AppStream description, the icons, the manual pages, the copyright file and the
changelog."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from debpackage import ICONS, INSTALLED, project_version

BUILD = os.environ["CAROMBA_BUILD_DIR"]
SOURCE = os.environ["CAROMBA_SOURCE_DIR"]
VERSION = project_version()
CAROMB = os.environ.get("CAROMB", os.path.join(BUILD, "caromb"))
RUNUSER = shutil.which("runuser") or "/usr/sbin/runuser"


def install_into_xscreensaver(home, *args, caromb=CAROMB, user=()):
    """caromb --install-xscreensaver as the user of home; a hang is a failure, not a wait."""
    return subprocess.run([*user, caromb, "--install-xscreensaver", *args],
                          env={"HOME": home, "PATH": "/usr/bin:/bin"}, capture_output=True,
                          text=True, timeout=20)


class InstallTest(unittest.TestCase):
    def test_installed_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                           capture_output=True)
            for path in INSTALLED:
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
            for size, path in ICONS.items():
                with open(os.path.join(prefix, path), "rb") as icon:
                    header = icon.read(24)
                self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(int.from_bytes(header[16:20], "big"), size)
            ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/caromb.svg"))

            # The setup's entry in the menus; the saver's, as MATE's and Xfce's screen savers
            # run it in their window (XSCREENSAVER_WINDOW, as -root takes it).
            for entry, command in (("caromb.desktop", "caromb /c"),
                                   ("screensavers/caromb.desktop", "caromb -root")):
                path = os.path.join(prefix, "share/applications", entry)
                with open(path) as f:
                    lines = f.read().splitlines()
                self.assertIn(f"Exec={command}", lines)
                self.assertIn("Icon=caromb", lines)
                check = subprocess.run(["desktop-file-validate", path], capture_output=True,
                                       text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            with open(os.path.join(prefix, "share/applications/screensavers/caromb.desktop")) as f:
                self.assertIn("Categories=Screensaver;", f.read().splitlines())

            metainfo = glob.glob(os.path.join(prefix, "share/metainfo/*.metainfo.xml"))
            self.assertEqual(len(metainfo), 1, metainfo)
            check = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                    metainfo[0]], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertNotIn("P:", check.stdout)
            component = ET.parse(metainfo[0]).getroot()
            self.assertEqual(os.path.basename(metainfo[0]),
                             component.find("id").text + ".metainfo.xml")
            self.assertEqual(component.find("launchable").text, "caromb.desktop")
            # The README's pictures, in its order, with its captions.
            with open(os.path.join(SOURCE, "README.md")) as f:
                pictures = re.findall(r"!\[([^]]*)\]\((docs/[^)]*\.png)\)", f.read())
            self.assertEqual(sorted(p for _, p in pictures),
                             sorted(os.path.relpath(p, SOURCE)
                                    for p in glob.glob(os.path.join(SOURCE, "docs/*.png"))))
            shots = [(shot.find("caption").text, shot.find("image").text)
                     for shot in component.iter("screenshot")]
            self.assertEqual([caption for caption, _ in shots], [alt for alt, _ in pictures])
            for (_, image), (_, picture) in zip(shots, pictures):
                self.assertTrue(image.startswith("https://") and image.endswith("/" + picture),
                                image)
            self.assertEqual(component.find("releases/release").get("version"), VERSION)

            with gzip.open(os.path.join(prefix, "share/doc/caromba/changelog.gz"), "rt") as f:
                changelog = f.read()
            self.assertTrue(changelog.startswith(f"caromba ({VERSION}) unstable; urgency=medium\n"),
                            changelog[:80])
            with open(os.path.join(prefix, "share/doc/caromba/copyright")) as f:
                copyright_text = f.read()
            self.assertIn("\nLicense: Expat\n Permission is hereby granted", copyright_text)
            with open(os.path.join(SOURCE, "LICENSE")) as f:
                holders = re.search(r"Copyright \(c\) (.*)", f.read()).group(1)
            self.assertIn(f"\nCopyright: {holders}\n", copyright_text)

            page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man1/caromb.1.gz")],
                                  capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(page.returncode, 0, page.stderr)
            self.assertIn(f"Caromba {VERSION}", page.stdout)
            for words in ("-window-id", "SIGUSR1", "CONTROL.INI", "XSCREENSAVER_WINDOW",
                          "Checkers", "-mode MODE", "--install-xscreensaver"):
                self.assertIn(words, page.stdout.replace("\u2010", "-"))
            page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man1/caromb-render.1.gz")],
                                  capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(page.returncode, 0, page.stderr)
            for words in ("--profile FILE", "--trace", "--backdrops PREFIX", "--version",
                          "EXIT STATUS"):
                self.assertIn(words, page.stdout.replace("\u2010", "-"))


class InstallIntoXScreenSaverRefusesTest(unittest.TestCase):
    """What --install-xscreensaver cannot do well it refuses, promptly and saying why, and
    leaves ~/.xscreensaver as it was."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="caromba-xss-")
        self.addCleanup(shutil.rmtree, self.home)
        self.path = os.path.join(self.home, ".xscreensaver")

    def write(self, data):
        with open(self.path, "wb") as f:
            f.write(data)

    def test_a_hostile_xscreensaver_is_refused_and_kept(self):
        crlf = b"mode:\t\trandom\r\nprograms:\t\\\r\n  qix -root \\n\\\r\n  maze -root \\n\r\n"
        cases = [
            ("a FIFO", lambda: os.mkfifo(self.path), "it is not a regular file"),
            ("a folder", lambda: os.mkdir(self.path), "it is not a regular file"),
            ("Windows line ends", lambda: self.write(crlf), "it has Windows line ends"),
            ("200 MB", lambda: self.write(b"# a comment ...\n" * (200 << 20 >> 4)), "it is larger than 1 MiB"),
        ]
        for what, make, reason in cases:
            with self.subTest(what):
                make()
                try:
                    for only in ((), ("--only",)):
                        done = install_into_xscreensaver(self.home, *only)
                        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                        self.assertIn("caromb: cannot ", done.stderr)
                        self.assertIn(f"{self.path}: {reason}", done.stderr)
                        self.assertEqual(done.stdout, "")
                    if what == "Windows line ends":
                        with open(self.path, "rb") as f:
                            self.assertEqual(f.read(), crlf)
                finally:
                    if os.path.isdir(self.path):
                        os.rmdir(self.path)
                    else:
                        os.remove(self.path)
                self.assertEqual(os.listdir(self.home), [])

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run as another user")
    def test_a_failed_write_says_why(self):
        os.chmod(self.home, 0o755)
        # runuser gives the user's own HOME; env puts ours back.
        done = install_into_xscreensaver(
            self.home, user=(RUNUSER, "-u", "nobody", "--", "env", f"HOME={self.home}"))
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertEqual(done.stderr, f"caromb: cannot write {self.path}: Permission denied\n")

    def test_a_path_that_xscreensaver_cannot_run_is_refused(self):
        for folder in ("back\\slash", "new\nline"):
            with self.subTest(folder=folder), tempfile.TemporaryDirectory() as scratch:
                # cmake --install takes no such prefix; the program is what counts.
                os.mkdir(os.path.join(scratch, folder))
                caromb = shutil.copy(CAROMB, os.path.join(scratch, folder, "caromb"))
                done = install_into_xscreensaver(self.home, caromb=caromb)
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertIn("caromb: XScreenSaver cannot run ", done.stderr)
                self.assertIn("install caromb in a folder without them", done.stderr)
                self.assertFalse(os.path.lexists(self.path))

    def test_an_unknown_option_is_a_usage_error(self):
        for option in ("--bogus", "--onyl"):
            with self.subTest(option):
                done = install_into_xscreensaver(self.home, option)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn(f'not "{option}"', done.stderr)
                self.assertFalse(os.path.lexists(self.path))


if __name__ == "__main__":
    unittest.main()
