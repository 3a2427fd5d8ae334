#!/usr/bin/env python3
"""Reads a binary PPM grab of the main window and reports, for its view (the
tallest white band along the right-hand edge), the view's top and height and
the number of dark pixels in the first table row's band (view y = height / 5
+ 20, one text line high).
With --columns it prints instead, for that band, the dark pixels of the
business column, the width of the way label's ink, and the dark pixels of the
hour and the minute columns.
Usage: pixels.py GRAB.ppm [--columns]"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("not an 8-bit binary PPM: " + path)
    return int(fields[1]), int(fields[2]), data[pos:]


def main():
    width, height, px = read_ppm(sys.argv[1])

    def rgb(x, y):
        i = 3 * (y * width + x)
        return px[i], px[i + 1], px[i + 2]

    x = width - 6
    best, run_start = (0, 0), None
    for y in range(height + 1):
        white = y < height and rgb(x, y) == (255, 255, 255)
        if white and run_start is None:
            run_start = y
        if not white and run_start is not None:
            if y - run_start > best[1] - best[0]:
                best = (run_start, y)
            run_start = None
    top, bottom = best
    view_h = bottom - top
    # The view's client area is the white band; its frame (if any) is outside.
    band_top = top + view_h // 5 + 20
    band = range(band_top, min(band_top + 16, bottom))

    def dark(x0, x1):
        return [(xx, y) for y in band for xx in range(max(0, x0), min(width, x1))
                if sum(rgb(xx, y)) < 300]

    if "--columns" in sys.argv[2:]:
        half_w = width // 2
        col1, col3 = half_w - 250, half_w + 100
        label = dark(half_w - 50, col3)
        label_width = max(x for x, _ in label) - (half_w - 50) + 1 if label else 0
        print(len(dark(col1, half_w - 50)), label_width, len(dark(col3, col3 + 80)),
              len(dark(col3 + 80, width)))
    else:
        print(top, view_h, len(dark(0, width)))


if __name__ == "__main__":
    main()
