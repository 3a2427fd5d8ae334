#!/usr/bin/env python3
"""Regenerates dremo's toolbar strip and icons.

    python3 res/make_images.py [output folder]   (default: the folder of this script)

Writes Toolbar.bmp (128 x 15, 4 bits per pixel, bottom-up, uncompressed) and
icons/icon128.ico, icon129.ico, icon130.ico, icon135.ico, icon136.ico (each with
a 32 x 32 and a 16 x 16 image, 4 bits per pixel with an AND mask).

Standard library only; the output is the same byte for byte on every run.
"""
import os
import struct
import sys

# The standard 16 colours, in palette order.
PALETTE = [
    (0, 0, 0),        # 0 black
    (128, 0, 0),      # 1 dark red
    (0, 128, 0),      # 2 dark green
    (128, 128, 0),    # 3 olive
    (0, 0, 128),      # 4 navy
    (128, 0, 128),    # 5 purple
    (0, 128, 128),    # 6 teal
    (192, 192, 192),  # 7 light grey
    (128, 128, 128),  # 8 grey
    (255, 0, 0),      # 9 red
    (0, 255, 0),      # 10 green
    (255, 255, 0),    # 11 yellow
    (0, 0, 255),      # 12 blue
    (255, 0, 255),    # 13 magenta
    (0, 255, 255),    # 14 cyan
    (255, 255, 255),  # 15 white
]
BLACK, DKRED, DKGREEN, OLIVE, NAVY, PURPLE, TEAL, LTGREY = range(8)
GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)
CLEAR = None  # transparent (icons only)

# Letters used in the pixel drawings below.
KEY = {
    '.': CLEAR, 'k': BLACK, 'r': DKRED, 'g': DKGREEN, 'o': OLIVE, 'n': NAVY,
    'p': PURPLE, 't': TEAL, 's': LTGREY, 'G': GREY, 'R': RED, 'L': GREEN,
    'Y': YELLOW, 'B': BLUE, 'M': MAGENTA, 'C': CYAN, 'W': WHITE,
}


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        """Every pixel whose centre lies within r of (cx, cy)."""
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if dx * dx + dy * dy <= r * r:
                    self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled, both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def draw(self, x0, y0, rows, colours=None):
        """Copies a drawing of KEY letters; '.' leaves the pixel alone."""
        assert all(len(row) == len(rows[0]) for row in rows), 'ragged drawing'
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                c = KEY[ch]
                if colours and ch in colours:
                    c = colours[ch]
                if c is not CLEAR:
                    self.put(x0 + i, y0 + j, c)

    def recolour(self, mapping):
        self.px = [[mapping.get(c, c) for c in row] for row in self.px]


def pack4(row, clear_as=BLACK):
    """Packs one row of palette indices two to a byte, padded to 4 bytes."""
    assert all(c is CLEAR or isinstance(c, int) for c in row), 'unresolved placeholder'
    vals = [clear_as if c is CLEAR else c for c in row]
    if len(vals) % 2:
        vals.append(0)
    data = bytes((vals[i] << 4) | vals[i + 1] for i in range(0, len(vals), 2))
    return data + b'\0' * (-len(data) % 4)


def pack_mask(row):
    """One row of the AND mask: bit 1 where the pixel is transparent."""
    data = bytearray((len(row) + 7) // 8)
    for i, c in enumerate(row):
        if c is CLEAR:
            data[i // 8] |= 0x80 >> (i % 8)
    return bytes(data) + b'\0' * (-len(data) % 4)


def palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)


def info_header(w, h, image_size):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, image_size, 0, 0, 16, 0)


def bmp_file(canvas):
    pixels = b''.join(pack4(row) for row in reversed(canvas.px))
    offset = 14 + 40 + 64
    head = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return head + info_header(canvas.w, canvas.h, len(pixels)) + palette_bytes() + pixels


