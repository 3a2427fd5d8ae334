#!/usr/bin/env python3
"""Display servers that misbehave, for the start-up tests.

Usage: display_servers.py FOLDER

Makes Wayland sockets in FOLDER and X displays on 127.0.0.1 (port 6000 +
the display's number), then prints the numbers of the X displays on one
line, "MUTE CLOSING REFUSING" ("none" each where 127.0.0.1 cannot be
reached), once all of them listen, and serves until it is ended:
  mute-0       a Wayland socket that takes connections and never answers
  closing-0    a Wayland socket that closes each connection at once
  once-0       a Wayland socket that answers the first connection's round
               trip (wl_display.sync) and closes every later one at once
  erroring-0   a Wayland socket that answers with a protocol error whose
               message holds terminal escape sequences
  MUTE         an X display that takes connections and never answers
  CLOSING      an X display that closes each connection at once
  REFUSING     an X display that refuses each connection with a reason
               holding terminal escape sequences
"""
import os
import socket
import struct
import sys
import threading

REFUSAL = b"\x1b]0;owned\x07Authorization required\x1b[2J, \x9b31m"


def tcp_display():
    """A listening socket on 127.0.0.1 and its display number, or None where
    127.0.0.1 cannot be reached."""
    for number in range(100, 400):
        server = socket.socket()
        try:
            server.bind(("127.0.0.1", 6000 + number))
            server.listen(16)
            socket.create_connection(("127.0.0.1", 6000 + number), timeout=5).close()
            return server, number
        except OSError:
            server.close()
    return None, "none"


def unix_socket(path):
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(16)
    return server


def serve(server, answer):
    held = []  # the mute ones' connections stay open
    while True:
        connection, _ = server.accept()
        try:
            keep = answer(connection)
        except OSError:  # the client went away first
            keep = False
        if keep:
            held.append(connection)
        else:
            connection.close()


def mute(connection):
    return True


def closing(connection):
    return False


def refusing(connection):
    # The set-up's "Failed" reply, in the byte order the client asked for.
    order = connection.recv(1)
    if not order:
        return False
    fmt = "<" if order == b"l" else ">"
    pad = (4 - len(REFUSAL) % 4) % 4
    connection.sendall(struct.pack(fmt + "BBHHH", 0, len(REFUSAL), 11, 0, (len(REFUSAL) + pad) // 4)
                       + REFUSAL + b"\0" * pad)
    return False


def erroring(connection):
    connection.recv(12)
    # wl_display.error: the object (the display), a code, the message.
    message = REFUSAL + b"\0"
    padded = message + b"\0" * ((4 - len(message) % 4) % 4)
    body = struct.pack("=III", 1, 0, len(message)) + padded
    connection.sendall(struct.pack("=II", 1, (8 + len(body)) << 16) + body)
    return False


def once():
    answered = []

    def answer(connection):
        if answered:
            return False
        answered.append(True)
        request = b""
        while len(request) < 12:
            chunk = connection.recv(12 - len(request))
            if not chunk:
                return False
            request += chunk
        _, _, callback = struct.unpack("=III", request)
        # wl_callback.done, then wl_display.delete_id for the callback.
        connection.sendall(struct.pack("=III", callback, 12 << 16, 1) + struct.pack("=III", 1, (12 << 16) | 1, callback))
        return True

    return answer


def main():
    folder = sys.argv[1]
    servers = [
        (unix_socket(os.path.join(folder, "mute-0")), mute),
        (unix_socket(os.path.join(folder, "closing-0")), closing),
        (unix_socket(os.path.join(folder, "once-0")), once()),
        (unix_socket(os.path.join(folder, "erroring-0")), erroring),
    ]
    numbers = []
    for answer in (mute, closing, refusing):
        server, number = tcp_display()
        servers.append((server, answer))
        numbers.append(str(number))
    for server, answer in servers:
        if server is None:
            continue
        threading.Thread(target=serve, args=(server, answer), daemon=True).start()
    print(" ".join(numbers), flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
