#!/usr/bin/env python3
"""Draws the window icon: a USB key on the brand blue, written as a 256 x 256 8-bit RGB PNG."""
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges

BRAND = (24, 71, 140)
BRAND_DEEP = (16, 50, 104)
BRAND_LIGHT = (51, 123, 214)
WHITE = (255, 255, 255)
METAL = (214, 225, 242)


def rounded_box(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and left <= x <= right and top <= y <= bottom


def colour_at(x, y):
    # Key hole and shaft cut out of the body, drawn in white.
    if (x - 128) ** 2 + (y - 150) ** 2 <= 20 ** 2 and (x - 128) ** 2 + (y - 150) ** 2 >= 9 ** 2:
        return WHITE
    if 122 <= x <= 134 and 168 <= y <= 214:
        return WHITE
    if 134 <= x <= 148 and (190 <= y <= 198 or 204 <= y <= 212):
        return WHITE
    if rounded_box(x, y, 80, 104, 176, 232, 18):
        return BRAND_LIGHT
    # Connector with its two contacts.
    if (96 <= x <= 114 or 142 <= x <= 160) and 50 <= y <= 66:
        return BRAND
    if 88 <= x <= 168 and 28 <= y <= 106:
        return METAL
    t = y / SIZE
    return tuple(round(a + (b - a) * t) for a, b in zip(BRAND, BRAND_DEEP))


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    for i in range(3):
                        acc[i] += c[i]
            row.extend(round(v / SAMPLES ** 2) for v in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB, not interlaced
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "icon.png")