def ico_file(canvases):
    images = []
    for cv in canvases:
        xor = b''.join(pack4(row) for row in reversed(cv.px))
        mask = b''.join(pack_mask(row) for row in reversed(cv.px))
        # The header's height counts the colour rows and the mask rows.
        images.append(info_header(cv.w, cv.h * 2, len(xor) + len(mask)) + palette_bytes() + xor + mask)
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for cv, img in zip(canvases, images):
        out += struct.pack('<BBBBHHII', cv.w % 256, cv.h % 256, 16, 0, 1, 4, len(img), offset)
        offset += len(img)
    return out + b''.join(images)


# ---------------------------------------------------------------- toolbar ---

NEW_PAGE = [
    '................',
    '..kkkkkkkk......',
    '..kWWWWWWkk.....',
    '..kWWWWWWkWk....',
    '..kWWWWWWkWWk...',
    '..kWWWWWWkkkkk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kWWWWWWWWWWk..',
    '..kkkkkkkkkkkk..',
    '................',
]

QUESTION = [
    '.....kkkkkk.....',
    '....kYYYYYYk....',
    '...kYYkkkkYYk...',
    '...kYYk..kYYk...',
    '....kk..kYYk....',
    '.......kYYk.....',
    '......kYYk......',
    '......kYYk......',
    '......kkkk......',
    '................',
    '......kkkk......',
    '......kYYk......',
    '......kYYk......',
    '......kkkk......',
    '................',
]


def toolbar():
    cv = Canvas(128, 15, LTGREY)
    cv.draw(0, 0, NEW_PAGE)
    cv.draw(16, 0, QUESTION)
    # Images 3 to 8 (Open, Save, Cut, Copy, Paste, Print) stay empty.
    return cv


# -------------------------------------------------------------- app icon ---
# An alarm clock: two bells, a round body with a white face, hands at ten
# past ten, two feet. 'b' is the bells and the body, 'd' its shade.

CLOCK_16 = [
    '.kkk........kkk.',
    'kbbbkkkkkkkkbbbk',
    'kbbkkkbbbbkkkbbk',
    'kbkkkbWWWWbkkkbk',
    '.k.kbWWkWWWbk.k.',
    '..kbWWWkWWWWbk..',
    '..kbWWWkWWWWbk..',
    '.kbWkWWkWWWkWbk.',
    '.kbWkWWkkkWkWbk.',
    '.kbWWWWWWWWWWbk.',
    '..kbWWWWWWWWbk..',
    '..kbWWWWkWWWbk..',
    '...kbbWWWWbbk...',
    '....kkddddkk....',
    '...kk.kkkk.kk...',
    '..kk........kk..',
]


def clock_32():
    cv = Canvas(32, 32)
    # Bells, behind the body.
    for cx in (7.0, 25.0):
        cv.disc(cx, 7.0, 6.2, BLACK)
        cv.disc(cx, 7.0, 5.0, 'b')
        cv.disc(cx - 1.0, 6.0, 1.6, 'h')
    # The hammer between the bells and the knob on top.
    cv.rect(14, 1, 17, 2, BLACK)
    cv.rect(15, 3, 16, 5, BLACK)
    # Feet.
    cv.line(8, 26, 4, 31, BLACK)
    cv.line(9, 26, 5, 31, BLACK)
    cv.line(23, 26, 27, 31, BLACK)
    cv.line(22, 26, 26, 31, BLACK)
    # Body and face.
    cv.disc(16.0, 18.0, 12.6, BLACK)
    cv.disc(16.0, 18.0, 11.5, 'd')
    cv.disc(15.4, 17.4, 11.0, 'b')
    cv.disc(16.0, 18.0, 9.0, BLACK)
    cv.disc(16.0, 18.0, 8.0, WHITE)
    # Hour marks at 12, 3, 6 and 9.
    cv.rect(15, 10, 16, 11, BLACK)
    cv.rect(15, 24, 16, 25, BLACK)
    cv.rect(9, 17, 10, 18, BLACK)
    cv.rect(21, 17, 22, 18, BLACK)
    # Hands at ten past ten, two pixels wide.
    cv.line(15, 17, 11, 14, BLACK)
    cv.line(16, 17, 12, 14, BLACK)
    cv.line(16, 17, 19, 12, BLACK)
    cv.line(16, 18, 20, 12, BLACK)
    cv.rect(15, 17, 16, 18, 'b')
    return cv


