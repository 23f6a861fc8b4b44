#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the player's artwork: resources/buttons.bmp, the 154 x 44 16-colour strip
(run-length coded) of the seven button pictures with their masks below them, and
resources/tarvoly.ico (32 x 32 and 16 x 16, 16 colours). Usage: python3 tools/make_artwork.py [output folder]"""

import os
import struct
import sys

# The 16 colours of the classic VGA palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, GREY, RED, LIME, SILVER, WHITE = 0, 1, 2, 8, 9, 10, 7, 15

CELL = 22                # s: the picture and mask cells are CELL x CELL
WIDTH, HEIGHT = 7 * CELL, 2 * CELL


def triangle(tip_x, base_x, top, bottom):
    """Inside test of a triangle with a vertical base and its tip at mid height."""
    mid = (top + bottom) / 2
    half = (bottom - top) / 2

    def inside(x, y):
        span = base_x - tip_x
        t = (x - tip_x) / span
        return 0 <= t <= 1 and abs(y - mid) <= t * half
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


# Each picture: (shape, fill colour, outline colour, extra detail pixels).
def mouse_detail(x, y):
    if 4 <= y <= 9 and x == 11:
        return BLACK            # the line between the two buttons
    if y == 9 and 6 <= x <= 16:
        return BLACK
    return None


def page_detail(x, y):
    if y in (6, 9, 12, 15) and 7 <= x <= (13 if y == 15 else 15):
        return GREY             # lines of text
    return None


PICTURES = [
    (triangle(17, 6, 4, 17), LIME, GREEN, None),                             # 500 play
    (union(rect(6, 4, 9, 17), rect(12, 4, 15, 17)), GREY, BLACK, None),      # 501 pause
    (rect(5, 5, 16, 16), RED, MAROON, None),                                 # 502 stop
    (union(triangle(2, 10, 5, 16), triangle(10, 18, 5, 16)), GREY, BLACK, None),  # 503 back
    (union(triangle(19, 11, 5, 16), triangle(11, 3, 5, 16)), GREY, BLACK, None),  # 504 fwd
    (union(ellipse(11, 12, 5.6, 8), rect(11, 1, 11, 3)), GREY, BLACK, mouse_detail),  # 505
    (rect(5, 2, 17, 19), WHITE, BLACK, page_detail),                          # 506 setup
]


def cell_pixels(picture):
    """The picture and its mask as CELL x CELL colour indices (None: transparent)."""
    shape, fill, outline, detail = picture
    pixels = [[None] * CELL for _ in range(CELL)]
    # Row CELL - 1 stays transparent: its mask row would lie past the strip's end.
    for y in range(CELL - 1):
        for x in range(CELL):
            if not shape(x, y):
                continue
            edge = any(not shape(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            colour = outline if edge else fill
            if detail and not edge and detail(x, y) is not None:
                colour = detail(x, y)
            pixels[y][x] = colour
    return pixels


def strip_pixels():
    strip = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for index, picture in enumerate(PICTURES):
        cell = cell_pixels(picture)
        for y in range(CELL):
            for x in range(CELL):
                colour = cell[y][x]
                strip[y][index * CELL + x] = WHITE if colour is None else colour
                mask_y = CELL + 1 + y       # the mask starts at s + 1; row s is blank
                if mask_y < HEIGHT:
                    strip[mask_y][index * CELL + x] = WHITE if colour is None else BLACK
    return strip


def bmp_rows(pixels):
    """16-colour rows, bottom-up, each padded to four bytes."""
    stride = (len(pixels[0]) * 4 + 31) // 32 * 4
    rows = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, colour in enumerate(row):
            line[x // 2] |= colour << (4 if x % 2 == 0 else 0)
        rows += line
    return bytes(rows)


def bmp_palette():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def rle4_rows(pixels):
    """Run-length coded 16-colour rows, bottom-up: each run is a count and its colour
    twice, each row ends with 0 0, and the picture with 0 1."""
    rows = bytearray()
    for row in reversed(pixels):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            rows += bytes((run, row[x] << 4 | row[x]))
            x += run
        rows += b"\0\0"
    return bytes(rows[:-2] + b"\0\1")


def bmp_4bit(pixels):
    """The strip run-length coded: it is mostly runs of one colour, and half the size so."""
    height, width = len(pixels), len(pixels[0])
    rows = rle4_rows(pixels)
    palette = bmp_palette()
    bi_rle4 = 2
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, bi_rle4, len(rows), 2835, 2835,
                       16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + rows


def icon_image(size):
    """A navy disc with a green play triangle, 16 colours: its edges are hard, so
    32-bit colour with alpha would only make it five times larger."""
    scale = size / 32
    disc = ellipse(15.5 * scale, 15.5 * scale, 15 * scale, 15 * scale)
    play = triangle(24 * scale, 11 * scale, 8 * scale, 23 * scale)
    navy = PALETTE.index((0, 0, 128))
    pixels = [[LIME if play(x, y) else navy if disc(x, y) else BLACK for x in range(size)]
              for y in range(size)]
    xor = bmp_rows(pixels)
    and_stride = (size + 31) // 32 * 4
    and_mask = bytearray(and_stride * size)
    for row, y in enumerate(reversed(range(size))):
        for x in range(size):
            if not disc(x, y) and not play(x, y):
                and_mask[row * and_stride + x // 8] |= 0x80 >> (x % 8)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(and_mask),
                       0, 0, 16, 0)
    return info + bmp_palette() + bytes(xor) + bytes(and_mask)


def ico(sizes):
    images = [icon_image(size) for size in sizes]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    with open(os.path.join(folder, "buttons.bmp"), "wb") as out:
        out.write(bmp_4bit(strip_pixels()))
    with open(os.path.join(folder, "tarvoly.ico"), "wb") as out:
        out.write(ico([32, 16]))


if __name__ == "__main__":
    main()
