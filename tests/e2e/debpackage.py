"""The Debian package that scripts/package made for this source tree (the test
e2e_package_build makes it before the tests that need it), what it holds, and the
machine's one real installation of it at a time."""

import contextlib
import fcntl
import glob
import os
import re
import subprocess
import unittest

SOURCE = os.environ.get("CAROMBA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(SOURCE, "build", "package")
NAME = "caromba"
# Every worktree's tests install the same package name on this machine: one at a time.
LOCK = "/run/lock/caromba-package-test.lock"
ICONS = {size: f"share/icons/hicolor/{size}x{size}/apps/caromb.png"
         for size in (16, 22, 24, 32, 48, 64, 128, 256)}
# The files that installing puts below the prefix (/usr in the package): all but the
# AppStream metadata, whose name is the project's AppStream id.
INSTALLED = ("bin/caromb", "bin/caromb-render", "share/xscreensaver/config/caromb.xml",
             "share/applications/caromb.desktop",
             "share/applications/screensavers/caromb.desktop",
             "share/man/man1/caromb.1.gz", "share/man/man1/caromb-render.1.gz",
             "share/icons/hicolor/scalable/apps/caromb.svg",
             "share/doc/caromba/copyright", "share/doc/caromba/changelog.gz", *ICONS.values())


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(Caromba VERSION ([0-9.]+)", f.read()).group(1)


def path():
    """The package's file: scripts/package leaves exactly one."""
    found = glob.glob(os.path.join(FOLDER, f"{NAME}_*.deb"))
    if len(found) != 1:
        raise RuntimeError(f"not one package in {FOLDER}: {found}")
    return found[0]


def contents(deb):
    """The paths the package holds, without the leading '.', and which are folders."""
    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True,
                             text=True).stdout
    entries = {}
    for line in listing.splitlines():
        mode, owner, _size, _date, _time, name = line.split(None, 5)
        entries[name[1:].rstrip("/")] = (mode, owner)
    return entries


def installed():
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", NAME], capture_output=True,
                            text=True)
    return status.returncode == 0 and status.stdout.endswith(" installed")


@contextlib.contextmanager
def real_installation():
    """Holds the machine's one installation for the body, and removes the package after
    it if the body left it installed."""
    with open(LOCK, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            raise unittest.SkipTest(f"{NAME} is installed on this machine, and the test "
                                    "would remove it")
        try:
            yield
        finally:
            if installed():
                subprocess.run(["dpkg", "-r", NAME], capture_output=True)
