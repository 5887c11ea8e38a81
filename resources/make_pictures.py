#!/usr/bin/env python3
"""Draws Caromba's own pictures with nothing but the Python standard library:
about.bmp (the About box's 128x40 true-colour picture), testglyph.bmp (the Test
button's two 16x16 glyphs, enabled and disabled, in one 32x16 bitmap of 16 colours)
and icons/ (the program icon at the sizes desktops ask for, 16 to 256 pixels, and as a
scalable drawing; the program's windows use the 64-pixel one). Run it from anywhere; it writes next to itself."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def shaded_ball(cx, cy, r, base, x, y):
    """The colour and coverage of a lit sphere at a sample point, or None outside it."""
    dx, dy = (x - cx) / r, (y - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    dz = math.sqrt(1.0 - d2)
    lx, ly, lz = -0.45, -0.55, 0.70  # light from the upper left, towards the viewer
    diffuse = max(0.0, dx * lx + dy * ly + dz * lz)
    specular = max(0.0, diffuse) ** 24
    return tuple(min(255.0, c * (0.25 + 0.75 * diffuse) + 255.0 * specular) for c in base)


def render(width, height, background, balls, samples=4):
    """Rows of (r, g, b) floats; balls are (cx, cy, r, colour, opacity), later ones on top."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    colour = background(x, y)
                    for cx, cy, r, base, opacity in balls:
                        lit = shaded_ball(cx, cy, r, base, x, y)
                        if lit is not None:
                            colour = tuple(c * (1 - opacity) + l * opacity
                                           for c, l in zip(colour, lit))
                    for i in range(3):
                        acc[i] += colour[i]
            row.append(tuple(a / (samples * samples) for a in acc))
        rows.append(row)
    return rows


def write_bmp24(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((round(b), round(g), round(r)))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780,
                       0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_bmp4(path, palette, rows):
    """A 16-colour bitmap; rows hold palette indices."""
    height, width = len(rows), len(rows[0])
    stride = ((width + 1) // 2 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for i in range(0, width, 2):
            line.append((row[i] << 4) | (row[i + 1] if i + 1 < width else 0))
        pixels += line + bytes(stride - len(line))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 3780, 3780,
                       16, 16)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def write_png(path, rows):
    """RGBA rows of (r, g, b, a) floats."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(max(0, min(255, round(c))) for c in px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


RED = (220, 40, 30)
BLUE = (40, 90, 230)
GOLD = (235, 180, 30)


def about_picture():
    # Night-blue fading to black, a gold ball with its fading trail meeting a red one.
    def background(x, y):
        t = y / 40.0
        return (10 * (1 - t), 20 * (1 - t) + 5, 70 * (1 - t) + 10)

    balls = [(14 + 12 * i, 27 - 3 * i, 9, GOLD, 0.12 + 0.14 * i) for i in range(5)]
    balls += [(76, 16, 10, GOLD, 1.0), (101, 23, 13, RED, 1.0)]
    return render(128, 40, background, balls)


# The 16 colours of the classic display palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
OLIVE, BLACK, GREY, DARK_GREY, WHITE = 3, 0, 7, 8, 15


def glyph(colours):
    """A 16x16 glyph: two touching balls, the lower one in front, as index rows; olive
    marks the transparent part."""
    (light1, dark1), (light2, dark2) = colours
    rows = [[OLIVE] * 16 for _ in range(16)]
    for cx, cy, r, light, dark in ((10.5, 5.5, 4.6, light2, dark2),
                                   (5.0, 10.0, 4.6, light1, dark1)):
        for y in range(16):
            for x in range(16):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = math.hypot(dx, dy)
                if d > r:
                    continue
                if d > r - 0.9:
                    rows[y][x] = BLACK
                elif math.hypot(dx + 1.5, dy + 1.5) < 1.3:
                    rows[y][x] = WHITE
                elif dx + dy > 1.2:
                    rows[y][x] = dark
                else:
                    rows[y][x] = light
    return rows


def test_glyph():
    enabled = glyph(((9, 1), (12, 4)))  # red and blue
    disabled = glyph(((GREY, DARK_GREY), (GREY, DARK_GREY)))
    return [a + b for a, b in zip(enabled, disabled)]


# The program icon's sizes in pixels, as desktops ask for them, beside its scalable form.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_BALLS = ((23, 40, 18, RED), (43, 22, 16, GOLD))  # on the 64-pixel grid


def icon(size=64):
    """Two lit balls on a rounded black square, drawn at size x size; outside the square
    the icon is transparent."""
    k = size / 64.0

    def background(x, y):
        return (0, 0, 0)

    balls = [(cx * k, cy * k, r * k, colour, 1.0) for cx, cy, r, colour in ICON_BALLS]
    rgb = render(size, size, background, balls)
    rows = []
    for y, row in enumerate(rgb):
        out = []
        for x, (r, g, b) in enumerate(row):
            qx = max(0.0, abs(x + 0.5 - 32 * k) - 22 * k)
            qy = max(0.0, abs(y + 0.5 - 32 * k) - 22 * k)
            inside = max(0.0, min(1.0, 10.5 * k - math.hypot(qx, qy) + 0.5 * (1 - k)))
            out.append((r, g, b, 255 * inside))
        rows.append(out)
    return rows


def icon_svg():
    """The same icon as a drawing: radial gradients stand for the lit spheres."""
    def hex_colour(c):
        return "#%02x%02x%02x" % tuple(round(v) for v in c)

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
             "<defs>"]
    for i, (_, _, _, colour) in enumerate(ICON_BALLS):
        dark = tuple(c * 0.25 for c in colour)
        parts.append(f'<radialGradient id="ball{i}" cx="0.3" cy="0.25" r="0.85">'
                     f'<stop offset="0" stop-color="#ffffff"/>'
                     f'<stop offset="0.12" stop-color="{hex_colour(colour)}"/>'
                     f'<stop offset="1" stop-color="{hex_colour(dark)}"/></radialGradient>')
    parts.append("</defs>")
    parts.append('<rect x="-0.5" y="-0.5" width="65" height="65" rx="10.5" fill="#000000"/>')
    for i, (cx, cy, r, _) in enumerate(ICON_BALLS):
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#ball{i})"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


if __name__ == "__main__":
    write_bmp24(os.path.join(HERE, "about.bmp"), about_picture())
    write_bmp4(os.path.join(HERE, "testglyph.bmp"), VGA, test_glyph())
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        write_png(os.path.join(HERE, "icons", f"caromb-{size}.png"), icon(size))
    with open(os.path.join(HERE, "icons", "caromb.svg"), "w") as f:
        f.write(icon_svg())
