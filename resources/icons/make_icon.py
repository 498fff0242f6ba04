#!/usr/bin/env python3
"""Draws the program's icon, two beamed eighth notes on a blue tile, as PNG files.

Usage: make_icon.py <output folder> <size> [<size> ...]

Writes notavera-<size>.png for each size. The drawing is made of a few shapes in
a unit square, each pixel covered by a grid of samples, so every size is drawn
from the same outline with smooth edges.
"""
import math
import os
import struct
import sys
import zlib

TILE = (46, 74, 140)
NOTE = (255, 255, 255)
SAMPLES = 4


def in_rounded_square(x, y, margin=0.04, radius=0.2):
    left, right = margin + radius, 1 - margin - radius
    dx = max(left - x, 0.0, x - right)
    dy = max(left - y, 0.0, y - right)
    return dx * dx + dy * dy <= radius * radius and margin <= x <= 1 - margin and margin <= y <= 1 - margin


def in_head(x, y, cx, cy):
    # A note head: an ellipse turned against the clock.
    angle = math.radians(-22)
    u = (x - cx) * math.cos(angle) + (y - cy) * math.sin(angle)
    v = -(x - cx) * math.sin(angle) + (y - cy) * math.cos(angle)
    return (u / 0.125) ** 2 + (v / 0.085) ** 2 <= 1.0


HEADS = ((0.33, 0.73), (0.69, 0.65))
STEM_WIDTH = 0.045
# The stems rise from each head's right side to the beam.
STEMS = tuple((cx + 0.112 - STEM_WIDTH, cx + 0.112, top, cy) for (cx, cy), top in zip(HEADS, (0.25, 0.17)))
BEAM_THICKNESS = 0.095


def in_beam(x, y):
    (left, _, top_left, _), (_, right, top_right, _) = STEMS
    if not left <= x <= right:
        return False
    top = top_left + (top_right - top_left) * (x - left) / (right - left)
    return top <= y <= top + BEAM_THICKNESS


def in_note(x, y):
    if any(in_head(x, y, cx, cy) for cx, cy in HEADS):
        return True
    if any(left <= x <= right and top <= y <= bottom for left, right, top, bottom in STEMS):
        return True
    return in_beam(x, y)


def pixel(px, py, size):
    tile = note = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if in_rounded_square(x, y):
                tile += 1
                if in_note(x, y):
                    note += 1
    if tile == 0:
        return (0, 0, 0, 0)
    share = note / tile
    colour = tuple(round(t + (n - t) * share) for t, n in zip(TILE, NOTE))
    return colour + (round(255 * tile / SAMPLES ** 2),)


def png(size):
    rows = bytearray()
    for py in range(size):
        rows.append(0)
        for px in range(size):
            rows.extend(pixel(px, py, size))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for size in (int(text) for text in argv[2:]):
        with open(os.path.join(folder, f"notavera-{size}.png"), "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main(sys.argv)
