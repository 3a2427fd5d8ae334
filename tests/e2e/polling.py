"""Waiting for a state the end-to-end drivers read from a desktop."""
import time


def poll(seconds, test):
    """test() every 0.1 s until it gives something other than None, for at
    most seconds; that result, or None when the time ran out."""
    deadline = time.monotonic() + seconds
    while True:
        result = test()
        if result is not None:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)
