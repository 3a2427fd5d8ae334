#!/usr/bin/env python3
"""Reads a binary PPM grab of the main window and reports, for its view (the
tallest white band along the right-hand edge), the view's top and height and
the number of dark pixels in the first table row's band (view y = height / 5
+ 20, one text line high)."""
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
    dark = 0
    for y in range(band_top, min(band_top + 16, bottom)):
        for xx in range(width):
            r, g, b = rgb(xx, y)
            if r + g + b < 300:
                dark += 1
    print(top, view_h, dark)


main()
