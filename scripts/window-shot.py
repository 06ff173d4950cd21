#!/usr/bin/env python3
"""Waits until relogio's window on the X display shows both clocks, then saves it as a PNG.

    window-shot.py --name WINDOW-TITLE --out FILE.png [--timeout SECONDS] [--now]

The window is found by its title (xwd -name). "Both clocks show" is read from the pixels: each tick
rewrites the machine clock's and the database clock's label, so two captures a little more than a
second apart differ in two separate bands of rows, the two labels. Before the first tick (design
captions), or while the database clock cannot be read, at most one band changes. Prints the PNG's path
and its size; exits 1 when the window did not get there in time.
"""
import argparse
import struct
import subprocess
import sys
import time
import zlib


def capture(name):
    """The window's pixels as (width, height, rows of RGB bytes), or None while it does not exist."""
    done = subprocess.run(["xwd", "-silent", "-name", name], capture_output=True)
    if done.returncode != 0 or len(done.stdout) < 100:
        return None
    data = done.stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise SystemExit(f"window-shot: unexpected XWD format {pixmap_format}/{bits_per_pixel} bpp")
    offset = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + 4 * width]
        pixels = struct.unpack(f"{order}{width}I", line)
        row = bytearray()
        for p in pixels:
            row += bytes(((p >> shifts[0]) & 0xFF, (p >> shifts[1]) & 0xFF, (p >> shifts[2]) & 0xFF))
        rows.append(bytes(row))
    return width, height, rows


def changed_bands(before, after):
    """How many separate bands of rows differ between two captures of the same size."""
    bands, inside = 0, False
    for old, new in zip(before[2], after[2]):
        differs = old != new
        if differs and not inside:
            bands += 1
        inside = differs
    return bands


def save_png(path, shot):
    width, height, rows = shot
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--name", required=True, help="the window's title")
    p.add_argument("--out", required=True, help="the PNG to write")
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--now", action="store_true", help="save the window as it is, without waiting for the clocks")
    args = p.parse_args()

    end = time.monotonic() + args.timeout
    previous = None
    while time.monotonic() < end:
        shot = capture(args.name)
        if shot and args.now:
            save_png(args.out, shot)
            print(f"{args.out} {shot[0]}x{shot[1]}")
            return 0
        if shot and previous and shot[:2] == previous[:2] and changed_bands(previous, shot) >= 2:
            save_png(args.out, shot)
            print(f"{args.out} {shot[0]}x{shot[1]}")
            return 0
        previous = shot
        time.sleep(1.2)
    print(f"window-shot: no window \"{args.name}\" showing both clocks within {args.timeout:.0f} s",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
