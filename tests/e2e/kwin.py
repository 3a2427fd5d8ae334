#!/usr/bin/env python3
"""Asks a KWin (Wayland) about its windows through its D-Bus scripting: a
small script is loaded and run, and what it prints comes back in KWin's
standard error, the file KWIN_LOG (in the environment) names. Screenshots
through KWin's ScreenShot2 interface (KWin started with its permission check
off). Windows are named by KWin's internal id (a UUID).

Usage: kwin.py find PATTERN [SECONDS]   the id of a shown window whose title
                                        matches; status 1 when none came
       kwin.py gone PATTERN [SECONDS]   waits until none matches
       kwin.py focus ID [SECONDS]       activates ID, waits for the focus
       kwin.py info ID                  the window's facts as JSON
       kwin.py list                     every window's facts as JSON
       kwin.py screenshot FILE.png      the whole screen
       kwin.py key COMBO...             e.g. key ctrl+n Return
       kwin.py type TEXT [DELAY_MS]
       kwin.py click X Y                the left button, screen pixels
Keys and clicks go through KWin's fake-input protocol, sent by the program
KWIN_FAKE_INPUT names (kwin_fake_input.c), as the keys of a US keyboard.

A window's facts, as gnome_shell.py gives them: id, title, app_id (the
desktop file name KWin matched, else the X11 class), client ("wayland" or
"x11"), frame (x, y, width, height: title bar included), client_area (the
program's own area: KWin draws the title bars of both), focus, transient_for (an id or null), modal, attached
(false: KWin attaches no dialog), can_maximize, can_minimize,
demands_attention, urgent (as demands_attention), minimized, shown, pid."""
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import uuid

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from polling import poll

FACTS = r"""
var rect = function (r) {
  return {x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height)};
};
var facts = function (c) {
  var parent = c.transientFor;
  return {
    id: c.internalId.toString(), title: c.caption,
    app_id: c.desktopFileName || c.resourceClass.toString(),
    client: c.windowId ? 'x11' : 'wayland', x11_window: c.windowId || null,
    frame: rect(c.frameGeometry), client_area: rect(c.bufferGeometry),
    focus: c.active, transient_for: parent ? parent.internalId.toString() : null,
    modal: c.modal, attached: false,
    can_maximize: c.maximizable, can_minimize: c.minimizable,
    demands_attention: c.demandsAttention, urgent: c.demandsAttention,
    minimized: c.minimized, shown: !c.minimized && !c.hidden,
    pid: c.pid,
  };
};
var windows = function () {
  return workspace.clientList().filter(function (c) { return c.normalWindow || c.dialog; });
};
"""


class KWin:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.log = os.environ["KWIN_LOG"]

    def scripting(self, method, args, reply):
        return self.bus.call_sync("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, args,
                                  GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def run(self, body):
        """Runs the script's body, which gives its answer as `result`."""
        mark = "E2E-" + uuid.uuid4().hex
        with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as f:
            f.write(FACTS + "var result = (function () {" + body + "})();\n"
                    "print(%s + ' ' + JSON.stringify(result === undefined ? null : result));\n" % json.dumps(mark))
            path = f.name
        try:
            with open(self.log, "rb") as log:
                log.seek(0, os.SEEK_END)
                self.scripting("loadScript", GLib.Variant("(ss)", (path, mark)), "(i)")
                self.scripting("start", None, "()")
                deadline = time.monotonic() + 10
                pending = b""
                while time.monotonic() < deadline:
                    pending += log.read()
                    for line in pending.split(b"\n"):
                        text = line.decode(errors="replace")
                        at = text.find(mark + " ")
                        if at >= 0:
                            return json.loads(text[at + len(mark) + 1:])
                        if path in text and "error" in text:
                            raise SystemExit("kwin: " + text)
                    time.sleep(0.02)
                raise SystemExit("kwin: the script gave no answer")
        finally:
            self.scripting("unloadScript", GLib.Variant("(s)", (mark,)), "(b)")
            os.unlink(path)

    def windows(self):
        found = self.run("return windows().map(facts);")
        for w in found:
            x11_window = w.pop("x11_window")
            if x11_window:
                w["client_area"] = x11_client_area(x11_window) or w["client_area"]
        return found

    def window(self, wid):
        for w in self.windows():
            if w["id"] == wid:
                return w
        raise SystemExit("kwin: no window %s" % wid)

    def matching(self, pattern):
        regex = re.compile(pattern)
        return [w for w in self.windows() if w["shown"] and regex.search(w["title"] or "")]

    def activate(self, wid):
        self.run("var c = windows().filter(function (c) { return c.internalId.toString() === %s; })[0];"
                 "if (c) workspace.activeClient = c; return !!c;" % json.dumps(wid))

    def screenshot(self, path):
        read_fd, write_fd = os.pipe()
        fds = Gio.UnixFDList.new_from_array([write_fd])
        args = GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, 0))
        result, _ = self.bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveScreen",
            args, GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 10000, fds, None)
        os.close(write_fd)  # KWin holds its own copy; the end of its writing ends the data
        meta = result.unpack()[0]
        with os.fdopen(read_fd, "rb") as pipe:
            data = pipe.read()
        width, height, stride = meta["width"], meta["height"], meta["stride"]
        rows = b"".join(data[y * stride:y * stride + 4 * width] for y in range(height))
        # QImage's 32-bit formats lie in memory as blue, green, red, alpha.
        subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "bgra:-",
                        "-alpha", "off", path], input=rows, check=True)


