"""The Debian package as a distribution and a user meet it: Debian's, AppStream's and the
desktop's own checkers pass on it; it holds what the programs and the desktops need and
nothing else, stripped, owned by root; its Depends name the package of every library the
programs link; and installed into a throwaway root its programs run and print the
project's version, and removing it leaves nothing of it there."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import debpackage

CAROMB = os.environ.get("CAROMB")
CAROMB_RENDER = os.environ.get("CAROMB_RENDER")
VERSION = debpackage.project_version()
PROGRAMS = ("usr/bin/caromb", "usr/bin/caromb-render")


def run(*argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = debpackage.path()
        cls.held = debpackage.contents(cls.deb)
        cls.tree = tempfile.mkdtemp(prefix="caromba-deb-")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.tree], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name, check=True).stdout.strip()

    def test_debian_appstream_and_desktop_checkers_pass(self):
        lint = run("lintian", "--fail-on", "error,warning", self.deb)
        self.assertEqual(lint.returncode, 0, lint.stdout + lint.stderr)
        self.assertNotRegex(lint.stdout, r"(?m)^[EW]: ")
        metainfo = glob.glob(os.path.join(self.tree, "usr/share/metainfo/*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1)
        check = run("appstreamcli", "validate", "--no-net", metainfo[0])
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        entries = [p for p in self.held if p.endswith(".desktop")]
        self.assertEqual(len(entries), 2, entries)
        for entry in entries:
            check = run("desktop-file-validate", self.tree + entry)
            self.assertEqual(check.returncode, 0, entry + check.stdout + check.stderr)

    def test_it_holds_the_programs_and_what_desktops_read_and_nothing_else(self):
        files = {path for path, (mode, _) in self.held.items() if not mode.startswith("d")}
        metainfo = [p for p in files if p.startswith("/usr/share/metainfo/")]
        self.assertEqual(files, {*metainfo, *("/usr/" + p for p in debpackage.INSTALLED)})
        self.assertEqual(len(metainfo), 1)
        for path, (mode, owner) in self.held.items():
            self.assertEqual(owner, "root/root", path)
            wanted = "-rwxr-xr-x" if path.startswith("/usr/bin/") else "-rw-r--r--"
            self.assertEqual(mode, "drwxr-xr-x" if mode.startswith("d") else wanted, path)
        for program in PROGRAMS:
            sections = run("readelf", "-S", "-W", os.path.join(self.tree, program),
                           check=True).stdout
            for section in (".symtab", ".debug_info", ".comment"):
                self.assertNotIn(f" {section} ", sections, program)
            dynamic = run("readelf", "-d", os.path.join(self.tree, program), check=True).stdout
            self.assertNotRegex(dynamic, r"R(UN)?PATH", program)

    def test_control_fields_and_the_libraries_it_depends_on(self):
        self.assertEqual(self.field("Package"), "caromba")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"),
                         run("dpkg", "--print-architecture", check=True).stdout.strip())
        self.assertEqual(self.field("Recommends"), "xscreensaver")
        self.assertEqual(self.field("Section"), "x11")
        self.assertEqual(os.path.basename(self.deb),
                         f"caromba_{VERSION}_{self.field('Architecture')}.deb")
        depends = {d.split()[0] for d in self.field("Depends").split(", ")}
        # Every library a program links comes from a package that Depends names.
        for program in PROGRAMS:
            path = os.path.join(self.tree, program)
            dynamic = run("readelf", "-d", path, check=True).stdout
            needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)
            loaded = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", path, check=True).stdout,
                                     re.M))
            self.assertIn("libQt6Core.so.6", needed)
            for library in needed:
                self.assertIn(library, loaded, f"{program} finds no {library}")
                real = os.path.realpath(loaded[library])
                owners = run("dpkg-query", "-S", real)
                if owners.returncode != 0:
                    owners = run("dpkg-query", "-S", real.removeprefix("/usr"))
                self.assertEqual(owners.returncode, 0, real)
                owner = owners.stdout.split(":")[0]
                self.assertIn(owner, depends, f"{program} links {library} of {owner}")

    def test_its_programs_and_the_build_trees_print_the_projects_version(self):
        programs = [os.path.join(self.tree, p) for p in PROGRAMS]
        programs += [p for p in (CAROMB, CAROMB_RENDER) if p]
        for program in programs:
            done = run(program, "--version")
            self.assertEqual((done.returncode, done.stdout), (0, f"Caromba {VERSION}\n"),
                             program)

    @unittest.skipUnless(os.geteuid() == 0, "dpkg installs as root only")
    def test_installed_into_a_throwaway_root_it_runs_and_removing_it_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as root:
            admin = os.path.join(root, "var/lib/dpkg")
            for folder in ("info", "updates", "triggers"):
                os.makedirs(os.path.join(admin, folder))
            for name in ("status", "available"):
                open(os.path.join(admin, name), "w").close()
            # The root has no libraries: its programs run with this machine's, which
            # the test above matches against Depends.
            dpkg = ["dpkg", f"--root={root}", "--force-depends", "--force-script-chrootless"]
            done = run(*dpkg, "-i", self.deb)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            for program in PROGRAMS:
                self.assertTrue(os.access(os.path.join(root, program), os.X_OK))
                done = run(os.path.join(root, program), "--version")
                self.assertEqual(done.stdout, f"Caromba {VERSION}\n", program)
            done = run(*dpkg, "-r", "caromba")
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            left = []
            for folder, dirs, files in os.walk(root):
                if folder.startswith(admin):
                    continue
                left += [os.path.relpath(os.path.join(folder, n), root) for n in dirs + files]
            self.assertEqual(sorted(left), ["var", "var/lib", "var/lib/dpkg"])


if __name__ == "__main__":
    unittest.main()
