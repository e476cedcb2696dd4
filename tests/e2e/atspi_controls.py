#!/usr/bin/python3
"""What a screen reader finds of the running program over AT-SPI (pyatspi, on the session's
accessibility bus).

  atspi_controls.py APP list TITLE ROLE the controls of the program's window of ROLE ("frame",
                                        "dialog") whose name starts with TITLE: one line per
                                        control, then
                                        "TITLE: N of M controls without a name"; exits 1 when
                                        N is not 0 or the window has none
  atspi_controls.py APP press NAME      presses the button NAME through its action interface
                                        and prints "checked" or "not checked" afterwards
"""
import sys
import time

import pyatspi

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB,
}
# Their rows and cells are content, not controls.
CONTAINERS = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
              pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_COMBO_BOX}


def application(name):
    for _ in range(60):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    sys.exit("atspi: no application %s on the accessibility bus" % name)


def windows(app, title, role):
    for _ in range(40):
        found = [app.getChildAtIndex(i) for i in range(app.childCount)]
        found = [w for w in found if w is not None and w.name.startswith(title)
                 and w.getRoleName() == role and w.getState().contains(pyatspi.STATE_SHOWING)]
        if found:
            return found
        time.sleep(0.5)
    shown = [app.getChildAtIndex(i) for i in range(app.childCount)]
    sys.exit("atspi: no window named %s… (%s)" % (title, ", ".join(
        "%s %r" % (w.getRoleName(), w.name) for w in shown if w is not None)))


def usable(name):
    name = name.strip()
    return bool(name) and "  " not in name and any(c.isalnum() for c in name)


def controls(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        state = node.getState()
        role = node.getRole()
    except Exception:
        return
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    if role in CONTROL_ROLES:
        yield node
    if role in CONTAINERS:
        return
    for i in range(node.childCount):
        yield from controls(node.getChildAtIndex(i), depth + 1)


def item_names(combo):
    """The names of a pop-up's items: a pop-up named like one of them is named by its value."""
    names = set()
    for i in range(combo.childCount):
        child = combo.getChildAtIndex(i)
        for k in range(child.childCount if child is not None else 0):
            item = child.getChildAtIndex(k)
            if item is not None and item.name:
                names.add(item.name)
    return names


def list_window(app, title, role):
    total, unnamed = 0, 0
    for window in windows(app, title, role):
        for node in controls(window):
            total += 1
            name = node.name
            ok = usable(name)
            # A pop-up named by the value it shows has no name of its own.
            if ok and node.getRole() == pyatspi.ROLE_COMBO_BOX:
                ok = name not in item_names(node)
            if not ok:
                unnamed += 1
            print("%s %-14s %r" % ("  " if ok else "!!", node.getRoleName(), name))
    print("%s: %d of %d controls without a name" % (title, unnamed, total))
    return 0 if total and not unnamed else 1


def press(app, name):
    for i in range(app.childCount):
        for node in controls(app.getChildAtIndex(i)):
            if node.name == name and node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                action = node.queryAction()
                names = [action.getName(k).lower() for k in range(action.nActions)]
                if "press" not in names:
                    sys.exit("atspi: %s has no press action (%s)" % (name, names))
                action.doAction(names.index("press"))
                time.sleep(1)
                checked = node.getState().contains(pyatspi.STATE_CHECKED)
                print("checked" if checked else "not checked")
                return 0
    sys.exit("atspi: no button %s" % name)


def main():
    app = application(sys.argv[1])
    if sys.argv[2] == "list":
        return list_window(app, sys.argv[3], sys.argv[4])
    if sys.argv[2] == "press":
        return press(app, sys.argv[3])
    sys.exit(__doc__)


sys.exit(main())
