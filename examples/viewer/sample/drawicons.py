#!/usr/bin/env python3
"""Draws the sample's pin icons: white pictograms on a transparent 48 x 48
square, which the viewer shows over each pin's colour square. Standard
library only; run it in this folder to write icons/*.png again."""

import math
import struct
import zlib

SIZE = 48
SUPERSAMPLE = 4


def polygon(points):
    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings
    return inside


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def ellipse(cx, cy, rx, ry=None):
    ry = ry or rx
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def upper_half(shape, cy):
    return lambda x, y: y <= cy and shape(x, y)


ICONS = {
    'tower': ([polygon([(22, 3), (26, 3), (29, 18), (41, 45), (32, 45), (24, 33), (16, 45), (7, 45), (19, 18)]),
               rect(15, 17, 33, 20), rect(11, 28, 37, 31)], []),
    'arch': ([rect(8, 10, 40, 45), rect(6, 7, 42, 12)],
             [rect(18, 27, 30, 45), ellipse(24, 27, 6)]),
    'dome': ([upper_half(ellipse(24, 27, 13, 15), 27), rect(22, 5, 26, 13), rect(11, 27, 37, 36), rect(7, 36, 41, 43)],
             [rect(15, 29, 17, 36), rect(21, 29, 23, 36), rect(25, 29, 27, 36), rect(31, 29, 33, 36)]),
    'museum': ([polygon([(5, 16), (24, 5), (43, 16)]), rect(7, 18, 41, 21), rect(6, 39, 42, 44)]
               + [rect(x, 22, x + 4, 38) for x in (9, 17, 27, 35)], []),
    'pyramid': ([polygon([(24, 6), (44, 42), (4, 42)])],
                [polygon([(24, 14), (37, 38), (11, 38)])]),
    'opera': ([ellipse(17, 37, 7, 5), rect(21, 8, 25, 37), polygon([(21, 6), (35, 11), (35, 17), (25, 13)]),
               ellipse(33, 33, 5, 4), rect(34, 13, 38, 33)], []),
    'cathedral': ([rect(8, 8, 19, 45), rect(29, 8, 40, 45), rect(19, 18, 29, 45), rect(6, 6, 21, 9), rect(27, 6, 42, 9)],
                  [ellipse(24, 27, 4), rect(21, 36, 27, 45), ellipse(24, 36, 3)]),
    'library': ([polygon([(4, 12), (22, 16), (22, 42), (4, 38)]), polygon([(26, 16), (44, 12), (44, 38), (26, 42)])],
                [rect(7, 20, 19, 22), rect(7, 26, 19, 28), rect(29, 20, 41, 22), rect(29, 26, 41, 28)]),
}


def coverage(fill, cut, px, py):
    hits = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            x = px + (sx + 0.5) / SUPERSAMPLE
            y = py + (sy + 0.5) / SUPERSAMPLE
            hits += any(s(x, y) for s in fill) and not any(s(x, y) for s in cut)
    return hits / SUPERSAMPLE ** 2


def png(pixels):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + bytes(row) for row in pixels)
    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9))
            + chunk(b'IEND', b''))


for name, (fill, cut) in ICONS.items():
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            alpha = math.floor(255 * coverage(fill, cut, px, py) + 0.5)
            row += [255, 255, 255, alpha]
        pixels.append(row)
    with open(f'icons/{name}.png', 'wb') as out:
        out.write(png(pixels))
