"""A seeded headless run is reproducible to the bit: caromb-render's trace (the stored
ball state after every frame) is the same for two runs with the same settings and seed,
here with big balls in a small field, so that they collide over and over."""

import os
import shutil
import subprocess
import tempfile
import unittest

from xsession import CAROMB_RENDER, settings_text

# Two of the largest balls in a 640 x 480 field, with gravity and friction: they meet
# about once in forty frames.
CROWDED = {
    "Size1": 4, "Mass1": 8, "PosX1": 110, "PosY1": 110, "VelX1": 7, "VelY1": 3,
    "Size2": 4, "Mass2": 3, "PosX2": 360, "PosY2": 280, "VelX2": -6, "VelY2": -9,
    "Rand1": 0, "Rand2": 0, "Gravity": 3, "Friction": 2, "ShowProgress": 0, "Mode": 0,
}


class SeededTrace(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="caromba-trace-")
        self.env = dict(os.environ, HOME=self.home, QT_QPA_PLATFORM="offscreen",
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_RUNTIME_DIR=self.home)
        self.profile = os.path.join(self.home, "CONTROL.INI")
        with open(self.profile, "w") as ini:
            ini.write(settings_text(CROWDED))

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def trace(self, seed, *settings, frames=4000, size="640x480"):
        out = os.path.join(self.home, f"trace-{seed}-{len(os.listdir(self.home))}.txt")
        args = [CAROMB_RENDER, "--profile", self.profile, "--size", size,
                "--frames", str(frames), "--seed", str(seed), "--trace", out]
        for setting in settings:
            args += ["--set", setting]
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out) as text:
            return text.read()

    @staticmethod
    def collisions(trace):
        """Frames in which a horizontal velocity changed by more than friction: only a
        collision does that (an edge only flips the sign)."""
        keep = 1 - CROWDED["Friction"] * 0.0001
        rows = [[float(v) for v in line.split()] for line in trace.splitlines()]
        count = 0
        for before, after in zip(rows, rows[1:]):
            if any(abs(abs(after[k]) - abs(before[k]) * keep) > 1e-6 for k in (3, 7)):
                count += 1
        return count

    def test_same_settings_and_seed_give_the_same_trace(self):
        first = self.trace(5)
        self.assertEqual(len(first.splitlines()), 4001)  # the start and every frame
        self.assertGreater(self.collisions(first), 50)
        self.assertEqual(self.trace(5), first)

    def test_random_starts_follow_the_seed(self):
        first = self.trace(11, "Rand1=1", "Rand2=1", frames=2000)
        self.assertEqual(self.trace(11, "Rand1=1", "Rand2=1", frames=2000), first)
        self.assertNotEqual(self.trace(12, "Rand1=1", "Rand2=1", frames=2000), first)


if __name__ == "__main__":
    unittest.main()
