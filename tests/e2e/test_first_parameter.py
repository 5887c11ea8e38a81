"""Only the first parameter chooses the run: after a configuration word the host options,
well-formed or not, and XSCREENSAVER_WINDOW are ignored, and the setup dialog opens."""

import unittest

from xsession import XTestCase, wait_exit

CONFIGURATION_RUNS = {
    "/c then -root": (("/c", "-root"), None),
    "/c then -window-id without an id": (("/c", "-window-id"), None),
    "-C then -window-id with a bad id": (("-C", "-window-id", "nonsense"), None),
    "c then a window id in XSCREENSAVER_WINDOW": (("c",), "0x1"),
}


class FirstParameterOnly(XTestCase):
    def test_configuration_word_first_opens_the_dialog(self):
        for name, (args, host_window) in CONFIGURATION_RUNS.items():
            with self.subTest(name):
                if host_window:
                    self.x.env["XSCREENSAVER_WINDOW"] = host_window
                proc = self.x.start(*args)
                self.x.env.pop("XSCREENSAVER_WINDOW", None)
                self.assertIsNotNone(self.x.window_titled("Caromba Setup"), "no setup dialog")
                self.assertIsNone(proc.poll(), "the program ended")
                proc.terminate()
                self.assertEqual(wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
