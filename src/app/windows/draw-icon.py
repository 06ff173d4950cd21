#!/usr/bin/env python3
"""Draws relogio.ico beside this script: a clock face at 16, 32 and 48 pixels, 32-bit with alpha.

Run by hand when the icon changes; the build only reads the .ico. Plain Python, no imaging library:
each pixel is sampled 4x4 times for smooth edges, and the icon holds uncompressed bitmaps.
"""
import math
import os
import struct

RING = (0x1F, 0x4E, 0x8C)  # dark blue
FACE = (0xFF, 0xFF, 0xFF)
HANDS = (0x20, 0x20, 0x20)
TICKS = (0x1F, 0x4E, 0x8C)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour_at(x, y):
    """The colour (r, g, b) or None for transparent at a point of the unit square."""
    cx = cy = 0.5
    r = math.hypot(x - cx, y - cy)
    if r > 0.48:
        return None
    if r > 0.40:
        return RING
    # Hands at 10 past 10: the hour hand short and thick, the minute hand long.
    for angle, length, width in ((-60, 0.22, 0.05), (60, 0.33, 0.035)):
        a = math.radians(angle)
        if segment_distance(x, y, cx, cy, cx + length * math.sin(a), cy - length * math.cos(a)) < width:
            return HANDS
    for hour in range(0, 12, 3):
        a = math.radians(hour * 30)
        if segment_distance(x, y, cx + 0.30 * math.sin(a), cy - 0.30 * math.cos(a),
                            cx + 0.37 * math.sin(a), cy - 0.37 * math.cos(a)) < 0.03:
            return TICKS
    return FACE


def bitmap(size):
    """One icon image: a BITMAPINFOHEADER, BGRA rows bottom-up, and the 1-bit AND mask."""
    n = 4
    rows = []
    for row in range(size):
        line = bytearray()
        for col in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((col + (sx + 0.5) / n) / size, (row + (sy + 0.5) / n) / size)
                    if c:
                        covered += 1
                        total = [t + v for t, v in zip(total, c)]
            if covered:
                r, g, b = (t // covered for t in total)
                line += bytes((b, g, r, covered * 255 // (n * n)))
            else:
                line += bytes(4)
        rows.append(bytes(line))
    pixels = b"".join(reversed(rows))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return header + pixels + bytes(mask_row * size)


def main():
    images = [(size, bitmap(size)) for size in (16, 32, 48)]
    offset = 6 + 16 * len(images)
    data = struct.pack("<HHH", 0, 1, len(images))
    for size, image in images:
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b"".join(image for _, image in images)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "relogio.ico"), "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
