# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the accessibility tree of the application with the given process id,
# one line per object: role|name|states|number of children. Entries of lists
# are printed as well. Waits up to 10 s for the application to appear.
import sys
import time

import pyatspi

pid = int(sys.argv[1])


def find():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


deadline = time.monotonic() + 10
app = find()
while app is None and time.monotonic() < deadline:
    time.sleep(0.2)
    app = find()
if app is None:
    sys.exit("the program is not on the accessibility bus")


def dump(a, depth):
    states = ",".join(pyatspi.stateToString(s) for s in a.getState().getStates())
    print(f"{a.getRoleName()}|{a.name}|{states}|{a.childCount}")
    if depth < 12:
        for i in range(a.childCount):
            c = a.getChildAtIndex(i)
            if c is not None:
                dump(c, depth + 1)


dump(app, 0)
