#!/usr/bin/env python3
"""Draws the program's pictures (icon, splash, toolbar buttons) as PNG files.

Each picture also gets a raw twin (".argb": width and height as 32-bit
little-endian numbers, then premultiplied B, G, R, A bytes row by row), which
the program draws at start-up without an image decoder.

Standard library only: shapes are rasterised at four times the size and
averaged down, which gives smooth edges without an imaging library. Run it
from anywhere; it writes into src/app/ui/artwork/.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "app", "ui", "artwork")
SS = 4  # supersampling factor


def write_raw(path, width, height, pixels):
    """The layout of a little-endian premultiplied 32-bit ARGB image."""
    raw = bytearray(struct.pack("<II", width, height))
    for row in pixels:
        for r, g, b, a in row:
            pm = lambda c: (c * a + 127) // 255
            raw += bytes((pm(b), pm(g), pm(r), a))
    with open(path, "wb") as f:
        f.write(raw)


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """An RGBA canvas in picture coordinates, stored supersampled."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.W, self.H = width * SS, height * SS
        self.px = [[background] * self.W for _ in range(self.H)]

    def _blend(self, x, y, colour):
        r, g, b, a = colour
        if a == 255:
            self.px[y][x] = colour
            return
        br, bg, bb, ba = self.px[y][x]
        fa = a / 255.0
        oa = fa + ba / 255.0 * (1 - fa)
        if oa == 0:
            return
        mix = lambda c, d: int((c * fa + d * ba / 255.0 * (1 - fa)) / oa + 0.5)
        self.px[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(oa * 255 + 0.5))

    def fill(self, inside, colour, box=None):
        """inside(x, y) in picture coordinates; box limits the scan."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for Y in range(max(0, int(y0 * SS)), min(self.H, int(math.ceil(y1 * SS)))):
            y = (Y + 0.5) / SS
            for X in range(max(0, int(x0 * SS)), min(self.W, int(math.ceil(x1 * SS)))):
                if inside((X + 0.5) / SS, y):
                    self._blend(X, Y, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: True, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, width, colour):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, colour,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def ring(self, cx, cy, r, width, colour):
        self.fill(lambda x, y: r - width <= math.hypot(x - cx, y - cy) <= r, colour,
                  (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    hit = not hit
            return hit

        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half

        self.fill(inside, colour, (min(x0, x1) - half, min(y0, y1) - half,
                                   max(x0, x1) + half, max(y0, y1) + half))

    def polyline(self, points, width, colour):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, colour)

    def text(self, x, y, string, scale, colour, spacing=1):
        """Block letters from the 5x7 font below, top-left at (x, y)."""
        for ch in string:
            glyph = FONT.get(ch.upper())
            if glyph is None:
                x += 4 * scale
                continue
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + col * scale, y + row * scale,
                                  x + (col + 1) * scale, y + (row + 1) * scale, colour)
            x += (len(glyph[0]) + spacing) * scale
        return x

    def save(self, name):
        rows = []
        n = SS * SS
        for y in range(self.h):
            row = []
            for x in range(self.w):
                tr = tg = tb = ta = 0
                for Y in range(y * SS, y * SS + SS):
                    for X in range(x * SS, x * SS + SS):
                        r, g, b, a = self.px[Y][X]
                        tr += r * a
                        tg += g * a
                        tb += b * a
                        ta += a
                if ta == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((tr // ta, tg // ta, tb // ta, ta // n))
            rows.append(row)
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, self.w, self.h, rows)
        write_raw(path[: -len(".png")] + ".argb", self.w, self.h, rows)
        print("wrote", os.path.relpath(path, os.path.join(HERE, "..")), "and its raw twin")


def text_width(string, scale, spacing=1):
    width = 0
    for ch in string:
        glyph = FONT.get(ch.upper())
        width += (len(glyph[0]) + spacing) * scale if glyph else 4 * scale
    return width - spacing * scale


FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
    "'": ["##", "##", ".#", "..", "..", "..", ".."],
}

NAVY = (28, 52, 98, 255)
TEAL = (22, 140, 150, 255)
LIGHT = (232, 240, 246, 255)
WHITE = (255, 255, 255, 255)
INK = (40, 40, 48, 255)
PAPER = (250, 250, 244, 255)
GREEN = (34, 150, 60, 255)
AMBER = (230, 150, 20, 255)
RED = (200, 48, 40, 255)
BLUE = (40, 100, 200, 255)
SKIN = (236, 190, 150, 255)


def icon_mark(c, x, y, size):
    """The program mark: a head in profile-free outline over a memory arc."""
    s = size / 64.0
    c.ellipse(x + 32 * s, y + 32 * s, 30 * s, 30 * s, NAVY)
    c.ring(x + 32 * s, y + 32 * s, 26 * s, 3 * s, TEAL)
    c.ellipse(x + 32 * s, y + 24 * s, 9 * s, 9 * s, LIGHT)
    c.polygon([(x + 16 * s, y + 50 * s), (x + 20 * s, y + 38 * s), (x + 44 * s, y + 38 * s),
               (x + 48 * s, y + 50 * s)], LIGHT)
    for i, colour in enumerate((GREEN, AMBER, TEAL)):
        c.ellipse(x + (24 + 8 * i) * s, y + 45 * s, 2.2 * s, 2.2 * s, colour)


def make_icon():
    for size in (64, 32):
        c = Canvas(size, size)
        icon_mark(c, 0, 0, size)
        c.save("torv.png" if size == 64 else "torv-32.png")


def make_splash():
    w, h = 420, 260
    c = Canvas(w, h, LIGHT)
    c.rect(0, 0, w, 70, NAVY)
    c.rect(0, 70, w, 74, TEAL)
    icon_mark(c, 24, 110, 96)
    title = "TORV"
    c.text(150, 112, title, 9, NAVY, spacing=1)
    c.text(152, 188, "CORVEL'S", 3, INK)
    c.text(152, 214, "VERSION 1.3", 3, INK)
    heading = "CORVEL AND OSTRIN"
    c.text((w - text_width(heading, 3)) / 2, 24, heading, 3, WHITE)
    c.frame(0, 0, w, h, 1.5, NAVY)
    c.save("splash.png")


def person(c, x, y, colour=BLUE):
    c.ellipse(x + 5, y + 4.5, 3.2, 3.2, SKIN)
    c.polygon([(x + 0.5, y + 15.5), (x + 1.5, y + 9.5), (x + 8.5, y + 9.5), (x + 9.5, y + 15.5)],
              colour)


def document(c, x0=3, y0=1, x1=15, y1=17):
    c.rect(x0, y0, x1, y1, INK)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, PAPER)


def make_toolbar():
    # New Patient: a person and a green plus.
    c = Canvas(18, 18)
    person(c, 1, 1)
    c.rect(12, 6, 14, 16, GREEN)
    c.rect(8, 10, 18, 12, GREEN)
    c.save("toolbar/new_patient.png")

    # Modify Patient: a person and a pencil.
    c = Canvas(18, 18)
    person(c, 0, 1)
    c.line(16.5, 5.5, 10, 12, 3, AMBER)
    c.polygon([(10.9, 13.1), (8.2, 14.6), (8.9, 11.1)], INK)
    c.save("toolbar/modify_patient.png")

    # Begin: a green start triangle.
    c = Canvas(18, 18)
    c.polygon([(4, 2), (4, 16), (15.5, 9)], GREEN)
    c.save("toolbar/begin.png")

    # Resume: a pause bar followed by a triangle.
    c = Canvas(18, 18)
    c.rect(2, 3, 5, 15, BLUE)
    c.polygon([(7, 3), (7, 15), (16.5, 9)], GREEN)
    c.save("toolbar/resume.png")

    # Physician Report: a page with a red cross.
    c = Canvas(18, 18)
    document(c)
    c.rect(8, 4, 10, 12, RED)
    c.rect(5, 7, 13, 9, RED)
    c.rect(5, 14, 13, 15, INK)
    c.save("toolbar/physician_report.png")

    # Per-Question Report: a page of lines with a question mark.
    c = Canvas(18, 18)
    document(c)
    for yy in (4, 7, 10, 13):
        c.rect(5, yy, 9, yy + 1, INK)
    c.ring(12, 6.5, 2.6, 1.3, BLUE)
    c.rect(9, 5, 10.6, 7.5, PAPER)
    c.rect(11.3, 8.5, 12.7, 11, BLUE)
    c.rect(11.3, 12.5, 12.7, 14, BLUE)
    c.save("toolbar/per_question_report.png")

    # Comparative Report: two sets of bars side by side.
    c = Canvas(18, 18)
    c.rect(1, 16, 17, 17, INK)
    for x, hgt, colour in ((2, 9, BLUE), (5, 12, TEAL), (10, 6, BLUE), (13, 13, TEAL)):
        c.rect(x, 16 - hgt, x + 3, 16, colour)
    c.save("toolbar/comparative_report.png")

    # Build Chart: axes and a rising line with points.
    c = Canvas(18, 18)
    c.rect(2, 1, 3, 16, INK)
    c.rect(2, 15, 17, 16, INK)
    pts = [(4.5, 12.5), (8, 9), (11, 10.5), (15.5, 3.5)]
    c.polyline(pts, 1.6, RED)
    for x, y in pts:
        c.ellipse(x, y, 1.5, 1.5, BLUE)
    c.save("toolbar/build_chart.png")


if __name__ == "__main__":
    make_icon()
    make_splash()
    make_toolbar()