# Linux input codes of a US keyboard: the plain character, and the one with Shift.
KEY_ROWS = [
    ("1234567890-=", "!@#$%^&*()_+", 2), ("qwertyuiop[]", "QWERTYUIOP{}", 16),
    ("asdfghjkl;'`", 'ASDFGHJKL:"~', 30), ("\\zxcvbnm,./", "|ZXCVBNM<>?", 43),
]
CHAR_KEYS = {}
for plain, shifted, first in KEY_ROWS:
    for i, (p, q) in enumerate(zip(plain, shifted)):
        CHAR_KEYS[p] = (first + i, False)
        CHAR_KEYS[q] = (first + i, True)
CHAR_KEYS[" "] = (57, False)
NAMED_KEYS = {
    "Return": 28, "KP_Enter": 96, "Escape": 1, "Tab": 15, "BackSpace": 14, "Delete": 111,
    "Home": 102, "End": 107, "Left": 105, "Right": 106, "Up": 103, "Down": 108, "space": 57,
    "Caps_Lock": 58, "Num_Lock": 69, "Scroll_Lock": 70,
}
NAMED_KEYS.update({"F%d" % n: 58 + n for n in range(1, 11)})
NAMED_KEYS.update({"F11": 87, "F12": 88})
MODIFIER_KEYS = {"ctrl": 29, "control": 29, "alt": 56, "shift": 42, "super": 125}
BTN_LEFT = 272


def key_code(name):
    """A key's code and whether Shift makes it."""
    if name in NAMED_KEYS:
        return NAMED_KEYS[name], False
    if name in CHAR_KEYS:
        return CHAR_KEYS[name]
    raise SystemExit("kwin: unknown key %r" % name)


def tap(code, modifiers, gap_ms=12):
    lines = ["key %d 1" % m for m in modifiers]
    lines += ["key %d 1" % code, "wait %d" % gap_ms, "key %d 0" % code]
    return lines + ["key %d 0" % m for m in reversed(modifiers)]


def combo_lines(combo):
    parts = combo.split("+")
    if parts[-1] == "" and len(parts) > 1:  # "ctrl++" means ctrl and "+"
        parts = parts[:-2] + ["+"]
    try:
        mods = [MODIFIER_KEYS[p.lower()] for p in parts[:-1]]
    except KeyError as e:
        raise SystemExit("kwin: unknown modifier %s in %r" % (e, combo))
    code, shifted = key_code(parts[-1])
    return tap(code, mods + ([MODIFIER_KEYS["shift"]] if shifted else []))


def send_input(lines):
    helper = os.environ.get("KWIN_FAKE_INPUT", "")
    if not helper:
        raise SystemExit("kwin: KWIN_FAKE_INPUT names no input program")
    subprocess.run([helper], input=("\n".join(lines) + "\n").encode(), check=True, timeout=30)


def x11_client_area(window):
    """An X11 window's own area on the screen (KWin's geometries of an X11
    window take in its frame): xwininfo's, on the Xwayland of DISPLAY."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out, re.M))
    if len(values) < 4:
        return None
    return {"x": int(values["Absolute upper-left X"]), "y": int(values["Absolute upper-left Y"]),
            "width": int(values["Width"]), "height": int(values["Height"])}


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    command, args = argv[1], argv[2:]
    kwin = KWin() if command not in ("key", "type", "click") else None
    seconds = float(args[1]) if len(args) > 1 and command in ("find", "gone", "focus", "focused") else 0
    if command == "find":
        found = poll(seconds, lambda: (kwin.matching(args[0]) or [None])[0])
        if found is None:
            return 1
        print(found["id"])
    elif command == "gone":
        if poll(seconds, lambda: True if not kwin.matching(args[0]) else None) is None:
            return 1
    elif command in ("focus", "focused"):
        if command == "focus":
            kwin.activate(args[0])
        if poll(seconds, lambda: True if kwin.window(args[0])["focus"] else None) is None:
            return 1
    elif command == "info":
        print(json.dumps(kwin.window(args[0])))
    elif command == "list":
        print(json.dumps(kwin.windows(), indent=1))
    elif command == "screenshot" and len(args) == 1:
        kwin.screenshot(args[0])
    elif command == "key":
        lines = []
        for i, combo in enumerate(args):
            lines += (["wait 50"] if i else []) + combo_lines(combo)
        send_input(lines)
    elif command == "type" and len(args) in (1, 2):
        delay = args[1] if len(args) == 2 else "20"
        lines = []
        for c in args[0]:
            code, shifted = key_code(c)
            lines += tap(code, [MODIFIER_KEYS["shift"]] if shifted else []) + ["wait " + delay]
        send_input(lines)
    elif command == "click" and len(args) == 2:
        send_input(["move %d %d" % (int(args[0]), int(args[1])), "wait 50",
                    "button %d 1" % BTN_LEFT, "wait 30", "button %d 0" % BTN_LEFT])
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
