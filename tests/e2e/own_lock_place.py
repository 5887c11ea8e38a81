"""Runs an end-to-end test program with an instance lock place of its own: caromb keeps
one lock a user, in the password entry's home, so the test programs that ctest runs side
by side as one user (and those of other build trees) would refuse one another's savers.
In a mount namespace of its own the program sees a private, empty folder there.

    own_lock_place.py TEST_PROGRAM [ARGUMENT...]"""

import os
import pwd
import subprocess
import sys

MARK = "CAROMBA_OWN_LOCK_PLACE"


def main():
    program = [sys.executable, *sys.argv[1:]]
    if not os.environ.get(MARK):
        if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
            print("own_lock_place: no mount namespace; the lock place is shared",
                  file=sys.stderr)
            os.execv(sys.executable, program)
        os.execvpe("unshare", ["unshare", "--mount", "--propagation", "private",
                               sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                   dict(os.environ, **{MARK: "1"}))
    folder = os.path.join(pwd.getpwuid(os.geteuid()).pw_dir, ".cache", "caromb")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0700,size=1m", "tmpfs", folder],
                   check=True)
    os.environ.pop(MARK)
    os.execv(sys.executable, program)


if __name__ == "__main__":
    main()
