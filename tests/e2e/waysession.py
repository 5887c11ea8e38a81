"""A private Wayland session for end-to-end tests: sway's headless backend, run by an
unprivileged user of its own (sway refuses root), with outputs made and moved through
swaymsg, screenshots through grim, keys through wtype, and the real programs started in
it as that user."""

import json
import os
import shutil
import subprocess
import tempfile

from xsaveruser import (CAROMB, RUNUSER, give_to, program_user, stop_user_processes, user_entry,
                        user_pids)
from xsession import wait_for, wait_until

TOOLS = ("sway", "swaymsg", "grim", "wtype", "swayidle", "runuser")
USER = program_user("w")


def missing_tools():
    """The tools of a Wayland session that this machine lacks."""
    return [tool for tool in TOOLS if not shutil.which(tool)
            and not (tool == "runuser" and os.path.exists(RUNUSER))]


class WaySession:
    def __init__(self, width=1024, height=768):
        self.user = user_entry(USER)
        self.stop_processes()
        self.home = tempfile.mkdtemp(prefix="caromba-way-")
        os.chmod(self.home, 0o755)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.makedirs(os.path.join(self.home, ".config", "caromb"))
        # caromb keeps its instance lock in the home of the password entry.
        subprocess.run(["usermod", "-d", self.home, USER], check=True, capture_output=True)
        self.config = os.path.join(self.home, "sway.conf")
        with open(self.config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {width}x{height} position 0 0\n"
                    "xwayland disable\n")
        self.own()
        self.env = {
            "HOME": self.home, "USER": USER, "LOGNAME": USER,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.runtime, "PATH": "/usr/local/bin:/usr/bin:/bin",
            "LC_ALL": "C.UTF-8",
        }
        self.processes = []
        self.sway = self.start(["sway", "-c", self.config],
                               extra={"WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                                      "WLR_LIBINPUT_NO_DEVICES": "1"})
        if not wait_until(self._sockets_ready, timeout=30):
            self.close()
            raise RuntimeError("sway did not start")

    def _sockets_ready(self):
        names = os.listdir(self.runtime)
        wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        if not wayland or not ipc:
            return False
        self.env["WAYLAND_DISPLAY"] = wayland[0]
        self.env["SWAYSOCK"] = os.path.join(self.runtime, ipc[0])
        return self.swaymsg("-t", "get_version").returncode == 0

    def own(self):
        give_to(self.user, self.home)

    def config_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "caromb", "CONTROL.INI")

    def write_config(self, text):
        with open(self.config_path(), "w") as f:
            f.write(text)
        self.own()

    def _argv(self, argv, extra=None):
        env = dict(self.env, **(extra or {}))
        return [RUNUSER, "-u", USER, "--", "env", "-i",
                *(f"{k}={v}" for k, v in env.items()), *argv]

    def start(self, argv, extra=None, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(self._argv(argv, extra), **kwargs)
        self.processes.append(proc)
        return proc

    def run(self, argv, extra=None, timeout=60):
        return subprocess.run(self._argv(argv, extra), capture_output=True, text=True,
                              timeout=timeout)

    def swaymsg(self, *args):
        return self.run(["swaymsg", *args], timeout=30)

    def outputs(self):
        """Each active output's name and rectangle (x, y, width, height)."""
        done = self.swaymsg("-t", "get_outputs", "-r")
        return {o["name"]: (o["rect"]["x"], o["rect"]["y"], o["rect"]["width"],
                            o["rect"]["height"])
                for o in json.loads(done.stdout or "[]") if o.get("active")}

    def add_output(self, width, height, x, y):
        """A new headless output of the size at the place; returns its name."""
        before = set(self.outputs())
        self.swaymsg("create_output")
        wait_until(lambda: set(self.outputs()) - before, timeout=10)
        name = sorted(set(self.outputs()) - before)[0]
        self.swaymsg("output", name, "resolution", f"{width}x{height}", "position", str(x), str(y))
        wait_until(lambda: self.outputs().get(name, (0, 0, 0, 0))[2:] == (width, height),
                   timeout=10)
        return name

    def windows(self):
        """The windows of the tree: each one's app id, rectangle and full-screen mode."""
        tree = json.loads(self.swaymsg("-t", "get_tree", "-r").stdout or "{}")
        found = []

        def walk(node):
            if node.get("pid"):
                r = node["rect"]
                found.append((node.get("app_id"), (r["x"], r["y"], r["width"], r["height"]),
                              node.get("fullscreen_mode")))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def screenshot(self, output=None):
        """One output, or the whole layout, as a PNG file; returns its path."""
        path = os.path.join(self.home, f"shot-{len(os.listdir(self.home))}.png")
        self.run(["grim", *(["-o", output] if output else []), path])
        return path

    def pid_of(self, name, timeout=15):
        """The process id of the user's program of that name, once it runs."""
        # By the process name: user_pids matches command lines, and sway's names its
        # configuration in our home, whose name holds "caromb" too.
        found = wait_for(lambda: subprocess.run(["pgrep", "-u", USER, "-x", name],
                                                capture_output=True, text=True).stdout.split(),
                         timeout=timeout)
        return int(found[0]) if found else None

    def pids(self, pattern):
        return user_pids(USER, pattern)

    def close(self):
        self.stop_processes()
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def stop_processes(self):
        stop_user_processes(USER)
