"""The real XScreenSaver daemon runs caromb as its only saver: activation shows the balls
on the black field, deactivation ends our process, and many cycles leave nothing behind.
XScreenSaver refuses to run savers as root, so the test runs it as a user of its own."""

import hashlib
import os
import pwd
import shutil
import subprocess
import time
import unittest

from xsession import SECTION, XTestCase, wait_until

USER = "caromba-e2e"
CAROMB = os.path.abspath(os.environ.get("CAROMB", "caromb"))


def ensure_user():
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/bin/false", USER],
                       check=True, capture_output=True)
        return pwd.getpwnam(USER)


def tree_digest(root):
    digest = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                digest[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return digest


@unittest.skipUnless(os.geteuid() == 0, "needs root to make the test's user")
class XScreenSaverTest(XTestCase):
    def setUp(self):
        super().setUp()
        self.user = ensure_user()
        self.home = os.path.join(self.x.home, "user")
        # XScreenSaver reads its settings from the home of the password entry.
        subprocess.run(["usermod", "-d", self.home, USER], check=True, capture_output=True)
        os.makedirs(os.path.join(self.home, ".config", "caromb"))
        with open(os.path.join(self.home, ".xscreensaver"), "w") as f:
            f.write("timeout: 0:30:00\nlock: False\nmode: one\nselected: 0\nsplash: False\n"
                    "fade: False\nunfade: False\ndpmsEnabled: False\n"
                    f"programs: \"Velkins' Caromba\" {CAROMB} -root \\n\n")
        with open(os.path.join(self.home, ".config", "caromb", "CONTROL.INI"), "w") as f:
            # Two big balls that start still, so that the screenshot finds them.
            f.write(f"; the user's own settings\n{SECTION}\n"
                    "Rand1=0\nSize1=4\nPosX1=300\nPosY1=300\nVelX1=0\nVelY1=0\n"
                    "Rand2=0\nSize2=4\nPosX2=700\nPosY2=400\nVelX2=0\nVelY2=0\n")
        for folder, dirs, files in os.walk(self.home):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.chown(name, self.user.pw_uid, self.user.pw_gid)
        runtime = os.path.join(self.x.home, "user-runtime")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, self.user.pw_uid, self.user.pw_gid)
        self.env = dict(self.x.env, HOME=self.home, USER=USER, LOGNAME=USER,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_RUNTIME_DIR=runtime)
        self.before = tree_digest(self.home)
        self.daemon = self.as_user(["xscreensaver", "-no-splash"])
        self.x.processes.append(self.daemon)
        self.assertTrue(wait_until(lambda: self.command("-version").returncode == 0, timeout=20),
                        "the daemon does not answer")

    def tearDown(self):
        self.daemon.terminate()
        try:
            self.daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.daemon.kill()
        subprocess.run(["pkill", "-KILL", "-u", USER], capture_output=True)
        super().tearDown()

    def as_user(self, argv):
        return subprocess.Popen(["runuser", "-u", USER, "--", *argv], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def command(self, *args):
        return subprocess.run(["runuser", "-u", USER, "--", "xscreensaver-command", *args],
                              env=self.env, capture_output=True, text=True, timeout=30)

    def saver_pids(self):
        found = subprocess.run(["pgrep", "-u", USER, "-f", CAROMB], capture_output=True, text=True)
        return found.stdout.split()

    def shows_both_balls(self):
        shot = self.x.screenshot()
        # The fallback pictures: teal for ball 1, aqua for ball 2; black between them.
        return (self.x.pixel(shot, 300, 300) == (0, 128, 128)
                and self.x.pixel(shot, 700, 400) == (0, 255, 255)
                and self.x.pixel(shot, 500, 700) == (0, 0, 0))

    def test_activation_shows_caromba_and_cycles_leave_nothing_behind(self):
        self.assertEqual(self.command("-activate").returncode, 0)
        self.assertTrue(wait_until(self.shows_both_balls, timeout=15), "no balls on the screen")
        shutil.copy(self.x.screenshot(), os.path.join(os.environ.get("CAROMBA_SHOTS", self.x.home),
                                                      "xscreensaver.png"))
        self.assertTrue(self.saver_pids())
        self.assertEqual(self.command("-deactivate").returncode, 0)
        self.assertTrue(wait_until(lambda: not self.saver_pids(), timeout=15),
                        "caromb still runs after deactivation")

        for cycle in range(20):
            self.command("-activate")
            self.assertTrue(wait_until(lambda: bool(self.saver_pids()), timeout=15), cycle)
            time.sleep(0.3)
            self.command("-deactivate")
            self.assertTrue(wait_until(lambda: not self.saver_pids(), timeout=15), cycle)
        time.sleep(1)
        self.assertEqual(self.saver_pids(), [])
        self.assertEqual(tree_digest(self.home), self.before)


if __name__ == "__main__":
    unittest.main()
