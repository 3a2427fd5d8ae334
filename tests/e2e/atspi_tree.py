#!/usr/bin/python3
"""Reads the program's windows as assistive technology sees them, through
AT-SPI, and checks what a screen reader would find there.

Run it with Debian's own /usr/bin/python3, to which the pyatspi module
belongs, on the session bus of the program (start_atspi_bus in
atspi_bus.sh), as the program's user. Options before the sub-command:
--app NAME (the application's name on the bus, dremo) and --timeout S
(seconds to wait for what is read, 10). Each check is a sub-command:

  table [--rows N]
      The main window's table: its name, its size, its column headers and
      every cell's name, one row a line. With --rows, waits until the table
      has N rows.
  table-events --count N
      Listens to the table's change events (children added and removed, with
      the child's name where it can still be read; the table's name
      changed), prints "listening" once the program sends to it, then each
      event as it comes, and ends after N of them.
  window NAME
      The program's window (dialog, alert or frame) named NAME, waited for:
      its role, name and description, then each control in it (the
      calendar's own parts left out), with role, name and what labels it.
  names
      The main window's menu items, toolbar buttons and status bar panes,
      each with its role, name and key binding; fails on a name that is
      empty or carries a shortcut's text (a tab, "Ctrl+").
  tree
      Every accessible of the program, indented, with its role and name (for
      looking at, not for checking).

A sub-command prints what it read and exits with 0, or prints why it could
not and exits with 1. A new check is one more function registered with
@command; find_app, walk, find and wait_for serve them all.
"""
import argparse
import sys
import threading
import time

import pyatspi

COMMANDS = {}


def command(name, help_text):
    """Registers a sub-command: the function takes the parser to add its
    arguments to, and returns the function that runs it with the parsed
    arguments."""

    def register(setup):
        COMMANDS[name] = (help_text, setup)
        return setup

    return register


class Failure(Exception):
    pass


