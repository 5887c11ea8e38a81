"""scripts/run while it builds: one line that tells how far the build is, kept up to date
on a terminal, the whole output in its log, and that log shown when the build fails.
The build and the set-up are stand-ins here, in a copy of the scripts."""

import os
import pty
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("CAROMBA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

BUILD_OUTPUT = "".join(f"[{p:3d}%] Building CXX object src/app/CMakeFiles/app.dir/File{p}.cpp.o\n"
                       for p in range(0, 101, 4))


class BuildProgressTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="caromba-run-")
        os.mkdir(os.path.join(self.root, "scripts"))
        for name in ("run", "progress"):
            shutil.copy(os.path.join(SOURCE, "scripts", name), os.path.join(self.root, "scripts"))
        self.stand_in("setup", "exit 0")

    def tearDown(self):
        shutil.rmtree(self.root)

    def stand_in(self, name, body):
        path = os.path.join(self.root, "scripts", name)
        with open(path, "w") as f:
            f.write("#!/usr/bin/env bash\n" + body + "\n")
        os.chmod(path, 0o755)

    def build_that(self, status):
        output = os.path.join(self.root, "output.txt")
        with open(output, "w") as f:
            f.write(BUILD_OUTPUT + ("error: File99.cpp: no such thing\n" if status else ""))
        self.stand_in("build", f"cat {output}; exit {status}")

    def run_on_a_terminal(self):
        """scripts/run's standard error as a terminal shows it, and its exit code."""
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        pid, fd = pty.fork()
        if pid == 0:
            os.execve(os.path.join(self.root, "scripts", "run"), ["run"], env)
        seen = b""
        while True:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        _, status = os.waitpid(pid, 0)
        return seen.decode(), os.waitstatus_to_exitcode(status)

    def test_a_build_shows_one_updating_line_and_keeps_its_log(self):
        self.build_that(0)
        seen, _ = self.run_on_a_terminal()
        building = [line for line in seen.split("\r\n") if "scripts/run: building" in line]
        # The announcement, then one line rewritten in place for every step.
        self.assertEqual(len(building), 2, seen)
        updates = building[1].split("\r")
        self.assertGreater(len(updates), 20)
        self.assertIn(" 52% File52.cpp.o", seen)
        self.assertIn("100%", seen)
        self.assertNotIn("Building CXX object", seen)
        with open(os.path.join(self.root, "build", "release-build.log")) as f:
            self.assertEqual(f.read(), BUILD_OUTPUT)

    def test_a_failed_build_shows_its_log(self):
        self.build_that(1)
        seen, code = self.run_on_a_terminal()
        self.assertEqual(code, 1)
        self.assertIn("error: File99.cpp: no such thing", seen)
        self.assertIn("Building CXX object", seen)
        self.assertIn("scripts/run: the build failed", seen)

    def test_without_a_terminal_it_tells_every_tenth(self):
        self.build_that(0)
        done = subprocess.run(["bash", "-c", f"{self.root}/scripts/build | "
                               f"{self.root}/scripts/progress {self.root}/log building"],
                              capture_output=True, text=True)
        self.assertEqual(done.stderr.splitlines(),
                         [f"building: {p:3d}%" for p in (0, 12, 20, 32, 40, 52, 60, 72, 80, 92, 100)])


if __name__ == "__main__":
    unittest.main()
