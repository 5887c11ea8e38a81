"""The real XScreenSaver daemon runs caromb as its only saver: activation shows the balls
on the black field, deactivation ends our process as XScreenSaver's own savers end (by
SIGTERM, which its log tells), and many cycles leave nothing behind. XScreenSaver refuses
to run savers as root, so the test runs it as a user of its own."""

import hashlib
import os
import shutil
import time
import unittest

from xsaveruser import CAROMB, SaverUser
from xsession import SECTION, XTestCase, wait_until


def tree_digest(root):
    digest = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                digest[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return digest


def shows_both_balls(x, at1=(300, 300), at2=(700, 400)):
    """The fallback pictures of two still balls: teal for ball 1, aqua for ball 2."""
    shot = x.screenshot()
    return (x.pixel(shot, *at1) == (0, 128, 128) and x.pixel(shot, *at2) == (0, 255, 255)
            and x.pixel(shot, 500, 700) == (0, 0, 0))


# Two big balls that start still, so that a screenshot finds them.
STILL_BALLS = (f"; the user's own settings\n{SECTION}\n"
               "Rand1=0\nSize1=4\nPosX1=300\nPosY1=300\nVelX1=0\nVelY1=0\n"
               "Rand2=0\nSize2=4\nPosX2=700\nPosY2=400\nVelX2=0\nVelY2=0\n")


@unittest.skipUnless(os.geteuid() == 0, "needs root to make the test's user")
class XScreenSaverTest(XTestCase):
    def setUp(self):
        super().setUp()
        self.user = SaverUser(self.x)
        self.user.write(".xscreensaver",
                        "timeout: 0:30:00\nlock: False\nmode: one\nselected: 0\nsplash: False\n"
                        "fade: False\nunfade: False\ndpmsEnabled: False\n"
                        f"programs: \"Velkins' Caromba\" {CAROMB} -root \\n\n")
        self.user.write(".config/caromb/CONTROL.INI", STILL_BALLS)
        self.before = tree_digest(self.user.home)
        self.log = os.path.join(self.x.home, "xscreensaver.log")
        self.assertTrue(self.user.start_daemon(self.log), "the daemon does not answer")

    def tearDown(self):
        self.user.close()
        super().tearDown()

    def saver_pids(self):
        return self.user.pids(CAROMB)

    def test_activation_shows_caromba_and_cycles_leave_nothing_behind(self):
        self.assertEqual(self.user.command("-activate").returncode, 0)
        self.assertTrue(wait_until(lambda: shows_both_balls(self.x), timeout=15),
                        "no balls on the screen")
        shutil.copy(self.x.screenshot(), os.path.join(os.environ.get("CAROMBA_SHOTS", self.x.home),
                                                      "xscreensaver.png"))
        self.assertTrue(self.saver_pids())
        # Cycling ends the running saver and starts the next, here caromb again.
        first = self.saver_pids()
        self.assertEqual(self.user.command("-cycle").returncode, 0)
        self.assertTrue(wait_until(lambda: self.saver_pids() and self.saver_pids() != first,
                                   timeout=15))
        self.assertEqual(self.user.command("-deactivate").returncode, 0)
        self.assertTrue(wait_until(lambda: not self.saver_pids(), timeout=15),
                        "caromb still runs after deactivation")
        # XScreenSaver tells how the saver that it cycled away ended: as its own hacks do,
        # by the signal it sent.
        with open(self.log, errors="replace") as f:
            endings = [line for line in f if "caromb" in line and "exited" in line]
        self.assertTrue(endings, "the log tells nothing of caromb's end")
        for line in endings:
            self.assertIn("exited normally with SIGTERM", line)

        for cycle in range(20):
            self.user.command("-activate")
            self.assertTrue(wait_until(lambda: bool(self.saver_pids()), timeout=15), cycle)
            time.sleep(0.3)
            self.user.command("-deactivate")
            self.assertTrue(wait_until(lambda: not self.saver_pids(), timeout=15), cycle)
        time.sleep(1)
        self.assertEqual(self.saver_pids(), [])
        self.assertEqual(tree_digest(self.user.home), self.before)


if __name__ == "__main__":
    unittest.main()
