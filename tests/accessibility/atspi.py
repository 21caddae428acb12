"""Reads and acts on a program's accessible tree over AT-SPI, as a screen
reader does, for the tests.

  atspi.py dump APP [--until ROLE:NAME]
      Prints APP's tree, one line per node: its depth in spaces, then
      role|name|x,y,w,h|states|value|actions. With --until, waits until a
      node of that role and name is in the tree first.
  atspi.py do APP ROLE:NAME[>ROLE:NAME…] ACTION
      Performs the action of that node; each ROLE:NAME after a ">" is
      looked for under the node before it.
  atspi.py start
      Starts the accessibility bus, as a desktop session does before its
      programs (Qt joins it only when it is there).

APP is the application's name on the bus. Waits up to 30 seconds for
anything it needs; exits 1 with a message when it does not come.
"""

import sys
import time

import pyatspi

WAIT_SECONDS = 30
STATES = {
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_SHOWING: "showing",
}


def wait_for(find, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            found = find()
        except Exception:  # a node that went away while it was read
            found = None
        if found is not None:
            return found
        if time.monotonic() > deadline:
            sys.exit("atspi.py: no " + what)
        time.sleep(0.1)


def application(name):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(find, "application " + name)


def nodes(root, depth=0):
    yield depth, root
    for child in root:
        if child is not None:
            yield from nodes(child, depth + 1)


def role_and_name(node):
    return node.getRoleName() + ":" + (node.name or "")


def find_in(root, path):
    for wanted in path:
        root = next((n for _, n in nodes(root) if n is not root and role_and_name(n) == wanted), None)
        if root is None:
            return None
    return root


def find_node(app, wanted):
    def find():
        found = find_in(app, wanted.split(">"))
        if found is None and time.monotonic() > deadline:
            # What there is instead, for the failure message.
            for depth, node in nodes(app):
                print(" " * depth + describe(node), file=sys.stderr)
            return False
        return found
    deadline = time.monotonic() + WAIT_SECONDS - 1
    found = wait_for(find, wanted)
    if found is False:
        sys.exit("atspi.py: no " + wanted)
    return found


def describe(node):
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = "%d,%d,%d,%d" % (e.x, e.y, e.width, e.height)
    except NotImplementedError:
        extents = ""
    states = node.getState()
    shown = [word for state, word in STATES.items() if states.contains(state)]
    try:
        value = node.queryValue()
        value_text = "%g/%g..%g" % (value.currentValue, value.minimumValue, value.maximumValue)
    except NotImplementedError:
        value_text = ""
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    return "|".join([node.getRoleName(), node.name or "", extents, ",".join(shown), value_text, ",".join(actions)])


def dump(app_name, until=None):
    app = application(app_name)
    if until:
        find_node(app, until)
    for depth, node in nodes(app):
        print(" " * depth + describe(node))


def do(app_name, wanted, action_name):
    node = find_node(application(app_name), wanted)
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == action_name:
            if not action.doAction(i):
                sys.exit("atspi.py: " + action_name + " refused")
            return
    sys.exit("atspi.py: " + wanted + " has no action " + action_name)


def main(args):
    if len(args) >= 2 and args[0] == "dump":
        until = args[3] if len(args) == 4 and args[2] == "--until" else None
        dump(args[1], until)
    elif args == ["start"]:
        pyatspi.Registry.getDesktop(0)
    elif len(args) == 4 and args[0] == "do":
        do(args[1], args[2], args[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
