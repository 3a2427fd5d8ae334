#!/usr/bin/env python3
"""Drives a GNOME Shell started with --unsafe-mode through its Eval method on
the session bus (DBUS_SESSION_BUS_ADDRESS in the environment): windows, focus,
keys and clicks through the shell's own virtual input devices, screenshots.
Windows are named by mutter's window id.

Usage: gnome_shell.py ready [SECONDS [PID]]  waits for the shell (while the
                                             process PID lives), leaves the
                                             overview, blocks banners
       gnome_shell.py find PATTERN [SECONDS] the id of a shown window whose
                                             title matches; 1 when none came
       gnome_shell.py gone PATTERN [SECONDS] waits until none matches
       gnome_shell.py focus ID [SECONDS]     activates ID, waits for the focus
       gnome_shell.py focused ID [SECONDS]   waits until ID has the focus
       gnome_shell.py info ID                the window's facts as JSON
       gnome_shell.py list                   every window's facts as JSON
       gnome_shell.py key COMBO...           e.g. key ctrl+n Return
       gnome_shell.py type TEXT [DELAY_MS]
       gnome_shell.py click X Y              the left button, screen pixels
       gnome_shell.py screenshot FILE.png [X Y W H]
       gnome_shell.py eval CODE              prints the JSON the code gives

A window's facts: id, title, app_id (the Wayland app id or the X11 class),
client ("wayland" or "x11"), frame (x, y, width, height: what the shell
places, title bar included), client_area (the program's own area: for X11
windows as the shell frames them, for Wayland ones, which draw their title
bar themselves, see inside_decoration), focus, transient_for (an id or null), modal, can_maximize,
can_minimize, demands_attention, urgent, minimized, shown, pid, shell_app
(the id of the application the shell shows for it: its desktop entry's)."""
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vnc_input import MODIFIERS, char_keysym, key_keysym  # noqa: E402

import gi  # noqa: E402

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from polling import poll

LEFT_BUTTON = 1  # Clutter numbers the buttons from 1, the left one first
KEY_GAP = 0.015

FACTS = r"""
const rect = r => ({x: r.x, y: r.y, width: r.width, height: r.height});
const facts = w => {
  const frame = w.get_frame_rect();
  const x11 = w.get_client_type() === 1;
  const parent = w.get_transient_for();
  return {
    id: String(w.get_id()), title: w.get_title(),
    app_id: w.get_gtk_application_id() || w.get_wm_class() || '',
    client: x11 ? 'x11' : 'wayland',
    frame: rect(frame), client_area: rect(x11 ? w.frame_rect_to_client_rect(frame) : frame),
    wayland_client: !x11,
    focus: w.has_focus(), transient_for: parent ? String(parent.get_id()) : null,
    modal: w.is_attached_dialog() || w.get_window_type() === 4,
    attached: w.is_attached_dialog(),
    can_maximize: w.can_maximize(), can_minimize: w.can_minimize(),
    demands_attention: w.demands_attention, urgent: w.urgent,
    minimized: w.minimized, shown: w.showing_on_its_workspace() && !w.minimized,
    pid: w.get_pid(),
    shell_app: (imports.gi.Shell.WindowTracker.get_default().get_window_app(w) || {get_id: () => ''}).get_id(),
  };
};
const windows = () => global.display.list_all_windows()
  .filter(w => w.get_window_type() !== 1 && !w.is_override_redirect());
"""

INPUT = r"""
const Clutter = imports.gi.Clutter;
const seat = Clutter.get_default_backend().get_default_seat();
if (!global._e2eKeys)
  global._e2eKeys = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
if (!global._e2ePointer)
  global._e2ePointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
const now = () => imports.gi.GLib.get_monotonic_time();
"""


class Shell:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(self, dest, path, iface, method, args, reply, timeout_ms=10000):
        result = self.bus.call_sync(dest, path, iface, method, args, GLib.VariantType(reply),
                                    Gio.DBusCallFlags.NONE, timeout_ms, None)
        return result.unpack()

    def eval(self, code):
        ok, out = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                            GLib.Variant("(s)", (code,)), "(bs)")
        if not ok:
            raise SystemExit("gnome_shell: the shell could not run the code: " + out)
        return json.loads(out) if out else None

    def windows(self):
        found = self.eval(FACTS + "windows().map(facts)")
        for w in found:
            if w.pop("wayland_client"):
                w["client_area"] = inside_decoration(w["frame"], w["title"])
        return found

    def window(self, wid):
        for w in self.windows():
            if w["id"] == wid:
                return w
        raise SystemExit("gnome_shell: no window %s" % wid)

    def matching(self, pattern):
        regex = re.compile(pattern)
        return [w for w in self.windows() if w["shown"] and regex.search(w["title"] or "")]

    def key_event(self, keysym, down):
        self.eval(INPUT + "global._e2eKeys.notify_keyval(now(), %d, Clutter.KeyState.%s); true"
                  % (keysym, "PRESSED" if down else "RELEASED"))

    def tap(self, keysym, modifiers=()):
        for m in modifiers:
            self.key_event(m, True)
        self.key_event(keysym, True)
        time.sleep(KEY_GAP)
        self.key_event(keysym, False)
        for m in reversed(modifiers):
            self.key_event(m, False)

    def combo(self, combo):
        parts = combo.split("+")
        if parts[-1] == "" and len(parts) > 1:
            parts = parts[:-2] + ["+"]
        try:
            mods = [MODIFIERS[p.lower()] for p in parts[:-1]]
        except KeyError as e:
            raise SystemExit("gnome_shell: unknown modifier %s in %r" % (e, combo))
        self.tap(key_keysym(parts[-1]), mods)

    def click(self, x, y):
        self.eval(INPUT + "global._e2ePointer.notify_absolute_motion(now(), %d, %d); true" % (x, y))
        time.sleep(0.05)
        for state in ("PRESSED", "RELEASED"):
            self.eval(INPUT + "global._e2ePointer.notify_button(now(), %d, Clutter.ButtonState.%s); true"
                      % (LEFT_BUTTON, state))
            time.sleep(0.03)

    def screenshot(self, path, area=None):
        iface = "org.gnome.Shell.Screenshot"
        if area:
            args = GLib.Variant("(iiiibs)", tuple(area) + (False, path))
            ok, _ = self.call(iface, "/org/gnome/Shell/Screenshot", iface, "ScreenshotArea", args, "(bs)")
        else:
            args = GLib.Variant("(bbs)", (False, False, path))
            ok, _ = self.call(iface, "/org/gnome/Shell/Screenshot", iface, "Screenshot", args, "(bs)")
        if not ok:
            raise SystemExit("gnome_shell: no screenshot")


TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "Dremo.rc.json")


def template_sizes():
    """The dialogs' client sizes in pixels by caption, from their templates
    (dialog units, with the base units 7 x 13)."""
    try:
        with open(TEMPLATES, encoding="utf-8") as f:
            dialogs = json.load(f)["dialogs"]
    except (OSError, ValueError, KeyError):
        return {}
    return {d["caption"]: (int(d["cx"] * 7 / 4 + 0.5), int(d["cy"] * 13 / 8)) for d in dialogs if "caption" in d}


def inside_decoration(frame, title):
    """A Wayland client draws its own title bar and border inside its frame.
    For a dialog of a known template, whose client area has the template's
    size, the bar is what lies above that area, with borders as wide at the
    sides and the bottom; for other windows E2E_CSD_MARGINS (left top right
    bottom) gives them, Qt's own decoration's when not set."""
    size = template_sizes().get(title)
    if size and size[0] <= frame["width"] and size[1] <= frame["height"]:
        side = (frame["width"] - size[0]) // 2
        left, top, right, bottom = side, frame["height"] - size[1] - side, side, side
    else:
        left, top, right, bottom = map(int, os.environ.get("E2E_CSD_MARGINS", "3 30 3 3").split())
    return {"x": frame["x"] + left, "y": frame["y"] + top,
            "width": frame["width"] - left - right, "height": frame["height"] - top - bottom}


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def wait_ready(seconds, pid=None):
    """The shell answers on the bus and has finished starting: out of the
    overview, with banners blocked (they cover title bars and take keys)."""
    def ready():
        if pid and not alive(pid):
            raise SystemExit("gnome_shell: the shell ended while it started")
        try:
            shell = Shell()
            return shell if shell.eval("Main.layoutManager._startingUp === false") else None
        except GLib.Error:
            return None
    shell = poll(seconds, ready)
    if shell is None:
        raise SystemExit("gnome_shell: the shell did not become ready in %s s" % seconds)
    shell.eval("Main.messageTray.bannerBlocked = true; Main.overview.hide(); true")
    # A virtual device's first events are lost while the seat still adds it.
    shell.eval(INPUT + "true")
    time.sleep(0.5)
    if poll(5, lambda: True if not shell.eval("Main.overview.visible") else None) is None:
        raise SystemExit("gnome_shell: the overview stays open")
    return shell


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    command, args = argv[1], argv[2:]
    if command == "ready":
        wait_ready(float(args[0]) if args else 20, int(args[1]) if len(args) > 1 else None)
        return 0
    shell = Shell()
    seconds = float(args[1]) if len(args) > 1 and command in ("find", "gone", "focus", "focused") else 0
    if command == "find":
        found = poll(seconds, lambda: (shell.matching(args[0]) or [None])[0])
        if found is None:
            return 1
        print(found["id"])
    elif command == "gone":
        if poll(seconds, lambda: True if not shell.matching(args[0]) else None) is None:
            return 1
    elif command in ("focus", "focused"):
        if command == "focus":
            shell.eval(FACTS + "windows().find(w => String(w.get_id()) === %s)"
                       ".activate(global.get_current_time()); true" % json.dumps(args[0]))
        if poll(seconds, lambda: True if shell.window(args[0])["focus"] else None) is None:
            return 1
    elif command == "info":
        print(json.dumps(shell.window(args[0])))
    elif command == "list":
        print(json.dumps(shell.windows(), indent=1))
    elif command == "key":
        for i, combo in enumerate(args):
            if i:
                time.sleep(0.05)
            shell.combo(combo)
    elif command == "type" and len(args) in (1, 2):
        delay = int(args[1]) / 1000 if len(args) == 2 else 0.02
        for c in args[0]:
            shell.tap(char_keysym(c))
            time.sleep(delay)
    elif command == "click" and len(args) == 2:
        shell.click(int(args[0]), int(args[1]))
    elif command == "screenshot" and len(args) in (1, 5):
        shell.screenshot(args[0], [int(a) for a in args[1:]] or None)
    elif command == "eval" and len(args) == 1:
        print(json.dumps(shell.eval(args[0])))
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
