"""An unprivileged user of its own for XScreenSaver, which refuses to run as root: a home
with ~/.xscreensaver and CONTROL.INI, commands run as that user against the test's X
server, and a private view of the system folders that installing writes to."""

import atexit
import hashlib
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from xsession import wait_until

CAROMB = os.path.abspath(os.environ.get("CAROMB", "caromb"))
RUNUSER = shutil.which("runuser") or "/usr/sbin/runuser"
PRIVATE_FOLDERS = ("/usr/local", "/usr/share/xscreensaver/config")


def program_user(tag=""):
    """The name of this test program's user, the tag telling its users apart."""
    # A user of each test program of each source and build tree, so that tests running side
    # by side stay apart, also those of two build trees of one source tree. Kept after the
    # test: a deleted user's id could go to another's new user while processes of the old
    # one still end.
    program = f"{os.path.abspath(sys.argv[0])}\0{CAROMB}"
    return f"caromba-{tag}" + hashlib.sha1(program.encode()).hexdigest()[:12 - len(tag)]


USER = program_user()


def user_entry(name):
    """The password entry of the user of that name, made first if there is none: a system
    user with no home of its own and no shell."""
    try:
        return pwd.getpwnam(name)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/bin/false",
                        name], check=True, capture_output=True)
        return pwd.getpwnam(name)


def give_to(user, *roots):
    """Gives the folders, and everything in them, to the user of that password entry."""
    for root in roots:
        for folder, dirs, files in os.walk(root):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.chown(name, user.pw_uid, user.pw_gid)


def user_pids(name, pattern):
    """The process ids of the user's processes whose command lines match the pattern."""
    found = subprocess.run(["pgrep", "-u", name, "-f", pattern], capture_output=True,
                           text=True)
    return found.stdout.split()


def stop_user_processes(name):
    """Kills every process of the user, and waits until they are gone."""
    subprocess.run(["pkill", "-KILL", "-u", name], capture_output=True)
    wait_until(lambda: not user_pids(name, "."), timeout=10)


def run_with_private_folders():
    """Runs this test program again in a mount namespace where PRIVATE_FOLDERS are views of
    their own (an overlay whose changes live in memory), so that installing there leaves
    the machine and its disk as they are. False when the machine allows no mount
    namespace; returns only then, in the outer program."""
    if os.environ.get("CAROMBA_PRIVATE_FOLDERS"):
        for folder in PRIVATE_FOLDERS:
            scratch = tempfile.mkdtemp(prefix="caromba-private-")
            atexit.register(os.rmdir, scratch)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", scratch],
                           check=True)
            atexit.register(subprocess.run, ["umount", "--lazy", scratch])
            os.makedirs(folder, exist_ok=True)
            upper, work = os.path.join(scratch, "upper"), os.path.join(scratch, "work")
            os.mkdir(upper, 0o755)
            os.mkdir(work)
            overlay = subprocess.run(["mount", "-t", "overlay", "overlay", "-o",
                                      f"lowerdir={folder},upperdir={upper},workdir={work}",
                                      folder], capture_output=True)
            if overlay.returncode != 0:
                # Without overlays, a copy in memory.
                subprocess.run(["cp", "-a", folder + "/.", upper], check=True)
                subprocess.run(["mount", "--bind", upper, folder], check=True)
            atexit.register(subprocess.run, ["umount", "--lazy", folder])
        return True
    if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
        return False
    env = dict(os.environ, CAROMBA_PRIVATE_FOLDERS="1")
    os.execvpe("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable,
                           *sys.argv], env)


class SaverUser:
    def __init__(self, x):
        self.user = user_entry(USER)
        self.x = x
        self.stop_processes()
        self.home = os.path.join(x.home, "user")
        # XScreenSaver reads its settings from the home of the password entry.
        subprocess.run(["usermod", "-d", self.home, USER], check=True, capture_output=True)
        os.makedirs(os.path.join(self.home, ".config", "caromb"))
        runtime = os.path.join(x.home, "user-runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(x.env, HOME=self.home, USER=USER, LOGNAME=USER,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_RUNTIME_DIR=runtime,
                        PATH="/usr/local/bin:/usr/bin:/bin")
        self.own(runtime)
        self.daemon = None

    def own(self, *paths):
        """Gives the paths, and everything in the home, to the user."""
        give_to(self.user, self.home, *paths)

    def write(self, relative, text):
        path = os.path.join(self.home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        self.own()
        return path

    def start(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen([RUNUSER, "-u", USER, "--", *argv], env=self.env, **kwargs)
        self.x.processes.append(proc)
        return proc

    def run(self, argv, timeout=60):
        return subprocess.run([RUNUSER, "-u", USER, "--", *argv], env=self.env,
                              capture_output=True, text=True, timeout=timeout)

    def shell(self, line, timeout=300):
        """One command line, as the user types it. Its output goes to a file, not a pipe,
        so that what it starts in the background does not hold the call up."""
        with tempfile.TemporaryFile("w+") as out:
            done = subprocess.run([RUNUSER, "-u", USER, "--", "/bin/sh", "-c", line],
                                  env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout)
            out.seek(0)
            return subprocess.CompletedProcess(done.args, done.returncode, out.read(), "")

    def command(self, *args):
        return self.run(["xscreensaver-command", *args], timeout=30)

    def start_daemon(self, log=None):
        out = open(log, "w") if log else subprocess.DEVNULL
        self.daemon = self.start(["xscreensaver", "-no-splash", *(["-verbose"] if log else [])],
                                 stdout=out, stderr=subprocess.STDOUT)
        if log:
            out.close()
        return wait_until(lambda: self.command("-version").returncode == 0, timeout=20)

    def pids(self, pattern):
        return user_pids(USER, pattern)

    def close(self):
        if self.daemon:
            self.daemon.terminate()
            try:
                self.daemon.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
        self.stop_processes()

    def stop_processes(self):
        stop_user_processes(USER)