def app_icon(body, shade, hilite):
    big = clock_32()
    small = Canvas(16, 16)
    small.draw(0, 0, CLOCK_16)
    for cv in (big, small):
        cv.recolour({'b': body, 'd': shade, 'h': hilite})
    return [big, small]


# ---------------------------------------------------------- document icon ---
# A sheet of paper with a folded corner, a coloured label and lines of text.
# 'l' is the label's colour.

PAGE_32 = [
    '................................',
    '....kkkkkkkkkkkkkkkkkk..........',
    '....kWWWWWWWWWWWWWWWWkk.........',
    '....kWWWWWWWWWWWWWWWWksk........',
    '....kWWWWWWWWWWWWWWWWkWsk.......',
    '....kWWWWWWWWWWWWWWWWkWWsk......',
    '....kWWkkkkkkkkkkkWWWkWWWsk.....',
    '....kWWkllllllllllkWWkWWWWsk....',
    '....kWWklWWWWWWWWlkWWkkkkkkkk...',
    '....kWWkllllllllllkWWWWWWWWGk...',
    '....kWWkkkkkkkkkkkkWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWGGGGGGGGGGGGGGGGGGWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWGGGGGGGGGGGGGGGGGGWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWGGGGGGGGGGGGGGGGGGWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWGGGGGGGGGGGGGGGGGGWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWGGGGGGGGGGGGGWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kWWWWWWWWWWWWWWWWWWWWWWGk...',
    '....kGGGGGGGGGGGGGGGGGGGGGGGk...',
    '....kkkkkkkkkkkkkkkkkkkkkkkkk...',
    '................................',
    '................................',
]

PAGE_16 = [
    '..kkkkkkkkk.....',
    '..kWWWWWWWkk....',
    '..kWWWWWWWkWk...',
    '..kWkkkkkWkWWk..',
    '..kWklllkWkkkkk.',
    '..kWkkkkkWWWWGk.',
    '..kWWWWWWWWWWGk.',
    '..kWGGGGGGGGWGk.',
    '..kWWWWWWWWWWGk.',
    '..kWGGGGGGGGWGk.',
    '..kWWWWWWWWWWGk.',
    '..kWGGGGGGGGWGk.',
    '..kWWWWWWWWWWGk.',
    '..kWWWWWWWWWWGk.',
    '..kGGGGGGGGGGGk.',
    '..kkkkkkkkkkkkk.',
]


def document_icon(label):
    out = []
    for rows, size in ((PAGE_32, 32), (PAGE_16, 16)):
        cv = Canvas(size, size)
        cv.draw(0, 0, rows, {'l': label})
        out.append(cv)
    return out


# Placeholder letters, given their colour per icon through recolour() or the
# colours argument of Canvas.draw().
for _ch in 'bdhl':
    KEY[_ch] = _ch


def images():
    return {
        'Toolbar.bmp': bmp_file(toolbar()),
        # The application: a red clock; 130 is the same clock in blue.
        'icons/icon128.ico': ico_file(app_icon(RED, DKRED, WHITE)),
        'icons/icon130.ico': ico_file(app_icon(BLUE, NAVY, CYAN)),
        # Documents, each with its own label colour.
        'icons/icon129.ico': ico_file(document_icon(BLUE)),
        'icons/icon135.ico': ico_file(document_icon(GREEN)),
        'icons/icon136.ico': ico_file(document_icon(RED)),
    }


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in sorted(images().items()):
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        print(f'{path}: {len(data)} bytes')


if __name__ == '__main__':
    main()
