"""caromb-render, the headless renderer: it runs the saver window and engine without a
display and writes what they drew. Its pictures are checked pixel by pixel against its own
backdrops and trace, its errors against its exit codes, and it never writes settings."""

import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

from xsession import CAROMB_RENDER, SECTION, gradient_pictures

W, H = 320, 240
FIXTURES = os.path.join(os.environ.get("CAROMBA_SOURCE_DIR", "."), "tests", "fixtures", "bmp")


def pixels(path):
    """The picture as rows of (r, g, b), through ImageMagick."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def in_disc(x, y, left, top, d):
    """The saver's inscribed-ellipse rule for a square of side d."""
    dx, dy = 2 * x + 1 - 2 * left - d, 2 * y + 1 - 2 * top - d
    return dx * dx + dy * dy <= d * d


def round_even(value):
    return int(round(value))  # Python rounds halves to even, as the saver does


class RenderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="caromba-render-")
        self.env = dict(os.environ, HOME=self.dir, XDG_CONFIG_HOME=os.path.join(self.dir, "cfg"),
                        XDG_RUNTIME_DIR=self.dir)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("DISPLAY", None)
        self.pictures = gradient_pictures(self.dir, "70x50")
        self.profile = os.path.join(self.dir, "CONTROL.INI")
        with open(self.profile, "w") as ini:
            ini.write(SECTION + "\n"
                      f"BMP1={self.pictures[0]}\nBMP2={self.pictures[1]}\n"
                      "Rand1=0\nSize1=2\nPosX1=80\nPosY1=80\nVelX1=3\nVelY1=2\n"
                      "Rand2=0\nSize2=1\nPosX2=250\nPosY2=150\nVelX2=-2\nVelY2=1\n")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def render(self, *args, env=None, stdout=subprocess.PIPE, limit_files=None, tool=()):
        """Runs the renderer; limit_files caps the size of every file it writes."""
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit_files, limit_files))
        return subprocess.run([*tool, CAROMB_RENDER, *args], env=dict(self.env, **(env or {})),
                              stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=300,
                              preexec_fn=limit if limit_files else None)

    def full_disk(self):
        """A directory with room for 4 KiB: a tmpfs of its own where one can be mounted, else
        a cap on the size of the files written, which refuses the same writes. Returns the
        directory and the cap to pass to render."""
        folder = os.path.join(self.dir, "full")
        os.mkdir(folder)
        try:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "tmpfs", folder],
                                     capture_output=True).returncode == 0
        except OSError:
            mounted = False
        if mounted:
            self.addCleanup(subprocess.run, ["umount", folder], check=True)
            return folder, None
        return folder, 4096

    def render_mode(self, mode, frames):
        out = os.path.join(self.dir, f"mode{mode}.png")
        prefix = os.path.join(self.dir, f"back{mode}-")
        trace = os.path.join(self.dir, f"trace{mode}.txt")
        done = self.render("--profile", self.profile, "--set", f"Mode={mode}", "--size",
                           f"{W}x{H}", "--frames", str(frames), "--seed", "7", "--out", out,
                           "--trace", trace, "--backdrops", prefix)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(trace) as text:
            rows = [line.split() for line in text.read().splitlines()]
        return pixels(out), [pixels(prefix + "1.png"), pixels(prefix + "2.png")], rows

    def test_backdrops_are_the_pictures_laid_side_by_side(self):
        _, backdrops, _ = self.render_mode(1, 0)
        for backdrop, picture in zip(backdrops, self.pictures):
            tile = pixels(picture)
            self.assertEqual(len(backdrop), H)
            self.assertEqual(len(backdrop[0]), W)
            for y in range(H):
                for x in range(W):
                    self.assertEqual(backdrop[y][x], tile[y % 50][x % 70], (x, y))

    def test_normal_shows_exactly_the_two_balls_on_black(self):
        screen, backdrops, rows = self.render_mode(0, 40)
        self.assertEqual(len(rows), 41)
        self.assertEqual([int(r[0]) for r in rows], list(range(41)))
        last = [float(v) for v in rows[-1][1:]]
        balls = [(round_even(last[0]), round_even(last[1]), 100),
                 (round_even(last[4]), round_even(last[5]), 50)]
        for y in range(H):
            for x in range(W):
                want = (0, 0, 0)
                for backdrop, (left, top, d) in zip(backdrops, balls):
                    if in_disc(x, y, left, top, d):
                        want = backdrop[y][x]  # ball 2 lies on top
                self.assertEqual(screen[y][x], want, (x, y))

    def test_a_folder_gives_one_of_its_pictures_the_same_for_a_seed(self):
        folder = os.path.join(self.dir, "photos")
        os.mkdir(folder)
        for picture in self.pictures:
            shutil.copy(picture, folder)
        with open(os.path.join(folder, "notes.txt"), "w") as notes:
            notes.write("no picture\n")
        empty = os.path.join(self.dir, "empty")
        os.mkdir(empty)

        def run(seed, bmp1):
            prefix = os.path.join(self.dir, f"folder{seed}-")
            trace = os.path.join(self.dir, "trace.txt")
            done = self.render("--profile", self.profile, "--set", "BMP1=" + bmp1, "--size",
                               f"{W}x{H}", "--frames", "5", "--seed", str(seed), "--out",
                               os.path.join(self.dir, "out.png"), "--trace", trace,
                               "--backdrops", prefix)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(trace) as text:
                return pixels(prefix + "1.png"), done.stderr, text.read()

        tops = {tuple(pixels(p)[0][0]): p for p in self.pictures}
        chosen = set()
        for seed in range(6):
            backdrop, _, trace = run(seed, folder)
            top = tuple(backdrop[0][0])
            self.assertIn(top, tops, seed)
            chosen.add(top)
            again, _, trace_again = run(seed, folder)
            self.assertEqual(again, backdrop, seed)
            # The choice draws nothing from the saver's generator: the run is the one the
            # chosen file gives.
            self.assertEqual(trace, trace_again)
            self.assertEqual(run(seed, tops[top])[2], trace, seed)
        self.assertEqual(len(chosen), 2, "six seeds took the same picture")

        backdrop, stderr, _ = run(1, empty)
        self.assertIn(f"caromb-render: no picture Qt can read in {empty}\n", stderr)
        teal = sum(row.count((0, 128, 128)) for row in backdrop)
        self.assertGreater(teal, W * H // 2, "no notice picture")

    def test_every_mode_draws_only_its_pictures(self):
        for mode, frames in ((1, 60), (2, 60), (3, 3000), (5, 60)):
            with self.subTest(mode=mode):
                screen, backdrops, rows = self.render_mode(mode, frames)
                seen = [0, 0]
                for y in range(H):
                    for x in range(W):
                        pixel = screen[y][x]
                        if pixel == (0, 0, 0):
                            continue
                        which = [i for i in (0, 1) if backdrops[i][y][x] == pixel]
                        self.assertTrue(which, (mode, x, y, pixel))
                        for i in which:
                            seen[i] += 1
                if mode == 3:
                    # Squares of one picture on the 16-pixel grid; the balls never move.
                    self.assertTrue(all(r[1:] == rows[0][1:] for r in rows))
                    self.assertGreater(max(seen), 16 * 16 * 50)
                    for top in range(0, H, 16):
                        for left in range(0, W, 16):
                            square = {screen[y][x] == (0, 0, 0)
                                      for y in range(top, top + 16) for x in range(left, left + 16)}
                            self.assertEqual(len(square), 1, (left, top))
                else:
                    self.assertGreater(seen[0], 2 * 7854)  # more than one disc of each
                    self.assertGreater(seen[1], 2 * 1963)

    def test_mode_5_draws_as_trails(self):
        self.assertEqual(self.render_mode(5, 60)[0], self.render_mode(1, 60)[0])

    def test_errors_and_usage(self):
        cases = [
            (2, ["--size", "0x100"]), (2, ["--size", "wide"]), (2, ["--size", "20000x10"]),
            (2, ["--frames", "-1"]), (2, ["--seed", "x"]), (2, ["--bogus"]), (2, ["--out"]),
            (2, ["--set", "NoSuchKey=1"]), (2, ["--set", "novalue"]),
            (1, ["--profile", os.path.join(self.dir, "missing.ini")]),
            (1, ["--profile", self.profile, "--out", os.path.join(self.dir, "no", "x.png")]),
        ]
        for code, args in cases:
            with self.subTest(args=args):
                done = self.render(*args)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn("caromb-render:", done.stderr)
        broken = os.path.join(self.dir, "broken.bmp")
        with open(self.pictures[0], "rb") as good, open(broken, "wb") as bad:
            bad.write(good.read()[:300])
        done = self.render("--profile", self.profile, "--set", f"BMP2={broken}")
        self.assertEqual(done.returncode, 1)
        self.assertIn(broken, done.stderr)
        self.assertEqual(self.render("--help").returncode, 0)

    def test_a_failed_write_is_an_error_and_leaves_no_part_of_a_file(self):
        full, cap = self.full_disk()
        # Trails of busy pictures: a screen that no 4 KiB can hold.
        scene = ["--set", "BMP1=" + os.path.join(FIXTURES, "rgb24.bmp"),
                 "--set", "BMP2=" + os.path.join(FIXTURES, "p8.bmp"),
                 "--set", "Mode=1", "--size", "640x480", "--seed", "7", "--frames", "300"]
        old = os.path.join(full, "old.png")
        cases = [
            ("--out onto a full disk", ["--out", os.path.join(full, "shot.png")], None, []),
            ("--trace onto a full disk", ["--trace", os.path.join(full, "trace.txt")], None, []),
            ("--out over a picture, the disk full", ["--out", old], None, ["old.png"]),
            ("--out onto /dev/full", ["--out", "/dev/full"], None, []),
            ("--trace - into /dev/full", ["--trace", "-"], "/dev/full", []),
        ]
        for what, args, into, kept in cases:
            with self.subTest(what):
                for name in os.listdir(full):
                    os.remove(os.path.join(full, name))
                if kept:
                    with open(old, "wb") as f:
                        f.write(b"the old picture")
                if into:
                    with open(into, "w") as out:
                        done = self.render(*scene, *args, stdout=out, limit_files=cap)
                else:
                    done = self.render(*scene, *args, limit_files=cap)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("caromb-render: cannot write the ", done.stderr)
                self.assertEqual(sorted(os.listdir(full)), kept)
                if kept:
                    with open(old, "rb") as f:
                        self.assertEqual(f.read(), b"the old picture")

    def test_a_link_at_an_output_name_is_refused_and_its_target_kept(self):
        """In a shared folder a link at the name may be another user's, pointing at a file
        of ours: it is never written through."""
        target = os.path.join(self.dir, "yours.txt")
        missing = os.path.join(self.dir, "made-through-the-link")
        cases = [
            ("--out", ["--out", "{}"], "out.png"),
            ("--trace", ["--trace", "{}"], "trace.txt"),
            ("--backdrops", ["--backdrops", os.path.join(self.dir, "bd-")], "bd-1.png"),
        ]
        for what, args, name in cases:
            for points_to in (target, missing):
                with self.subTest(what, points_to=os.path.basename(points_to)):
                    with open(target, "wb") as f:
                        f.write(b"a file of yours")
                    link = os.path.join(self.dir, name)
                    os.symlink(points_to, link)
                    try:
                        done = self.render("--profile", self.profile, "--frames", "3",
                                           *[a.format(link) for a in args])
                        self.assertEqual(done.returncode, 1, done.stderr)
                        self.assertIn("caromb-render: cannot write the ", done.stderr)
                        self.assertIn("symbolic link", done.stderr)
                        with open(target, "rb") as f:
                            self.assertEqual(f.read(), b"a file of yours")
                        self.assertFalse(os.path.exists(missing))
                        self.assertTrue(os.path.islink(link))
                        self.assertEqual([n for n in os.listdir(self.dir) if "caromb-render" in n],
                                         [])
                    finally:
                        os.remove(link)

    def test_the_out_name_says_the_format(self):
        magic = {"shot.jpg": b"\xff\xd8\xff", "shot.JPEG": b"\xff\xd8\xff",
                 "shot.png": b"\x89PNG", "shot.bmp": b"BM", "shot": b"\x89PNG"}
        for name, start in magic.items():
            with self.subTest(name):
                out = os.path.join(self.dir, name)
                done = self.render("--profile", self.profile, "--out", out)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(len(start)), start)
        out = os.path.join(self.dir, "shot.txt")
        done = self.render("--profile", self.profile, "--frames", "5", "--out", out)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("shot.txt", done.stderr)
        self.assertFalse(os.path.exists(out))

    def test_pixels_that_a_picture_leaves_undrawn_are_the_same_on_every_run(self):
        """Run-length encoded bitmaps may end or skip ahead before every pixel is drawn;
        those pixels show colour index 0, never what the memory held: the same whatever
        the heap was filled with, and without a read of uninitialised memory."""
        pictures = [os.path.join(FIXTURES, name) for name in ("rle8_ends_early", "rle4_gaps")]
        args = ["--set", f"BMP1={pictures[0]}.bmp", "--set", f"BMP2={pictures[1]}.bmp",
                "--size", "39x21"]
        for fill in ("1", "85", "250"):
            with self.subTest(heap=fill):
                prefix = os.path.join(self.dir, f"heap{fill}-")
                done = self.render(*args, "--backdrops", prefix, env={"MALLOC_PERTURB_": fill})
                self.assertEqual(done.returncode, 0, done.stderr)
                for i, picture in enumerate(pictures, 1):
                    tile = pixels(picture + ".ppm")
                    backdrop = pixels(f"{prefix}{i}.png")
                    self.assertEqual(backdrop, [[tile[y % 7][x % 13] for x in range(39)]
                                                for y in range(21)])
        done = self.render(*args, tool=["valgrind", "-q", "--error-exitcode=9"])
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_writes_no_settings(self):
        with open(self.profile, "rb") as f:
            before = f.read()
        done = self.render("--profile", self.profile, "--set", "Mode=2", "--set", "Size1=4",
                           "--frames", "10")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(self.profile, "rb") as f:
            self.assertEqual(f.read(), before)
        done = self.render("--frames", "3", "--trace", "-")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(done.stdout.splitlines()), 4)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "cfg", "caromb")))


if __name__ == "__main__":
    unittest.main()
