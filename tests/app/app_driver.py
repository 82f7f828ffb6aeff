#!/usr/bin/python3
"""Drives a GTK app through its accessibility tree, as a person would: finds
controls by their role and the name a screen reader says, and taps, types
and reads them. One command per run; every command waits for its control
with a deadline and fails naming what it looked for and what was there.

  app_driver.py [--timeout S] COMMAND ARGS...

  find KIND NAME        waits until the control is shown
  gone KIND NAME        waits until it is no longer shown
  click KIND NAME       activates it (its action, else a pointer tap)
  set KIND NAME on|off  ticks or unticks a check box or switch
  type KIND NAME TEXT   replaces the text of a text field
  state KIND NAME       prints "on" or "off"
  fill WIDTH HEIGHT     sizes the window to that and waits for its layout
  label PREFIX          prints the text of the shown label that begins so
  wait-label TEXT       waits until a shown label reads TEXT
  dump                  prints every shown control

KIND is one of button, check (check boxes, radio buttons, switches), text
(text views and entries), label or any. Only shown controls count: a
page that is not shown has its widgets unmapped.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# libatspi warns when an app's tree is asked for while the app is still
# starting; the waits below ask again.
GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)

KINDS = {
    "button": {"push button"},
    "check": {"check box", "radio button", "toggle button", "switch"},
    "text": {"text", "entry"},
    "label": {"label"},
}

timeout = 10.0


class Failure(Exception):
    pass


def app():
    """The application on this accessibility bus: the session is private,
    so it is the only one that has a window."""
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.childCount > 0:
            return candidate
    return None


def extents(obj):
    try:
        return obj.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    except NotImplementedError:
        return None


def shown(obj):
    """Mapped. Toolkits that report "showing" only on windows give an
    unmapped widget empty extents; a node without a component (a stack's
    page) passes and its children decide."""
    states = obj.getState()
    if states.contains(pyatspi.STATE_SHOWING):
        return True
    if not states.contains(pyatspi.STATE_VISIBLE):
        return False
    box = extents(obj)
    return box is None or box.width > 0 or box.height > 0


def shown_objects(kind=None):
    root = app()
    if root is None:
        return []
    found = []

    def walk(obj):
        for child in obj:
            if child is None or not shown(child):
                continue
            if kind is None or kind == "any" or child.getRoleName() in KINDS[kind]:
                found.append(child)
            walk(child)

    walk(root)
    return found


def describe(kind):
    names = [f"{o.getRoleName()} {o.name!r}" for o in shown_objects(kind)]
    what = "controls" if kind in (None, "any") else f"{kind} controls"
    if not names:
        return f"no shown {what}"
    return f"shown {what}: " + ", ".join(names)


def wait_for(what, probe):
    """Polls probe() until it returns something true; fails after the
    deadline with what() as the reason."""
    end = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # the tree changes under us while pages switch
            result = None
        if result:
            return result
        if time.monotonic() >= end:
            raise Failure(what())
        time.sleep(0.1)


def control(kind, name):
    """The one shown control of that kind and name. Two at once happen
    while pages slide over each other, so that is waited out too."""
    if kind not in KINDS and kind != "any":
        raise Failure(f"unknown kind {kind!r}")

    def probe():
        matches = [o for o in shown_objects(kind) if o.name == name]
        return matches[0] if len(matches) == 1 else None

    def reason():
        count = sum(1 for o in shown_objects(kind) if o.name == name)
        if count > 1:
            return f"{count} shown {kind} controls are named {name!r}"
        return f"no shown {kind} control named {name!r} after {timeout:g} s; {describe(kind)}"

    return wait_for(reason, probe)


def is_on(obj):
    states = obj.getState()
    return states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_PRESSED)


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return obj.name


def app_window():
    """The app's X window and its geometry (X, Y, WIDTH, HEIGHT)."""
    pid = str(app().get_process_id())
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", pid],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None, {}
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                              capture_output=True, text=True).stdout
    return found[0], {k: int(v) for k, v in
                      (line.split("=", 1) for line in geometry.split() if "=" in line)}


def frame_extents():
    frame = next((o for o in app() if o.getRoleName() == "frame"), None)
    return extents(frame) if frame is not None else None


def fill(width, height):
    """Moves the window to the screen's corner at that size; done once the
    toolkit has laid it out anew, its content as large as the window less
    the decorations' margin."""
    window = wait_for(lambda: "the app has no window", lambda: app_window()[0])
    subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
    subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], check=True)

    def laid_out():
        _, geometry = app_window()
        box = frame_extents()
        return (box is not None and geometry.get("WIDTH") == width and
                geometry.get("HEIGHT") == height and
                0 <= width - box.width <= 64 and 0 <= height - box.height <= 64)

    wait_for(lambda: f"the window did not take the size {width}x{height}", laid_out)


