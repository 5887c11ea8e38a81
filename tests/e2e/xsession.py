"""A private X server for end-to-end tests: Xvfb on a free display, real input through
xdotool, screenshots through ImageMagick, and the real programs started against it."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

CAROMB = os.environ.get("CAROMB", "caromb")
XWINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xwindow.py")
CAROMB_RENDER = os.environ.get("CAROMB_RENDER", "caromb-render")
SECTION = "[Screen Saver.Velkins' Caromba]"


def settings_text(settings):
    """Our section of a CONTROL.INI with these keys and values, in their order."""
    return SECTION + "\n" + "".join(f"{key}={value}\n" for key, value in settings.items())


def gradient_pictures(folder, size):
    """Two real 24-bit bitmaps of the given WxH, told apart by their colours."""
    paths = []
    for name, gradient in (("one", "gradient:red-yellow"), ("two", "gradient:blue-cyan")):
        path = os.path.join(folder, name + ".bmp")
        subprocess.run(["convert", "-size", size, gradient, "-type", "TrueColor", "BMP3:" + path],
                       check=True)
        paths.append(path)
    return paths


def convert(path, geometry, *args):
    """What ImageMagick's convert prints for a picture, or for a WxH+X+Y part of it."""
    crop = ["-crop", geometry, "+repage"] if geometry else []
    return subprocess.run(["convert", path, *crop, *args], check=True, capture_output=True,
                          text=True, timeout=60).stdout


def mean(path, geometry=None):
    """Mean brightness (0..1) of a picture, or of a WxH+X+Y part of it."""
    return float(convert(path, geometry, "-format", "%[fx:mean]", "info:"))


def coloured_share(path, geometry=None):
    """The share of pixels of a picture, or of a WxH+X+Y part of it, that are neither black
    nor grey."""
    return float(convert(path, geometry, "-colorspace", "HSL", "-channel", "G", "-separate",
                         "-threshold", "20%", "-format", "%[fx:mean]", "info:"))


def pixel(path, x, y):
    """The (r, g, b) of one pixel of a picture, 0..255 each."""
    out = convert(path, None, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                  f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:")
    return tuple(int(v) for v in out.split(","))


def differing(a, b):
    """How many pixels of one picture differ from the other's."""
    # compare says how many differ on stderr, and exits 1 when any do.
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True, timeout=60)
    return int(float(result.stderr.split()[0]))


def shows_exactly(screenshot, picture):
    """Whether the screen, as screenshot() takes it, comes to hold the picture pixel for
    pixel."""
    # The last frame may still be on its way when the saver writes its picture out.
    return wait_until(lambda: differing(screenshot(), picture) == 0, timeout=20, step=0.3)


def start_x_server(argv, env=None):
    """An X server on a display it picks itself (-displayfd), so that servers started side
    by side never race for one number; returns the process and its display name."""
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen([argv[0], "-displayfd", str(write_fd), *argv[1:]], env=env,
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                server.kill()
                server.wait()
                raise RuntimeError(f"{argv[0]} did not start")
            number += chunk
    return server, ":" + number.decode().strip()


class XSession:
    def __init__(self, width=1024, height=768, xvfb_args=()):
        self.home = tempfile.mkdtemp(prefix="caromba-e2e-")
        os.chmod(self.home, 0o755)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        # -noreset: a server that resets when its last client leaves refuses connections
        # for a moment, and a program started then would find no X server.
        self.xvfb, self.display = start_x_server(
            ["Xvfb", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset",
             *xvfb_args])
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.runtime,
            "LC_ALL": "C.UTF-8",
        })
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("XSCREENSAVER_WINDOW", None)
        self.processes = []

    def config_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "caromb", "CONTROL.INI")

    def write_config(self, text):
        """The user's CONTROL.INI, as a hand-edited one would be."""
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        with open(self.config_path(), "w") as f:
            f.write(text)

    def start(self, *args, program=CAROMB):
        proc = subprocess.Popen([program, *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.processes.append(proc)
        return proc

    def run(self, *cmd, check=True):
        return subprocess.run(list(cmd), env=self.env, check=check, capture_output=True,
                              text=True, timeout=60)

    def host_window(self, x, y, width, height):
        """A plain window of another client, as a host makes for the saver: its process
        (closing its stdin destroys the window) and the window id."""
        proc = subprocess.Popen([sys.executable, XWINDOW, str(x), str(y), str(width), str(height)],
                                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                text=True)
        self.processes.append(proc)
        return proc, int(proc.stdout.readline())

    def destroy_window(self, window):
        """Another client destroys the window, whoever made it."""
        self.run(sys.executable, XWINDOW, "destroy", str(window))

    def window_of(self, proc, timeout=15):
        """The id of a visible window of the process, once it shows one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and proc.poll() is None:
            found = self.run("xdotool", "search", "--onlyvisible", "--pid", str(proc.pid),
                             check=False)
            if found.stdout.split():
                return int(found.stdout.split()[0])
            time.sleep(0.05)
        return None

    def start_window_manager(self, *command):
        """The window manager's process once it has taken the screen, None if it does not."""
        # A window manager that has gone may leave its mark behind.
        self.run("xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK")
        wm = subprocess.Popen(list(command), env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        started = wait_until(lambda: "window id" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout)
        return wm if started else None

    def xdotool(self, *args):
        return self.run("xdotool", *args)

    def screenshot(self, path=None):
        """The whole screen as an ImageMagick-readable file; returns its path."""
        if path is None:
            path = os.path.join(self.home, f"shot-{time.monotonic_ns()}.png")
        self.run("import", "-window", "root", path)
        return path

    # The picture helpers need no display; the session offers them too, as tests ask it.
    mean = staticmethod(mean)
    pixel = staticmethod(pixel)

    def window_titled(self, title, timeout=10):
        ids = wait_for(lambda: self.run("xdotool", "search", "--name", f"^{title}$",
                                        check=False).stdout.split(), timeout=timeout)
        return ids[0] if ids else None

    def close(self):
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
        shutil.rmtree(self.home, ignore_errors=True)


def wait_exit(proc, timeout=10):
    """The exit code, or None when the process is still running after the timeout."""
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def proc_status(pid, field):
    """The first word of a field of a running process's /proc status ("VmRSS", "SigIgn"...),
    or None once the process has gone or when it has no such field."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return line.split()[1]
    except FileNotFoundError:
        pass
    return None


def rss_mb(pid):
    """The resident memory of a running process in MB, or None once it has gone."""
    kb = proc_status(pid, "VmRSS")
    return None if kb is None else int(kb) // 1024


def wait_for(produce, timeout=10, step=0.1):
    """The first truthy value that produce gives within the timeout, or None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = produce()
        if value:
            return value
        time.sleep(step)
    return produce() or None


def wait_until(predicate, timeout=10, step=0.1):
    return wait_for(predicate, timeout, step) is not None


class XTestCase(unittest.TestCase):
    """Each test gets a fresh X server and a fresh home."""

    width = 1024
    height = 768

    def setUp(self):
        self.x = XSession(self.width, self.height)

    def tearDown(self):
        self.x.close()
