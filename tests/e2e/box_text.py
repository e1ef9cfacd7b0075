# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what a screen reader reads in the boxes of the application with the
# given process id: for every window of it other than the main window (a
# frame), the names of the labels and texts in it, one a line. Waits up to
# 10 s for the application, and up to 10 s for a box with a text in it.
import sys
import time

import pyatspi

pid = int(sys.argv[1])


def find():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def texts(a, depth, out):
    if a.getRoleName() in ("label", "text", "static") and a.name:
        out.append(a.name)
    if depth < 12:
        for i in range(a.childCount):
            c = a.getChildAtIndex(i)
            if c is not None:
                texts(c, depth + 1, out)


def boxes(app):
    out = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None or w.getRoleName() == "frame":
            continue
        if not w.getState().contains(pyatspi.STATE_SHOWING):
            continue
        texts(w, 0, out)
    return out


deadline = time.monotonic() + 10
app = find()
while app is None and time.monotonic() < deadline:
    time.sleep(0.2)
    app = find()
if app is None:
    sys.exit("the program is not on the accessibility bus")
deadline = time.monotonic() + 10
lines = boxes(app)
while not lines and time.monotonic() < deadline:
    time.sleep(0.2)
    lines = boxes(app)
if not lines:
    sys.exit("no box with a text is shown")
for line in lines:
    print(line.replace("\n", " "))
