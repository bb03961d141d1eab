#!/usr/bin/env python3
"""Draws the game's icon, a gold dumbbell on a slate tile, at the sizes desktops look for:
icons/NxN/apps/ironhouse.png, laid out as the hicolor theme that make install copies it into.

Standard library only, so it runs anywhere; run it again after changing the drawing."""
import os
import struct
import zlib

DESIGN = 256  # the drawing's own units
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def rounded_box(x, y, x0, y0, x1, y1, r):
    """True when (x, y) lies inside the box with corners rounded by r."""
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def shade(x, y):
    """Colour (r, g, b, a) of one sample, 0..1."""
    if not rounded_box(x, y, 8, 8, 248, 248, 48):
        return (0, 0, 0, 0)
    t = y / DESIGN
    tile = (0.16 + 0.06 * t, 0.22 + 0.08 * t, 0.34 + 0.10 * t)
    gold_top, gold_bottom = (1.0, 0.84, 0.35), (0.86, 0.58, 0.16)
    parts = [
        (40, 122, 216, 134, 6),    # the bar
        (58, 78, 84, 178, 10),     # inner plates
        (172, 78, 198, 178, 10),
        (34, 96, 58, 160, 8),      # outer plates
        (198, 96, 222, 160, 8),
    ]
    for x0, y0, x1, y1, r in parts:
        if rounded_box(x, y, x0, y0, x1, y1, r):
            k = (y - y0) / (y1 - y0)
            c = tuple(a + (b - a) * k for a, b in zip(gold_top, gold_bottom))
            return (*c, 1.0)
    # A floor line under the weight.
    if 196 <= y <= 202 and 48 <= x <= 208:
        return (0.42, 0.50, 0.62, 1.0)
    return (*tile, 1.0)


def draw(size):
    scale = DESIGN / size
    samples = max(4, DESIGN // size)  # per axis, for smooth edges at every size
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = shade((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            rgb = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row += bytes(int(round(v * 255)) for v in (*rgb, a))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    return png


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        folder = os.path.join(here, "icons", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ironhouse.png"), "wb") as f:
            f.write(draw(size))


if __name__ == "__main__":
    main()
