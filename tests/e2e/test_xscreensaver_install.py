"""Installing into XScreenSaver as the README says, as an ordinary user would: root installs
the Debian package (for real, and removes it after) or from source (into private copies of
/usr/local and XScreenSaver's config folder), the user adds Caromba to ~/.xscreensaver, and
xscreensaver-command -activate shows the balls. Then xscreensaver-settings shows Caromba's
own controls at its usual width, and the command line that it writes for changed controls
runs as it stands."""

import os
import re
import signal
import subprocess
import time
import unittest

import debpackage
import ocr
from xsaveruser import PRIVATE_FOLDERS, SaverUser, run_with_private_folders
from xsession import XTestCase, wait_exit, wait_until

SOURCE = os.environ.get("CAROMBA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("CAROMBA_BUILD_DIR", "")
# The builds the README's first commands make are the ones under test: build/release is
# the test's build tree, and the package is the one e2e_package_build made.
BUILD_COMMANDS = ("scripts/setup", "scripts/package", "cmake --preset", "cmake --build")
PACKAGE_WAY = "### The Debian package"
SOURCE_WAY = "### From source"
ADDING = "## Adding it to XScreenSaver"
PRIVATE = False


def readme_commands(heading):
    """The commands of one part of the README, in order: the lines of its code blocks, at
    the top level or in a numbered step."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        text = f.read()
    part = text[text.index(f"\n{heading}\n") + 1:]
    level = heading.split()[0]
    ends = [m.start() for m in re.finditer(r"^#{1,%d} " % len(level), part, re.M)][1:]
    part = part[:ends[0]] if ends else part
    return [line.strip() for line in part.splitlines()
            if re.match(r"^( {4}| {7})\S", line)]


def colour_count(x, shot, colour):
    """How many pixels of a screenshot have exactly this colour (a hex text like 008080)."""
    out = x.run("convert", shot, "-format", "%c", "histogram:info:").stdout
    for line in out.splitlines():
        if f"#{colour.upper()}" in line.upper():
            return int(line.split(":")[0])
    return 0


def shows_balls(x, geometry=None):
    """Ball 1's teal and ball 2's aqua fallback pictures are on the screen (or in a part)."""
    shot = x.screenshot()
    if geometry:
        x.run("convert", shot, "-crop", geometry, "+repage", shot)
    return colour_count(x, shot, "008080") > 500 and colour_count(x, shot, "00FFFF") > 500


@unittest.skipUnless(os.geteuid() == 0, "needs root to install and to make the test's user")
@unittest.skipUnless(BUILD, "needs the build tree in CAROMBA_BUILD_DIR")
class InstallIntoXScreenSaverTest(XTestCase):
    width = 1920
    height = 1080

    def setUp(self):
        if not PRIVATE:
            self.skipTest("no mount namespace for private system folders")
        super().setUp()
        self.user = SaverUser(self.x)
        self.private_files = self.files_in_private_folders()

    def tearDown(self):
        self.user.close()
        # Each test installs into private folders as they were: a source install of one
        # would otherwise come first on the next one's PATH.
        for path in self.files_in_private_folders() - self.private_files:
            os.remove(path)
        super().tearDown()

    @staticmethod
    def files_in_private_folders():
        return {os.path.join(folder, name) for top in PRIVATE_FOLDERS
                for folder, _, names in os.walk(top) for name in names}

    def as_root(self, command):
        """A root command of the README through the shell, in the source folder."""
        line = command.replace("build/release", BUILD)
        # Other tests on this machine may hold dpkg's lock for a moment.
        line = line.replace("apt install", "apt-get -o DPkg::Lock::Timeout=600 install", 1)
        done = subprocess.run(["/bin/sh", "-c", line], cwd=SOURCE, capture_output=True,
                              text=True, timeout=600, stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, f"{command}: {done.stdout}{done.stderr}")

    def follow_readme(self, way=SOURCE_WAY, until=None):
        """Runs the README's commands as written: one way's install as root, then the
        user's steps as the user, each through the shell; stops before the command
        `until`."""
        for command in readme_commands(way):
            if not command.startswith(BUILD_COMMANDS):
                self.as_root(command)
        for command in readme_commands(ADDING):
            if command == until:
                return
            done = self.user.shell(command)
            self.assertEqual(done.returncode, 0, f"{command}: {done.stdout}{done.stderr}")

    def check_the_readme_steps_show_the_balls(self, way):
        self.assertIn("xscreensaver-command -activate", readme_commands(ADDING))
        self.follow_readme(way, until="xscreensaver-command -activate")
        self.assertTrue(wait_until(lambda: self.user.command("-version").returncode == 0,
                                   timeout=20), "the daemon does not answer")
        with open(os.path.join(self.user.home, ".xscreensaver")) as f:
            written = f.read()
        # Made from XScreenSaver's defaults: their savers stay listed, Caromba comes last.
        self.assertIn("maze --root", written)
        self.assertRegex(written, r'"Velkins\' Caromba"  caromb -root\s*\\n\n')
        again = self.user.shell("caromb --install-xscreensaver --only")
        self.assertEqual(again.returncode, 0, again.stderr)
        with open(os.path.join(self.user.home, ".xscreensaver")) as f:
            self.assertEqual(f.read(), written)

        done = self.user.shell("xscreensaver-command -activate")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertTrue(wait_until(lambda: shows_balls(self.x), timeout=20),
                        "no balls on the screen")
        self.assertTrue(self.user.pids("caromb"))

    def test_the_readme_steps_from_source_show_the_balls(self):
        self.check_the_readme_steps_show_the_balls(SOURCE_WAY)

    def test_the_readme_steps_with_the_package_show_the_balls_and_removing_it_leaves_nothing(self):
        self.assertEqual(readme_commands(PACKAGE_WAY)[0], "scripts/package")
        held = debpackage.contents(debpackage.path())
        there_before = {path for path in held if os.path.lexists(path)}
        with debpackage.real_installation():
            self.check_the_readme_steps_show_the_balls(PACKAGE_WAY)
            self.assertTrue(os.path.isfile("/usr/share/xscreensaver/config/caromb.xml"))
            for program in ("caromb", "caromb-render"):
                run = self.user.shell(f"command -v {program} && {program} --version")
                self.assertEqual(run.stdout.splitlines(),
                                 [f"/usr/bin/{program}",
                                  f"Caromba {debpackage.project_version()}"])

            self.user.close()
            removed = subprocess.run(["dpkg", "-r", debpackage.NAME], capture_output=True,
                                     text=True)
            self.assertEqual(removed.returncode, 0, removed.stderr)
            self.assertFalse(debpackage.installed())
            self.assertEqual(sorted(path for path in held
                                    if os.path.lexists(path) and path not in there_before), [])

    def settings_windows(self):
        """The windows of xscreensaver-settings, the main one first."""
        found = self.x.run("xdotool", "search", "--onlyvisible", "--name", "^XScreenSaver: ",
                           check=False).stdout.split()
        return sorted(found, key=int)

    def geometry(self, window):
        out = self.x.run("xdotool", "getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=") for line in out.split())
        return {key: int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")}

    def open_settings(self):
        settings = self.user.start(["xscreensaver-settings"])
        self.assertTrue(wait_until(lambda: len(self.settings_windows()) >= 1, timeout=20))
        time.sleep(2)  # until the list and the preview have settled
        return settings

    def caromb_entry(self):
        with open(os.path.join(self.user.home, ".xscreensaver")) as f:
            for line in f:
                if re.search(r"\bcaromb\s+-", line) and not line.startswith("#"):
                    return line.strip().rstrip("\\").strip().removesuffix("\\n").strip()
        return None

    def test_xscreensaver_settings_shows_the_controls_and_its_command_runs(self):
        if not ocr.available():
            self.skipTest("no tesseract to read the screen")
        self.follow_readme(until="xscreensaver-command -activate")
        settings = self.open_settings()
        main = self.settings_windows()[0]
        main_width = self.geometry(main)["WIDTH"]
        shot = self.x.screenshot()
        seen = ocr.text(self.x, shot)
        self.assertIn("Velkins' Caromba", seen)
        self.assertIn("Every setting is in Caromba's own dialog", seen)
        self.assertTrue(shows_balls(self.x), "the preview pane shows no balls")
        # The preview moves under the text recognition: read a new screen until it finds
        # the button.
        self.assertTrue(wait_until(
            lambda: ocr.click_word(self.x, self.x.screenshot(), "Settings..."), timeout=15))
        self.assertTrue(wait_until(lambda: len(self.settings_windows()) >= 2, timeout=10))
        dialog = self.settings_windows()[-1]
        self.x.xdotool("windowmove", dialog, str(main_width + 8), "0")
        time.sleep(1)
        box = self.geometry(dialog)
        area = f"{box['WIDTH']}x{box['HEIGHT']}+{box['X']}+{box['Y']}"
        shot = self.x.screenshot()
        seen = ocr.text(self.x, shot, area)
        for label in ("Picture in ball 1", "Picture in ball 2", "Mode as in the dialog",
                      "Progress as in the dialog", "Gravity", "Friction"):
            self.assertIn(label, seen)
        page = os.path.join(os.environ.get("CAROMBA_SHOTS", self.x.home),
                            "xscreensaver-settings.png")
        self.x.run("convert", shot, "-crop",
                   f"{box['X'] + box['WIDTH']}x{self.geometry(main)['HEIGHT']}+0+0", "+repage",
                   page)

        # Trails from the mode menu, gravity about 3 on its slider, then Save.
        self.assertTrue(ocr.click_word(self.x, shot, "Mode", area))
        time.sleep(1)
        self.assertTrue(ocr.click_word(self.x, self.x.screenshot(), "Trails"))
        time.sleep(1)
        words = ocr.words(self.x, self.x.screenshot(), area)
        gravity_y = next(y for word, _, y in words if word == "Gravity")
        ends = [(x, y) for word, x, y in words if word in ("None", "Strong") and y > gravity_y]
        (low, y), (high, _) = sorted(ends, key=lambda end: (end[1], end[0]))[:2]
        self.x.xdotool("mousemove", str(low + (high - low) * 3 // 10), str(y), "click", "1")
        time.sleep(1)
        self.assertTrue(ocr.click_word(self.x, self.x.screenshot(), "Save", area))
        self.assertTrue(wait_until(lambda: "-mode trails" in (self.caromb_entry() or ""),
                                   timeout=10), self.caromb_entry())
        entry = self.caromb_entry()
        self.assertRegex(entry, r"-gravity [1-9]")
        # Left at their defaults, the other controls pass nothing.
        for option in ("-bmp1", "-bmp2", "-progress", "-no-progress", "-friction"):
            self.assertNotIn(option, entry)
        settings.terminate()
        settings.wait(timeout=10)

        # The command line as XScreenSaver runs it: through the shell, in its window.
        command = re.sub(r'^"[^"]*"\s*', "", entry)
        _, window = self.x.host_window(0, 0, 640, 480)
        self.user.env["XSCREENSAVER_WINDOW"] = str(window)
        run = self.user.start(["/bin/sh", "-c", "exec " + command])
        self.assertTrue(wait_until(lambda: shows_balls(self.x, "640x480+0+0"), timeout=15))
        self.assertIsNone(run.poll())
        run.send_signal(signal.SIGTERM)
        self.assertIsNotNone(wait_exit(run))
        self.assertFalse(os.path.exists(os.path.join(self.user.home, ".config", "caromb",
                                                     "CONTROL.INI")),
                         "the options were stored")

        # XScreenSaver's own saver selected instead: the window is as wide.
        del self.user.env["XSCREENSAVER_WINDOW"]
        path = os.path.join(self.user.home, ".xscreensaver")
        with open(path) as f:
            text = re.sub(r"(?m)^selected:.*$", "selected:\t\t0", f.read())
        self.user.write(".xscreensaver", text)
        self.open_settings()
        self.assertEqual(self.geometry(self.settings_windows()[0])["WIDTH"], main_width)


if __name__ == "__main__":
    PRIVATE = run_with_private_folders()
    unittest.main()
