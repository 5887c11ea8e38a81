"""The real caromb under Xvfb: a saver run is mapped at the size it keeps, covers the screen
in black, hides the cursor and ends on input or on a stop signal; a second copy ends at once; the configuration
run shows the setup dialog."""

import os
import re
import signal
import subprocess
import time
import unittest

from xcursor import cursor_visible
from xsession import CAROMB, XTestCase, settings_text, wait_exit, wait_until


# Both balls rest far outside the field, so that the whole screen stays black.
BALLS_AWAY = settings_text({
    "Rand1": 0, "PosX1": -20000, "PosY1": -20000, "VelX1": 0, "VelY1": 0,
    "Rand2": 0, "PosX2": -20000, "PosY2": 20000, "VelX2": 0, "VelY2": 0,
})


class SaverWindowTest(XTestCase):
    def setUp(self):
        super().setUp()
        self.x.write_config(BALLS_AWAY)

    def start_saver(self, *args):
        proc = self.x.start(*(args or ("/s",)))
        self.assertIsNotNone(self.x.window_titled("Caromba"), "no saver window")
        # Up when the whole screen is black and the pointer is hidden.
        self.assertTrue(wait_until(lambda: not cursor_visible(self.x.display), timeout=10),
                        "cursor still visible")
        self.assertTrue(wait_until(lambda: self.x.mean(self.x.screenshot()) == 0.0, timeout=10))
        return proc

    def test_the_window_is_mapped_at_the_size_it_keeps(self):
        # Shown small at its design place first, and sized once mapped, it would flash by.
        _, host = self.x.host_window(0, 0, 640, 480)
        cases = ((("/s",), "-root", (0, 0, self.width, self.height)),
                 (("-window-id", str(host)), str(host), (0, 0, 640, 480)))
        for args, parent, expected in cases:
            with self.subTest(args=args):
                watch = self.watch_children(parent)
                proc = self.x.start(*args)
                self.assertIsNotNone(self.x.window_titled("Caromba"), "no saver window")
                time.sleep(1)
                proc.send_signal(signal.SIGTERM)
                wait_exit(proc)
                watch.terminate()
                mapped = self.first_maps(watch.communicate()[0])
                self.assertTrue(mapped, "no window mapped")
                # Its own window first; the presenter's window inside it comes later.
                self.assertEqual(mapped[0], expected)

    def watch_children(self, parent):
        """xev watching a window's children being made, configured and mapped."""
        where = ["-root"] if parent == "-root" else ["-id", parent]
        watch = subprocess.Popen(["xev", *where, "-event", "substructure"], env=self.x.env,
                                 stdout=subprocess.PIPE, text=True)
        self.x.processes.append(watch)
        time.sleep(0.5)  # xev selects the events once it runs
        return watch

    @staticmethod
    def first_maps(log):
        """Where each child window was, (x, y, width, height), when first mapped."""
        geometry, mapped, seen = {}, [], set()
        event = None
        for line in log.splitlines():
            if line and not line.startswith(" "):
                event = line.split()[0]
            found = re.search(r"window (0x[0-9a-f]+), \((-?\d+),(-?\d+)\), "
                              r"width (\d+), height (\d+)", line)
            if found and event in ("CreateNotify", "ConfigureNotify"):
                geometry[found.group(1)] = tuple(int(v) for v in found.groups()[1:])
            found = re.search(r"window (0x[0-9a-f]+), override", line)
            if found and event == "MapNotify" and found.group(1) not in seen:
                seen.add(found.group(1))
                mapped.append(geometry.get(found.group(1)))
        return mapped

    def test_covers_the_screen_in_black_and_hides_the_cursor(self):
        self.x.xdotool("mousemove", "100", "100")
        self.assertTrue(cursor_visible(self.x.display))
        proc = self.start_saver()
        shot = self.x.screenshot()
        self.assertEqual(self.x.mean(shot), 0.0)
        self.assertIsNone(proc.poll())
        proc.send_signal(signal.SIGUSR1)
        self.assertEqual(wait_exit(proc), 0)

    def test_input_and_signals_end_the_saver(self):
        stoppers = {
            "key": lambda proc: self.x.xdotool("key", "a"),
            "shift alone": lambda proc: self.x.xdotool("key", "shift"),
            "mouse button": lambda proc: self.x.xdotool("click", "3"),
            "three pixels on both axes": lambda proc: self.x.xdotool("mousemove_relative", "--", "3", "-3"),
        }
        stoppers.update({name: (lambda proc, s=sig: proc.send_signal(s))
                         for name, sig in (("SIGUSR1", signal.SIGUSR1), ("SIGTERM", signal.SIGTERM),
                                           ("SIGINT", signal.SIGINT), ("SIGHUP", signal.SIGHUP))})
        for name, stop in stoppers.items():
            with self.subTest(name):
                self.x.xdotool("mousemove", "400", "300")
                proc = self.start_saver()
                self.take_reference_point()
                stop(proc)
                self.assertEqual(wait_exit(proc), 0, name)
                self.assertTrue(wait_until(lambda: cursor_visible(self.x.display)))

    def take_reference_point(self):
        # The first movement after the start only takes the reference point.
        self.x.xdotool("mousemove_relative", "--", "1", "1")
        time.sleep(0.3)

    def test_small_movements_do_not_end_the_saver(self):
        self.x.xdotool("mousemove", "400", "300")
        proc = self.start_saver()
        self.take_reference_point()
        for dx, dy in (("2", "2"), ("-4", "0"), ("0", "-4"), ("10", "0"), ("-8", "40")):
            self.x.xdotool("mousemove_relative", "--", dx, dy)
            time.sleep(0.2)
        self.assertIsNone(wait_exit(proc, timeout=1.0), "saver ended on a small movement")
        self.x.xdotool("mousemove_relative", "--", "5", "-45")  # 3 px from the reference point
        self.assertEqual(wait_exit(proc), 0)

    def test_a_broken_bitmap_is_reported_and_the_window_stays_black(self):
        broken = os.path.join(self.x.home, "broken.bmp")
        with open(broken, "wb") as f:
            f.write(b"BM this is no bitmap at all" * 10)
        with open(self.x.config_path(), "a") as f:
            f.write(f"BMP1={broken}\n")
        self.x.xdotool("mousemove", "400", "300")
        proc = self.x.start("/s")
        self.assertTrue(wait_until(lambda: len(self.x.run(
            "xdotool", "search", "--name", "^Caromba$", check=False).stdout.split()) >= 2),
            "no error box beside the saver window")
        time.sleep(0.5)
        self.assertTrue(cursor_visible(self.x.display))
        self.x.xdotool("key", "Return")  # closes the error box
        time.sleep(0.5)
        self.assertIsNone(proc.poll())
        shot = self.x.screenshot()
        self.assertEqual(self.x.mean(shot), 0.0)
        self.x.xdotool("key", "a")
        self.assertEqual(wait_exit(proc), 0)
        self.assertIn(b"broken.bmp", proc.stderr.read())

    def test_a_second_copy_ends_at_once(self):
        first = self.start_saver()
        elsewhere = os.path.join(self.x.home, "elsewhere")
        os.mkdir(elsewhere, 0o700)
        # A desktop session, XScreenSaver and a terminal differ in these: the second copy
        # finds the first whatever they say.
        changes = [{}, {"XDG_RUNTIME_DIR": None}, {"XDG_CACHE_HOME": elsewhere},
                   {"HOME": elsewhere, "XDG_RUNTIME_DIR": elsewhere}]
        for change in changes:
            env = {k: v for k, v in dict(self.x.env, **change).items() if v is not None}
            for args in (("/s",), ("/c",), ()):
                second = subprocess.Popen([CAROMB, *args], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
                self.x.processes.append(second)
                self.assertEqual(wait_exit(second, timeout=10), 0, (args, change))
        self.assertIsNone(first.poll(), "the first copy ended")
        first.send_signal(signal.SIGUSR1)
        self.assertEqual(wait_exit(first), 0)

    def test_configuration_runs_show_the_setup_dialog(self):
        for args in (("/c",), ("-C",), ("c",), ()):
            with self.subTest(args=args):
                proc = self.x.start(*args)
                self.assertIsNotNone(self.x.window_titled("Caromba Setup"), args)
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
