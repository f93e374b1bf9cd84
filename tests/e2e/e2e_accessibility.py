#!/usr/bin/python3
"""Reads the running program's main window through AT-SPI, as a screen reader does, and
presses the calculate button through its accessible action.

usage: e2e_accessibility.py PID
Exits 0 when every check passes; otherwise prints the failed checks and the tree it found.
"""

import sys
import time

import pyatspi

TITLE_PREFIX = "Orlenza by"

# Text boxes in keyboard order: the caption that names each, and its start-up text.
BOXES = [
    ("Frequenza Centro Banda :", "2450"),
    ("Diametro Barattolo :", "100"),
]
BUTTONS = ["Calcola", "Foto"]
CALCULATE = "Calcola"
# Result labels on the drawing: left and top in client pixels, and what they read once the
# start-up texts are calculated.
RESULTS = [
    ("Label1", 220, 96, "100 mm"),
    ("Label2", 410, 128, "30.6 mm"),
    ("Label3", 402, 176, "131.9 mm"),
    ("Label4", 338, 104, "44.0 mm"),
]

# Time for the program to appear on the accessibility desktop, and for each later read to settle.
REGISTER_SECONDS = 15
READ_SECONDS = 10

TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
LABEL_ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC}


class Node:
    """One accessible object, read once: a snapshot a check can inspect and print."""

    def __init__(self, acc, origin):
        self.acc = acc
        self.role = acc.getRole()
        self.role_name = acc.getRoleName()
        self.name = acc.name or ""
        self.text = text_of(acc)
        self.x = self.y = self.width = self.height = None
        try:
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.x, self.y = box.x - origin[0], box.y - origin[1]
            self.width, self.height = box.width, box.height
        except NotImplementedError:
            pass

    def reads(self):
        """What a screen reader says for it: the name, or the text for an object without one."""
        return self.name or (self.text or "")

    def __str__(self):
        text = "" if self.text is None else f" text={self.text!r}"
        return (f"[{self.role_name}] {self.name!r}{text} "
                f"at ({self.x}, {self.y}) size {self.width} x {self.height}")


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def descendants(acc, depth=0):
    yield acc, depth
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child, depth + 1)


def find_window(pid):
    """The program's main window on the desktop, or None while it is not registered yet."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and (window.name or "").startswith(TITLE_PREFIX):
                return app, window
    return None


def snapshot(app, window):
    """Every object of the window, read afresh, with positions relative to its client area."""
    app.clear_cache()
    box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return [(Node(acc, (box.x, box.y)), depth) for acc, depth in descendants(window)]


def poll(read, ready, seconds):
    """Reads until ready(value) holds or the time is up; returns the last value read."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = read()
        except Exception as error:  # the program may still be registering its objects
            value = error
        if not isinstance(value, Exception) and ready(value):
            return value
        if time.monotonic() >= deadline:
            return value
        time.sleep(0.1)


class Checks:
    def __init__(self):
        self.failures = 0

    def __call__(self, what, passed, found=""):
        if passed:
            print(f"ok: {what}")
        else:
            self.failures += 1
            print(f"FAIL: {what}" + (f"\n  found: {found}" if found else ""), file=sys.stderr)


def nodes_named(nodes, name):
    return [node for node, _ in nodes if node.name == name]


def labelled_by(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                names.append((target.getRole(), target.name))
    return names


def result_at(nodes, left, top):
    return [node for node, _ in nodes
            if node.role in LABEL_ROLES and (node.x, node.y) == (left, top)]


def results_read(nodes):
    return all(any(node.reads() == text for node in result_at(nodes, left, top))
               for _, left, top, text in RESULTS)


def dump(nodes, heading):
    print(heading, file=sys.stderr)
    for node, depth in nodes:
        print("  " * (depth + 1) + str(node), file=sys.stderr)


def main():
    pid = int(sys.argv[1])
    check = Checks()

    found = poll(lambda: find_window(pid), lambda value: value is not None, REGISTER_SECONDS)
    if not isinstance(found, tuple):
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [(app.name, app.get_process_id()) for app in desktop if app is not None]
        check(f"process {pid} shows a window titled '{TITLE_PREFIX}...' on the desktop", False,
              f"applications {apps}; last error {found!r}")
        return 1
    app, window = found
    check("the program's main window is on the accessibility desktop", True)

    # Qt registers the window's objects while the tree is first walked: wait until the boxes
    # and buttons are there, whatever they are called, so that a wrong name fails at once.
    def registered(nodes):
        roles = [node.role for node, _ in nodes]
        return (sum(role in TEXT_ROLES for role in roles) >= len(BOXES)
                and roles.count(pyatspi.ROLE_PUSH_BUTTON) >= len(BUTTONS))

    nodes = poll(lambda: snapshot(app, window), registered, READ_SECONDS)
    if isinstance(nodes, Exception):
        check("the window's objects can be read", False, repr(nodes))
        return 1

    for caption, start_text in BOXES:
        boxes = [node for node in nodes_named(nodes, caption) if node.role in TEXT_ROLES]
        check(f"one text box named '{caption}'", len(boxes) == 1,
              [str(node) for node, _ in nodes if node.role in TEXT_ROLES or node.name == caption])
        if len(boxes) != 1:
            continue
        box = boxes[0]
        check(f"the box '{caption}' holds '{start_text}'", box.text == start_text, str(box))
        relations = labelled_by(box.acc)
        check(f"the box '{caption}' is labelled by its caption",
              any(role in LABEL_ROLES and name == caption for role, name in relations),
              relations)

    for caption in BUTTONS:
        buttons = [node for node in nodes_named(nodes, caption)
                   if node.role == pyatspi.ROLE_PUSH_BUTTON]
        check(f"one push button '{caption}'", len(buttons) == 1,
              [str(node) for node, _ in nodes
               if node.role == pyatspi.ROLE_PUSH_BUTTON or node.name == caption])

    texts = {text for _, _, _, text in RESULTS}
    early = [str(node) for node, _ in nodes if node.reads() in texts]
    check("no result is shown before calculating", not early, early)

    calculate = [node for node in nodes_named(nodes, CALCULATE)
                 if node.role == pyatspi.ROLE_PUSH_BUTTON]
    if calculate:
        action = calculate[0].acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        press = [i for i, name in enumerate(names) if name.lower() in ("press", "click")]
        check(f"'{CALCULATE}' offers a press action", bool(press), names)
        if press:
            check(f"'{CALCULATE}' accepts the press", action.doAction(press[0]))
            nodes = poll(lambda: snapshot(app, window), results_read, READ_SECONDS)
            if isinstance(nodes, Exception):
                check("the window's objects can be read after calculating", False, repr(nodes))
                return 1
            for label, left, top, text in RESULTS:
                at = result_at(nodes, left, top)
                check(f"{label} at ({left}, {top}) reads '{text}'",
                      any(node.reads() == text for node in at), [str(node) for node in at])

    if check.failures:
        dump(nodes, "the window as read:")
        print(f"{check.failures} accessibility check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
