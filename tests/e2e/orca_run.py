# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the screen reader Orca as /usr/bin/orca does, with the arguments given,
# and two changes for a test: its debug log is written line by line (Orca
# leaves it to Python's block buffering, so a test reading it would wait for
# kilobytes), and an Orca of this account on another desktop's buses does not
# stop this one (Orca looks for one by its process name alone).
import builtins
import runpy
import sys

real_open = builtins.open


def line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if buffering == -1 and "w" in mode and "b" not in mode:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered
script = runpy.run_path("/usr/bin/orca", run_name="orca_script")
script["main"].__globals__["otherOrcas"] = lambda: []
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(script["main"]())
