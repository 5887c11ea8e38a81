"""caromb's command line as a user meets it: the usage and the version, a clear one-line
error with exit code 2 for a bad option value, a warning for an unknown option, and options
that change one run in a host's window without touching CONTROL.INI, pictures of every
common format included."""

import os
import signal
import unittest

from xsession import CAROMB, XTestCase, settings_text, wait_exit, wait_until


class CommandLineTest(XTestCase):
    def test_help_and_version_print_and_end(self):
        for flag in ("--help", "-help", "-h"):
            with self.subTest(flag=flag):
                # Also after a first parameter that would start the saver on the whole screen.
                for args in ((flag,), ("/s", flag)):
                    run = self.x.run(CAROMB, *args, check=False)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertIn("Usage: caromb [/c]", run.stdout)
                    for words in ("-window-id ID", "-mode MODE", "CONTROL.INI"):
                        self.assertIn(words, run.stdout)
        run = self.x.run(CAROMB, "--version", check=False)
        self.assertEqual((run.returncode, run.stdout), (0, "Caromba 1.1\n"))
        self.assertIsNone(self.x.window_titled("Caromba Setup", timeout=0.5))

    def test_a_bad_value_is_a_one_line_error(self):
        cases = {
            "an unknown mode": ("/s", "-mode", "sideways"),
            "gravity above 10": ("-root", "--gravity", "11"),
            "friction that is no number": ("-root", "--friction=lots"),
            "a picture without its path": ("/s", "-bmp1"),
        }
        for name, args in cases.items():
            with self.subTest(name):
                run = self.x.run(CAROMB, *args, check=False)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertTrue(run.stderr.startswith("caromb: -"), run.stderr)
        # The setup dialog takes no options: after its first parameter nothing counts.
        dialog = self.x.start("/c", "-mode", "sideways")
        self.assertIsNotNone(self.x.window_titled("Caromba Setup", timeout=15))
        dialog.kill()

    def test_options_change_one_run_and_are_never_stored(self):
        # Checkers shows both pictures in squares all over the field: WebP for ball 1 and
        # TIFF for ball 2, which Qt reads through its image format plugins.
        red = os.path.join(self.x.home, "red.webp")
        blue = os.path.join(self.x.home, "blue.tiff")
        self.x.run("convert", "-size", "64x64", "xc:#ff0000", "-define", "webp:lossless=true", red)
        self.x.run("convert", "-size", "64x64", "xc:#0000ff", "-depth", "8", blue)
        stored = settings_text({"Mode": 0, "BMP1": "", "BMP2": "", "ShowProgress": 1})
        self.x.write_config(stored)
        _, window = self.x.host_window(0, 0, 320, 240)
        # A typo of an option is named on standard error, and the run goes on without it.
        proc = self.x.start("-window-id", str(window), "--mode", "checkers", "-bmp1", red,
                            "--bmp2=" + blue, "-no-progress", "-noprogress", "-gravity", "3",
                            "--fps=60")

        def share(colour):
            shot = self.x.screenshot()
            out = self.x.run("convert", shot, "-crop", "320x240+0+0", "+repage", "-fuzz", "2%", "-fill",
                             "white", "-opaque", colour, "-fill", "black", "+opaque", "white",
                             "-format", "%[fx:mean]", "info:").stdout
            return float(out)

        self.assertTrue(wait_until(lambda: share("#ff0000") > 0.2 and share("#0000ff") > 0.2,
                                   timeout=20), "no squares of both pictures")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(proc), -signal.SIGTERM)
        said = [line for line in proc.stderr.read().decode().splitlines()
                if line.startswith("caromb:")]
        self.assertEqual(said, ["caromb: ignoring unknown option -noprogress",
                                "caromb: ignoring unknown option --fps"])
        with open(self.x.config_path()) as f:
            self.assertEqual(f.read(), stored)


if __name__ == "__main__":
    unittest.main()