def window_origin():
    """Where the window's content starts on the screen: the toolkit gives
    positions inside the window, less the margin its decorations keep."""
    _, geometry = app_window()
    box = frame_extents()
    if box is None or not geometry:
        return 0, 0
    margin_x = (geometry["WIDTH"] - box.width) // 2
    margin_y = (geometry["HEIGHT"] - box.height) // 2
    return geometry["X"] + margin_x - box.x, geometry["Y"] + margin_y - box.y


def clipping_ancestor(obj):
    """The nearest ancestor, a scrolled area, that shows less of the
    control than all of it; None when it is all in view."""
    box = extents(obj)
    parent = obj.parent
    while parent is not None and parent.getRoleName() != "frame":
        area = extents(parent)
        if area is not None and area.width > 0 and area.height > 0 and (
                box.y < area.y or box.y + box.height > area.y + area.height):
            return parent
        parent = parent.parent
    return None


def bring_into_view(obj, name, origin):
    """Scrolls with the wheel over the area that hides the control, as a
    finger swipes, until all of it is in view."""
    for _ in range(100):
        area = clipping_ancestor(obj)
        if area is None:
            return
        box, view = extents(obj), extents(area)
        button = "5" if box.y + box.height > view.y + view.height else "4"
        x = origin[0] + view.x + view.width // 2
        y = origin[1] + view.y + view.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", button], check=True)
        time.sleep(0.05)
    raise Failure(f"{name!r} stays out of view however its list is scrolled")


def tap(obj, name):
    box = extents(obj)
    if box is None or box.width <= 0 or box.height <= 0:
        raise Failure(f"{name!r} has no place on the screen to tap")
    left, top = window_origin()
    bring_into_view(obj, name, (left, top))
    box = extents(obj)
    x, y = left + box.x + box.width // 2, top + box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def activate(obj, name):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        action = None
    if action is not None and action.nActions > 0:
        if not action.doAction(0):
            raise Failure(f"{name!r} refused its action {action.getName(0)!r}")
    else:
        tap(obj, name)


def command(args):
    verb = args[0] if args else "help"
    if verb == "dump" and len(args) == 1:
        for o in shown_objects():
            extra = " [on]" if is_on(o) else ""
            print(f"{o.getRoleName()} {o.name!r}{extra}")
        return
    if verb in ("find", "gone", "click", "state") and len(args) == 3:
        kind, name = args[1], args[2]
        if verb == "gone":
            wait_for(lambda: f"the {kind} control {name!r} is still shown after {timeout:g} s",
                     lambda: not any(o.name == name for o in shown_objects(kind)))
            return
        obj = control(kind, name)
        if verb == "click":
            activate(obj, name)
        elif verb == "state":
            print("on" if is_on(obj) else "off")
        return
    if verb == "set" and len(args) == 4 and args[3] in ("on", "off"):
        kind, name, want = args[1], args[2], args[3] == "on"
        obj = control(kind, name)
        if is_on(obj) != want:
            activate(obj, name)
        wait_for(lambda: f"{name!r} is still {'off' if want else 'on'} after {timeout:g} s",
                 lambda: is_on(control(kind, name)) == want)
        return
    if verb == "type" and len(args) == 4:
        kind, name, text = args[1], args[2], args[3]
        obj = control(kind, name)
        try:
            editable = obj.queryEditableText()
        except NotImplementedError:
            raise Failure(f"{name!r} ({obj.getRoleName()}) takes no text")
        if not editable.setTextContents(text):
            raise Failure(f"{name!r} refused the text")
        return
    if verb == "fill" and len(args) == 3 and args[1].isdigit() and args[2].isdigit():
        fill(int(args[1]), int(args[2]))
        return
    if verb == "label" and len(args) == 2:
        prefix = args[1]
        obj = wait_for(lambda: f"no shown label begins {prefix!r} after {timeout:g} s; {describe('label')}",
                       lambda: next((o for o in shown_objects("label")
                                     if text_of(o).startswith(prefix)), None))
        print(text_of(obj))
        return
    if verb == "wait-label" and len(args) == 2:
        want = args[1]
        wait_for(lambda: f"no shown label reads {want!r} after {timeout:g} s; {describe('label')}",
                 lambda: any(text_of(o) == want for o in shown_objects("label")))
        return
    raise Failure(f"usage: {' '.join(args) or '(nothing)'}\n{__doc__}")


def main():
    global timeout
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--timeout":
        timeout = float(args[1])
        args = args[2:]
    try:
        command(args)
    except Failure as failure:
        print(f"app_driver: {' '.join(args[:3])}: {failure}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
