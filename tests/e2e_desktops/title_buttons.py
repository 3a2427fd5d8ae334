#!/usr/bin/env python3
"""Counts the buttons drawn at the right end of a window's title bar in a
screenshot: the band between the window's frame top and its client area,
its columns with ink (far from the band's commonest colour), runs of ink
merged across gaps of up to 3 pixels (one glyph), then, from the right, the
glyphs that follow each other with gaps of up to 30 pixels (the buttons; the
title stands further off).
Usage: title_buttons.py SHOT.png FRAME_X FRAME_Y FRAME_W CLIENT_Y"""
import subprocess
import sys
from collections import Counter

BORDER = 4
GLYPH_GAP = 3
BUTTON_GAP = 30


def main(argv):
    shot, fx, fy, fw, cy = argv[1], *map(int, argv[2:6])
    x0, width = fx + BORDER, fw - 2 * BORDER
    y0, height = fy + BORDER, cy - fy - BORDER
    if height < 4:
        print(0)
        return 0
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, x0, y0), "+repage",
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    pixel = [raw[i:i + 3] for i in range(0, len(raw), 3)]
    background = Counter(pixel).most_common(1)[0][0]

    def ink(x):
        return any(sum(abs(a - b) for a, b in zip(pixel[y * width + x], background)) > 120
                   for y in range(height))

    glyphs = []  # [first, last] columns
    for x in range(width):
        if not ink(x):
            continue
        if glyphs and x - glyphs[-1][1] <= GLYPH_GAP + 1:
            glyphs[-1][1] = x
        else:
            glyphs.append([x, x])
    buttons = 0
    for i in range(len(glyphs) - 1, -1, -1):
        buttons += 1
        if i and glyphs[i][0] - glyphs[i - 1][1] > BUTTON_GAP:
            break
    print(buttons)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
