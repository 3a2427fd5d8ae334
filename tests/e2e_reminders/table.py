#!/usr/bin/env python3
"""Reads a binary PPM grab of the main window whose view starts at row TOP and
is VIEW_H pixels high (as tests/e2e/pixels.py finds it on a grab without the
erase outline) and spans the window's width, and prints, one "name count" a
line, the dark pixels of the places the table's redraw after a removal
touches: the erase outline's left column and top row, the band at y = 20 where
"LIST  IS EMPTY!" stands (the business column) and where the "WORK" and
"HOUR"/"MINUTE" headers stand, and the bands of table rows 1 and 2 (the
outline's columns left out).
Usage: table.py GRAB.ppm TOP VIEW_H"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from pixels import read_ppm  # noqa: E402


def main():
    path, top, view_h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, px = read_ppm(path)

    def dark(x0, y0, x1, y1):
        """Dark pixels in view coordinates [x0, x1) x [y0, y1)."""
        n = 0
        for y in range(max(0, y0), min(view_h, y1)):
            for x in range(max(0, x0), min(width, x1)):
                i = 3 * ((top + y) * width + x)
                if px[i] + px[i + 1] + px[i + 2] < 300:
                    n += 1
        return n

    half_w, fifth_h = width // 2, view_h // 5
    col1, col3 = half_w - 250, half_w + 100
    erase_r, erase_b = 2 * half_w, 5 * fifth_h
    line = 16  # one text line
    print("outline_left", dark(0, 1, 1, erase_b - 1), "of", erase_b - 2)
    print("outline_top", dark(1, 0, erase_r - 1, 1), "of", erase_r - 2)
    print("business_band", dark(col1, 20, col1 + 130, 20 + line))
    print("work_header", dark(half_w - 40, 20, half_w + 10, 20 + line))
    print("hour_minute_headers", dark(col3 - 10, 20, col3 + 130, 20 + line))
    for row in (1, 2):
        y = fifth_h + 20 * row
        print("row%d" % row, dark(1, y, erase_r - 1, y + line))


main()
