#!/usr/bin/env python3
"""Sends keys, text and clicks to a Wayland compositor through wayvnc's UNIX
socket, as a VNC client (RFB 3.8, security type None) that only sends input.

Usage: vnc_input.py SOCKET key COMBO...     e.g. key ctrl+n Return
       vnc_input.py SOCKET type TEXT [DELAY_MS]
       vnc_input.py SOCKET click X Y        (the left button, screen pixels)

A combination is modifiers and one key joined by "+", as xdotool writes them:
ctrl, alt, shift and super, then a key name (Return, Down, F1 ...) or one
character. wayvnc turns each keysym into a key of its US keymap and presses
no modifier itself, so text is sent with Shift held where that layout needs it.
"""
import socket
import struct
import sys
import time

MODIFIERS = {"ctrl": 0xFFE3, "control": 0xFFE3, "alt": 0xFFE9, "shift": 0xFFE1, "super": 0xFFEB}
NAMED_KEYS = {
    "Return": 0xFF0D, "KP_Enter": 0xFF8D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08,
    "Delete": 0xFFFF, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "End": 0xFF57, "space": 0x20, "Caps_Lock": 0xFFE5, "Num_Lock": 0xFF7F, "Scroll_Lock": 0xFF14,
}
NAMED_KEYS.update({"F%d" % n: 0xFFBD + n for n in range(1, 13)})
SHIFTED = set('~!@#$%^&*()_+{}|:"<>?') | {chr(c) for c in range(ord("A"), ord("Z") + 1)}
KEY_GAP = 0.012  # between a key's press and its release


def char_keysym(c):
    code = ord(c)
    if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF:
        return code
    if c == "\n":
        return NAMED_KEYS["Return"]
    return 0x01000000 + code


def key_keysym(name):
    if name in NAMED_KEYS:
        return NAMED_KEYS[name]
    if len(name) == 1:
        return char_keysym(name)
    raise SystemExit("vnc_input: unknown key " + repr(name))


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise SystemExit("vnc_input: the server closed the connection")
        data += chunk
    return data


def connect(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(10)
    sock.connect(path)
    version = recv_exact(sock, 12)
    if not version.startswith(b"RFB 003."):
        raise SystemExit("vnc_input: not a VNC server: %r" % version)
    sock.sendall(b"RFB 003.008\n")
    count = recv_exact(sock, 1)[0]
    if count == 0:
        length = struct.unpack(">I", recv_exact(sock, 4))[0]
        raise SystemExit("vnc_input: refused: " + recv_exact(sock, length).decode(errors="replace"))
    if 1 not in recv_exact(sock, count):
        raise SystemExit("vnc_input: the server asks for a password")
    sock.sendall(b"\x01")
    if struct.unpack(">I", recv_exact(sock, 4))[0] != 0:
        raise SystemExit("vnc_input: the security handshake failed")
    sock.sendall(b"\x01")  # shared: leave other clients connected
    _width, _height = struct.unpack(">HH", recv_exact(sock, 4))
    recv_exact(sock, 16)  # pixel format
    recv_exact(sock, struct.unpack(">I", recv_exact(sock, 4))[0])  # desktop name
    return sock


def send_key(sock, keysym, down):
    sock.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, keysym))


def tap(sock, keysym, modifiers=()):
    for m in modifiers:
        send_key(sock, m, True)
    send_key(sock, keysym, True)
    time.sleep(KEY_GAP)
    send_key(sock, keysym, False)
    for m in reversed(modifiers):
        send_key(sock, m, False)


def send_combo(sock, combo):
    parts = combo.split("+")
    if parts[-1] == "" and len(parts) > 1:  # "ctrl++" means ctrl and "+"
        parts = parts[:-2] + ["+"]
    try:
        mods = [MODIFIERS[p.lower()] for p in parts[:-1]]
    except KeyError as e:
        raise SystemExit("vnc_input: unknown modifier %s in %r" % (e, combo))
    tap(sock, key_keysym(parts[-1]), mods)


def send_text(sock, text, delay):
    for c in text:
        tap(sock, char_keysym(c), [MODIFIERS["shift"]] if c in SHIFTED else [])
        time.sleep(delay)


def click(sock, x, y):
    sock.sendall(struct.pack(">BBHH", 5, 0, x, y))
    time.sleep(0.03)
    sock.sendall(struct.pack(">BBHH", 5, 1, x, y))
    time.sleep(0.03)
    sock.sendall(struct.pack(">BBHH", 5, 0, x, y))


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    sock = connect(argv[1])
    command, args = argv[2], argv[3:]
    if command == "key":
        for i, combo in enumerate(args):
            if i:
                time.sleep(0.05)
            send_combo(sock, combo)
    elif command == "type" and len(args) in (1, 2):
        send_text(sock, args[0], int(args[1]) / 1000 if len(args) == 2 else 0.02)
    elif command == "click" and len(args) == 2:
        click(sock, int(args[0]), int(args[1]))
    else:
        raise SystemExit(__doc__)
    # The server reads everything sent before it sees the end of the stream.
    sock.shutdown(socket.SHUT_WR)
    try:
        while sock.recv(4096):
            pass
    except socket.timeout:
        pass
    sock.close()


if __name__ == "__main__":
    main(sys.argv)
