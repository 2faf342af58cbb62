#!/usr/bin/python3
"""Runs the installed Orca as /usr/bin/orca does, but as one of several on the machine.

Orca's own launcher refuses to start while any other Orca of the same user runs, and its
--replace kills every one of them, whichever desktop they serve; tests on private displays and
buses run side by side. This runs the launcher's main() without that machine-wide check, under
the process name python3, so launchers elsewhere neither count nor kill it.

Usage: orca_alone.py [ORCA_OPTION...]  (the options of orca itself)
"""

import runpy
import sys

LAUNCHER = "/usr/bin/orca"


def main():
    sys.argv = [LAUNCHER] + sys.argv[1:]
    launcher = runpy.run_path(LAUNCHER, run_name="orca_launcher")
    start = launcher["main"]
    # The functions' own namespace, not the copy that run_path returns.
    start.__globals__["otherOrcas"] = lambda: []
    start.__globals__["setProcessName"] = lambda name: None
    return start()


if __name__ == "__main__":
    sys.exit(main())