def find_app(name):
    """The application called name on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(acc, depth=0):
    """acc and everything below it, depth first, with the depth."""
    yield acc, depth
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role=None, name=None):
    """The first accessible below root with the role and name given."""
    for acc, _ in walk(root):
        if role is not None and acc.getRole() != role:
            continue
        if name is not None and acc.name != name:
            continue
        return acc
    return None


def wait_for(read, timeout):
    """Calls read until it returns something other than None, for up to
    timeout seconds; the program may still be making what is read. read may
    raise Failure to say what is missing: the last one is raised at the end."""
    deadline = time.monotonic() + timeout
    last = Failure("nothing was read")
    while True:
        try:
            result = read()
            if result is not None:
                return result
        except Failure as e:
            last = e
        except Exception as e:  # the program changed what was being read
            last = Failure(f"{type(e).__name__}: {e}")
        if time.monotonic() >= deadline:
            raise last
        time.sleep(0.2)


def the_app(args):
    app = find_app(args.app)
    if app is None:
        raise Failure(f"no application '{args.app}' on the accessibility bus")
    return app


def read_table(table):
    """What a screen reader learns of a table: its name, its column headers
    (header objects where there is a first row to ask, else the column
    descriptions) and the names of its cells."""
    t = table.queryTable()
    rows, columns = t.nRows, t.nColumns
    headers = []
    for c in range(columns):
        header = t.getColumnHeader(c) if rows > 0 else None
        headers.append(header.name if header is not None else t.getColumnDescription(c))
    header_children = [table.getChildAtIndex(c) for c in range(min(columns, table.childCount))]
    cells = [[t.getAccessibleAt(r, c).name for c in range(columns)] for r in range(rows)]
    return {
        "name": table.name,
        "rows": rows,
        "columns": columns,
        "headers": headers,
        "header_roles": [h.getRoleName() if h is not None else "none" for h in header_children],
        "cells": cells,
    }


@command("table", "the main window's table, its headers and cells")
def table_command(parser):
    parser.add_argument("--rows", type=int, help="wait until the table has this many rows")

    def run(args):
        def read():
            table = find(the_app(args), role=pyatspi.ROLE_TABLE)
            if table is None:
                raise Failure("the program shows no table")
            seen = read_table(table)
            if args.rows is not None and seen["rows"] != args.rows:
                raise Failure(f"the table has {seen['rows']} rows, not {args.rows}")
            return seen

        seen = wait_for(read, args.timeout)
        print(f"name: {seen['name']}")
        print(f"size: {seen['rows']} x {seen['columns']}")
        print("headers: " + "|".join(seen["headers"]))
        print("header roles: " + "|".join(seen["header_roles"]))
        for r, cells in enumerate(seen["cells"]):
            print(f"row {r}: " + "|".join(cells))

    return run


@command("table-events", "what the table tells of its changes, as they come")
def table_events_command(parser):
    parser.add_argument("--count", type=int, required=True, help="the number of events to wait for")

    def run(args):
        # The events a screen reader follows a table by: children coming and
        # going (with the child's name), and the table's own name.
        kinds = ("object:children-changed", "object:property-change:accessible-name")
        seen = []

        def heard(event):
            try:
                kind = str(event.type)
                if not kind.startswith(kinds) or len(seen) >= args.count:
                    return
                if event.source is None or event.source.getRole() != pyatspi.ROLE_TABLE:
                    return
                child = event.any_data
                what = child.name if hasattr(child, "name") else event.source.name
                seen.append(f"{kind}: {what}")
                print(seen[-1], flush=True)
                if len(seen) >= args.count:
                    pyatspi.Registry.stop()
            except Exception as e:  # the table went while it was read
                print(f"unreadable event: {e}", flush=True)

        # Qt's bridge sends a child's removal only to a client that listens to
        # state changes too, as screen readers do.
        for kind in kinds + ("object:state-changed",):
            pyatspi.Registry.registerEventListener(heard, kind)
        # The program learns of a new listener from the registry, a moment
        # later; until then it sends it nothing.
        threading.Timer(1.0, lambda: print("listening", flush=True)).start()
        timer = threading.Timer(args.timeout, pyatspi.Registry.stop)
        timer.start()
        pyatspi.Registry.start()
        timer.cancel()
        if len(seen) < args.count:
            raise Failure(f"{len(seen)} table events in {args.timeout} s, not {args.count}")

    return run


def quoted(acc):
    return f"{acc.getRoleName()} '{acc.name}'"


def labels_of(acc):
    """The accessibles acc is labelled by, as a screen reader finds them."""
    found = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return found


def find_window(app, name):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name:
            return window
    raise Failure(f"the program has no window named '{name}'")


@command("window", "a window's role, description, controls and their labels")
def window_command(parser):
    parser.add_argument("name", help="the window's name (its title)")

    def run(args):
        def read():
            window = find_window(the_app(args), args.name)
            lines = [f"window: {quoted(window)} description: '{window.description}'"]
            for i in range(window.childCount):
                control = window.getChildAtIndex(i)
                if control is None:
                    continue
                labels = "".join(f" labelled by {quoted(label)}" for label in labels_of(control))
                lines.append(quoted(control) + labels)
            # A window is read once its controls are there.
            return lines if len(lines) > 1 else None

        print("\n".join(wait_for(read, args.timeout)))

    return run


def shown(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def key_binding(acc):
    try:
        return acc.queryAction().getKeyBinding(0)
    except (NotImplementedError, Exception):
        return ""


@command("names", "the names of the main window's menu items, toolbar buttons and panes")
def names_command(parser):
    parser.add_argument("--title", default="Untitled - dremo", help="the main window's title")
    parser.add_argument("--pane", action="append", default=[], help="wait until a status bar pane has this name")

    def run(args):
        parts = {
            "menu": (pyatspi.ROLE_MENU_BAR, (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)),
            "toolbar": (pyatspi.ROLE_TOOL_BAR, (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON,
                                                pyatspi.ROLE_CHECK_BOX)),
            "status bar": (pyatspi.ROLE_STATUS_BAR, (pyatspi.ROLE_LABEL,)),
        }

        def read():
            frame = find_window(the_app(args), args.title)
            lines, wrong, panes = [], [], []
            for part, (container_role, roles) in parts.items():
                container = find(frame, role=container_role)
                if container is None:
                    raise Failure(f"the main window has no {part}")
                for acc, depth in walk(container):
                    # A hidden toolbar button (the overflow's) is not offered
                    # to the user.
                    if depth == 0 or acc.getRole() not in roles or (part == "toolbar" and not shown(acc)):
                        continue
                    name = acc.name
                    lines.append(f"{part}: {quoted(acc)} key: '{key_binding(acc)}'")
                    if part == "status bar":
                        panes.append(name)
                    elif not name.strip() or "\t" in name or "Ctrl+" in name:
                        wrong.append(f"{part}: {quoted(acc)}")
            if wrong:
                raise Failure("names a screen reader cannot read right: " + "; ".join(wrong))
            missing = [p for p in args.pane if p not in panes]
            if missing:
                raise Failure(f"no status bar pane named {missing}, only {panes}")
            return lines

        print("\n".join(wait_for(read, args.timeout)))

    return run


@command("tree", "every accessible of the program, with role and name")
def tree_command(parser):
    def run(args):
        app = wait_for(lambda: the_app(args), args.timeout)
        for acc, depth in walk(app):
            print(f"{'  ' * depth}{acc.getRoleName()} '{acc.name}'")

    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", default="dremo", help="the application's name on the bus")
    parser.add_argument("--timeout", type=float, default=10, help="seconds to wait for what is read")
    sub = parser.add_subparsers(dest="command", required=True)
    runners = {}
    for name, (help_text, setup) in COMMANDS.items():
        runners[name] = setup(sub.add_parser(name, help=help_text))
    args = parser.parse_args()
    try:
        runners[args.command](args)
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
