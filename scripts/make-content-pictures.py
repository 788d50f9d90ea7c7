#!/usr/bin/env python3
"""Draws the pictures of the demonstration picture list into content/Images/.

Every picture is our own drawing: flat colours with a dark outline, given to
ImageMagick's convert as drawing primitives. Object pictures are 512 x 256 on
white because the trial buttons stretch a picture to their own shape (about
2:1) without keeping its proportions; an object drawn in a square would come
out squashed there.

Per item of the list (see make-content.py for the roles of the ten names):
  a pair picture with two objects side by side (the studied picture), each
  object alone, two look-alike objects of each kind (other shape, other
  colour), a mirrored or recoloured copy of the pair picture, and unrelated
  objects as the archetype foils. The buttons Correct, Incorrect and Done are
  320 x 80.

Run from anywhere: python3 scripts/make-content-pictures.py
"""
import math
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content", "Images")
INK = "#2b2b2b"
LINE = 5


class Mvg:
    """Drawing primitives in a 256 x 256 box, written as ImageMagick MVG."""

    def __init__(self):
        self.ops = []

    def _style(self, fill, stroke=INK, width=LINE):
        self.ops.append(f"fill '{fill}' stroke '{stroke}' stroke-width {width}")

    def rect(self, x0, y0, x1, y1, fill, r=0):
        self._style(fill)
        if r:
            self.ops.append(f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}")
        else:
            self.ops.append(f"rectangle {x0},{y0} {x1},{y1}")

    def circle(self, cx, cy, r, fill, stroke=INK):
        self._style(fill, stroke)
        self.ops.append(f"circle {cx},{cy} {cx + r},{cy}")

    def ellipse(self, cx, cy, rx, ry, fill, a0=0, a1=360):
        self._style(fill)
        self.ops.append(f"ellipse {cx},{cy} {rx},{ry} {a0},{a1}")

    def poly(self, pts, fill, stroke=INK):
        self._style(fill, stroke)
        self.ops.append("polygon " + " ".join(f"{x:.1f},{y:.1f}" for x, y in pts))

    def path(self, d, fill, stroke=INK, width=LINE):
        self._style(fill, stroke, width)
        self.ops.append(f"path '{d}'")

    def line(self, x0, y0, x1, y1, colour=INK, width=LINE):
        self.ops.append(f"fill none stroke '{colour}' stroke-width {width}")
        self.ops.append(f"line {x0},{y0} {x1},{y1}")

    def polyline(self, pts, colour=INK, width=LINE):
        self.ops.append(f"fill none stroke '{colour}' stroke-width {width} stroke-linecap round stroke-linejoin round")
        self.ops.append("polyline " + " ".join(f"{x:.1f},{y:.1f}" for x, y in pts))

    def band(self, pts, colour, width):
        """A thick coloured stroke with an outline (handles, strings, stems)."""
        self.polyline(pts, INK, width + 2 * LINE - 2)
        self.polyline(pts, colour, width)

    def push(self, dx, dy, scale=1.0, angle=0):
        self.ops.append("push graphic-context")
        self.ops.append(f"translate {dx},{dy}")
        if angle:
            self.ops.append(f"rotate {angle}")
        if scale != 1.0:
            self.ops.append(f"scale {scale},{scale}")

    def pop(self):
        self.ops.append("pop graphic-context")


def star_points(cx, cy, r_out, r_in, n, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- objects: each draws into the 256 x 256 box; s picks the shape variant ----

def cup(m, c, s):
    if s == 1:
        m.ellipse(122, 214, 92, 16, "#e8e8e8")
        m.band([(168, 110), (205, 112), (203, 160), (165, 165)], c, 12)
        m.path("M 58 96 L 186 96 C 184 170 160 206 122 206 C 84 206 60 170 58 96 Z", c)
        m.path("M 66 122 L 178 122 L 174 140 L 70 140 Z", "#ffffff")
    elif s == 2:
        m.band([(160, 80), (200, 86), (200, 150), (160, 158)], c, 12)
        m.rect(78, 50, 162, 218, c, 10)
        for y in (90, 134, 178):
            m.circle(120, y, 10, "#ffffff")
    else:
        m.band([(172, 100), (214, 108), (212, 170), (172, 176)], c, 14)
        m.rect(56, 72, 176, 214, c, 14)
        m.line(96, 56, 104, 30, "#9a9a9a", 6)
        m.line(132, 56, 140, 30, "#9a9a9a", 6)


def key(m, c, s):
    if s == 1:
        m.rect(24, 88, 104, 168, c, 16)
        m.rect(48, 112, 80, 144, "#ffffff", 6)
    elif s == 2:
        for cx, cy in ((50, 106), (50, 150), (82, 128)):
            m.circle(cx, cy, 26, c)
        m.circle(58, 128, 12, "#ffffff")
    else:
        m.circle(66, 128, 44, c)
        m.circle(66, 128, 18, "#ffffff")
    m.rect(104, 116, 230, 140, c)
    teeth = [(186, 204), (212, 228)] if s != 1 else [(170, 184), (196, 210), (216, 228)]
    for x0, x1 in teeth:
        m.rect(x0, 140, x1, 172 if s != 2 else 160, c)


def house(m, c, s):
    if s == 1:
        m.rect(150, 40, 176, 100, "#8a5a3c")
        m.rect(70, 100, 186, 226, c)
        m.poly([(54, 106), (128, 30), (202, 106)], "#b23a2e")
        m.rect(110, 168, 146, 226, "#6b4226")
        m.rect(92, 120, 120, 148, "#bfe3ff")
    elif s == 2:
        m.rect(28, 118, 228, 222, c)
        m.poly([(16, 122), (60, 70), (196, 70), (240, 122)], "#5a6b7a")
        m.rect(112, 160, 144, 222, "#6b4226")
        m.rect(48, 138, 88, 172, "#bfe3ff")
        m.rect(168, 138, 208, 172, "#bfe3ff")
    else:
        m.rect(50, 112, 206, 224, c)
        m.poly([(34, 118), (128, 34), (222, 118)], "#b23a2e")
        m.rect(112, 160, 146, 224, "#6b4226")
        m.rect(66, 134, 100, 166, "#bfe3ff")
        m.rect(160, 134, 194, 166, "#bfe3ff")


def fish(m, c, s):
    if s == 1:
        m.poly([(176, 128), (232, 80), (222, 128), (232, 176)], c)
        m.poly([(90, 84), (120, 40), (150, 84)], c)
        m.ellipse(112, 128, 78, 60, c)
        m.circle(70, 116, 9, "#ffffff")
    elif s == 2:
        m.poly([(190, 128), (240, 92), (240, 164)], c)
        m.ellipse(112, 128, 90, 38, c)
        for x in (100, 128, 156):
            m.line(x, 96, x, 160, "#ffffff", 8)
        m.circle(56, 120, 8, "#ffffff")
    else:
        m.poly([(182, 128), (236, 84), (236, 172)], c)
        m.ellipse(112, 128, 82, 50, c)
        m.circle(68, 116, 9, "#ffffff")
        m.path("M 122 96 Q 140 128 122 160", "none")


def umbrella(m, c, s):
    hook = [(128, 120), (128, 226)] if s == 2 else [(128, 120), (128, 206), (142, 222), (156, 206)]
    m.band(hook, "#6b4226", 8)
    if s == 1:
        colours = [c, "#ffffff"]
        for i in range(6):
            a0, a1 = 180 + i * 30, 180 + (i + 1) * 30
            x0 = 128 + 104 * math.cos(math.radians(a0))
            y0 = 126 + 104 * math.sin(math.radians(a0))
            x1 = 128 + 104 * math.cos(math.radians(a1))
            y1 = 126 + 104 * math.sin(math.radians(a1))
            m.path(f"M 128 126 L {x0:.1f} {y0:.1f} A 104 104 0 0 1 {x1:.1f} {y1:.1f} Z", colours[i % 2])
    elif s == 2:
        m.path("M 20 126 Q 128 40 236 126 Z", c)
    else:
        m.path("M 24 126 A 104 104 0 0 1 232 126 Q 206 108 180 126 Q 154 108 128 126 Q 102 108 76 126 Q 50 108 24 126 Z", c)
    m.circle(128, 20 if s != 2 else 70, 7, c)


def bell(m, c, s):
    w = 70 if s != 1 else 92
    m.circle(128, 212, 16, "#7a7a7a")
    m.path(f"M {128 - w} 196 C {128 - w} 120 {138 - w} 60 128 60 C {118 + w} 60 {128 + w} 120 {128 + w} 196 Z", c)
    m.rect(128 - w - 14, 188, 128 + w + 14, 204, c, 6)
    if s == 2:
        m.poly([(128, 56), (88, 30), (88, 74)], "#c8382e")
        m.poly([(128, 56), (168, 30), (168, 74)], "#c8382e")
        m.circle(128, 56, 10, "#c8382e")
    else:
        m.circle(128, 50, 12, c)


def tree(m, c, s):
    m.rect(114, 150, 142, 228, "#7a4b2a")
    if s == 1:
        for y, w in ((40, 40), (80, 62), (120, 84)):
            m.poly([(128, y), (128 - w, y + 62), (128 + w, y + 62)], c)
    elif s == 2:
        m.circle(90, 118, 46, c)
        m.circle(166, 118, 46, c)
        m.circle(128, 74, 52, c)
    else:
        m.circle(128, 98, 72, c)
        for x, y in ((104, 80), (150, 104), (118, 124)):
            m.circle(x, y, 8, "#d43a2f")


def star(m, c, s):
    if s == 1:
        m.poly(star_points(128, 130, 104, 60, 6), c)
    elif s == 2:
        m.poly(star_points(128, 134, 100, 62, 5), c)
        m.circle(128, 134, 22, "#ffffff")
    else:
        m.poly(star_points(128, 136, 110, 44, 5), c)


def apple(m, c, s):
    if s == 1:  # pear-like
        m.path("M 128 54 C 100 54 100 104 90 130 C 70 170 84 222 128 222 C 172 222 186 170 166 130 C 156 104 156 54 128 54 Z", c)
    elif s == 2:  # round citrus
        m.circle(128, 138, 82, c)
        for x, y in ((100, 110), (150, 120), (120, 170), (166, 160)):
            m.circle(x, y, 4, "#ffffff", stroke="#ffffff")
    else:
        m.path("M 128 80 C 96 56 40 70 42 130 C 44 190 92 226 128 206 C 164 226 212 190 214 130 C 216 70 160 56 128 80 Z", c)
    m.line(128, 80 if s != 1 else 54, 136, 36, "#6b4226", 8)
    m.path("M 138 52 Q 170 24 196 40 Q 170 70 138 52 Z", "#4c9a2a")


def boat(m, c, s):
    m.path("M 14 226 Q 70 212 128 226 Q 186 240 242 226", "none", "#3a7bd5", 6)
    if s == 2:
        m.poly([(24, 160), (232, 160), (200, 210), (52, 210)], c)
        m.rect(80, 116, 170, 160, "#ffffff")
        m.rect(100, 128, 124, 148, "#bfe3ff")
        m.rect(180, 90, 204, 160, "#c8382e")
    else:
        m.line(128, 40, 128, 166, "#6b4226", 7)
        m.poly([(136, 44), (136, 150), (218, 150)], "#ffffff")
        if s == 1:
            m.poly([(120, 60), (120, 150), (52, 150)], "#ffe066")
        m.poly([(20, 166), (236, 166), (196, 212), (60, 212)], c)


def flower(m, c, s):
    m.band([(128, 130), (128, 232)], "#4c9a2a", 8)
    m.path("M 128 196 Q 160 170 188 180 Q 160 206 128 196 Z", "#4c9a2a")
    if s == 1:
        for i in range(5):
            m.push(128, 100, angle=i * 72)
            m.ellipse(0, -42, 20, 40, c)
            m.pop()
        m.circle(128, 100, 20, "#ffd23f")
    elif s == 2:  # tulip
        m.path("M 88 70 L 108 98 L 128 62 L 148 98 L 168 70 L 168 118 Q 168 152 128 152 Q 88 152 88 118 Z", c)
    else:
        for i in range(6):
            a = math.radians(i * 60)
            m.circle(128 + 44 * math.cos(a), 100 + 44 * math.sin(a), 28, c)
        m.circle(128, 100, 26, "#ffd23f")


def car(m, c, s):
    if s == 1:  # van
        m.rect(26, 72, 230, 188, c, 14)
        m.rect(168, 88, 218, 130, "#bfe3ff", 6)
        m.rect(44, 88, 150, 130, "#bfe3ff", 6)
    elif s == 2:  # low sports car
        m.path("M 14 190 L 20 160 L 90 140 L 120 116 L 180 116 L 214 146 L 244 156 L 244 190 Z", c)
        m.path("M 126 124 L 176 124 L 198 144 L 108 144 Z", "#bfe3ff")
    else:
        m.rect(20, 130, 236, 190, c, 14)
        m.path("M 62 130 L 88 84 L 170 84 L 200 130 Z", c)
        m.path("M 80 126 L 96 96 L 124 96 L 124 126 Z", "#bfe3ff")
        m.path("M 134 126 L 134 96 L 164 96 L 184 126 Z", "#bfe3ff")
    for x in (70, 186):
        m.circle(x, 192, 26, "#3a3a3a")
        m.circle(x, 192, 10, "#cfcfcf")


def balloon(m, c, s):
    if s == 1:
        m.polyline([(92, 142), (118, 232)], INK, 3)
        m.polyline([(164, 150), (124, 232)], INK, 3)
        m.ellipse(92, 90, 48, 60, "#4aa3df")
        m.ellipse(164, 98, 48, 60, c)
    else:
        m.path("M 128 168 Q 100 200 136 214 Q 164 228 130 248", "none", INK, 3)
        m.ellipse(128, 100, 66, 80, c)
        m.poly([(128, 176), (116, 192), (140, 192)], c)
        if s == 2:
            m.path("M 64 96 Q 128 120 192 96 L 190 118 Q 128 142 66 118 Z", "#ffffff")
        else:
            m.ellipse(104, 72, 12, 22, "#ffffff")


def hat(m, c, s):
    if s == 1:  # bowler
        m.ellipse(128, 170, 108, 24, c)
        m.path("M 56 170 C 56 70 200 70 200 170 Z", c)
        m.rect(58, 146, 198, 166, "#2b2b2b")
    elif s == 2:  # sun hat
        m.ellipse(128, 160, 118, 46, c)
        m.path("M 74 156 C 74 84 182 84 182 156 Z", c)
        m.path("M 76 142 Q 128 156 180 142 L 180 126 Q 128 140 76 126 Z", "#ff8fb1")
    else:  # top hat
        m.ellipse(128, 194, 110, 22, c)
        m.rect(70, 52, 186, 192, c, 6)
        m.rect(70, 150, 186, 176, "#c8382e")


def clock(m, c, s):
    if s == 1:
        m.rect(36, 36, 220, 220, c, 20)
        m.rect(56, 56, 200, 200, "#ffffff", 12)
        cx, cy = 128, 128
    elif s == 2:  # alarm clock
        m.line(70, 200, 50, 236, INK, 8)
        m.line(186, 200, 206, 236, INK, 8)
        m.circle(66, 58, 28, c)
        m.circle(190, 58, 28, c)
        m.circle(128, 136, 88, c)
        m.circle(128, 136, 70, "#ffffff")
        cx, cy = 128, 136
    else:
        m.circle(128, 128, 100, c)
        m.circle(128, 128, 82, "#ffffff")
        cx, cy = 128, 128
    for i in range(12):
        a = math.radians(i * 30)
        m.line(cx + 58 * math.cos(a), cy + 58 * math.sin(a), cx + 68 * math.cos(a), cy + 68 * math.sin(a), INK, 4)
    m.line(cx, cy, cx, cy - 50, INK, 7)
    m.line(cx, cy, cx + 38, cy + 10, INK, 7)
    m.circle(cx, cy, 6, INK)


def leaf(m, c, s):
    if s == 1:  # maple-like
        pts = star_points(128, 118, 100, 50, 5)
        m.line(128, 150, 128, 238, "#6b4226", 7)
        m.poly(pts, c)
        for x, y in pts[0::2]:
            m.line(128, 126, x, y, "#ffffff", 3)
    elif s == 2:  # round leaf
        m.line(128, 190, 150, 240, "#6b4226", 7)
        m.circle(128, 112, 86, c)
        m.line(128, 196, 128, 40, "#ffffff", 4)
    else:
        m.line(128, 200, 128, 238, "#6b4226", 7)
        m.path("M 128 20 C 210 70 210 160 128 206 C 46 160 46 70 128 20 Z", c)
        m.line(128, 40, 128, 200, "#ffffff", 4)
        for y in (80, 120, 160):
            m.line(128, y + 14, 94, y - 10, "#ffffff", 3)
            m.line(128, y + 14, 162, y - 10, "#ffffff", 3)


def mushroom(m, c, s):
    m.rect(100, 120, 156, 226, "#f2e2c4", 16)
    if s == 1:
        m.path("M 22 140 C 40 86 216 86 234 140 Z", c)
    elif s == 2:
        m.path("M 70 140 Q 128 -10 186 140 Z", c)
    else:
        m.path("M 30 140 C 30 30 226 30 226 140 Z", c)
        for x, y, r in ((80, 100, 14), (130, 72, 16), (178, 104, 12)):
            m.circle(x, y, r, "#ffffff")


def book(m, c, s):
    if s == 1:  # open book
        m.path("M 128 70 Q 80 50 24 64 L 24 200 Q 80 186 128 206 Z", "#ffffff")
        m.path("M 128 70 Q 176 50 232 64 L 232 200 Q 176 186 128 206 Z", "#ffffff")
        m.path("M 24 200 Q 80 186 128 206 Q 176 186 232 200 L 232 214 Q 176 200 128 220 Q 80 200 24 214 Z", c)
        for y in (96, 124, 152):
            m.line(44, y, 110, y + 6, "#9a9a9a", 4)
            m.line(146, y + 6, 212, y, "#9a9a9a", 4)
    else:
        m.rect(62, 40, 200, 216, "#f4f0e6")
        m.rect(56, 34, 190, 210, c, 6)
        m.rect(56, 34, 80, 210, "#2b2b2b", 4)
        m.rect(100, 70, 170, 96, "#ffffff")
        if s == 2:
            m.poly([(150, 206), (150, 244), (162, 232), (174, 244), (174, 206)], "#c8382e")


def candle(m, c, s):
    if s == 2:
        m.ellipse(128, 212, 90, 18, "#c0a060")
        m.band([(210, 212), (230, 190), (214, 176)], "#c0a060", 8)
        x0, x1, top = 100, 156, 86
    elif s == 1:
        x0, x1, top = 78, 178, 120
    else:
        x0, x1, top = 102, 154, 66
    m.line(128, top, 128, top - 18, INK, 4)
    m.path(f"M 128 {top - 70} C 150 {top - 40} 146 {top - 14} 128 {top - 12} C 110 {top - 14} 106 {top - 40} 128 {top - 70} Z", "#ffb020")
    m.rect(x0, top, x1, 212, c, 6)
    if s == 1:
        m.path(f"M {x0} {top + 4} Q 96 {top + 40} 108 {top + 8} Q 124 {top + 50} 140 {top + 8} Q 156 {top + 36} {x1} {top + 4}", "#ffffff")


def kite(m, c, s):
    if s == 1:  # delta kite
        m.path("M 160 196 Q 190 220 170 240 Q 150 250 200 252", "none", INK, 3)
        m.poly([(128, 24), (228, 190), (28, 190)], c)
        m.line(128, 24, 128, 190, "#ffffff", 4)
    elif s == 2:  # box kite
        m.path("M 128 200 Q 100 226 128 240 Q 150 252 120 256", "none", INK, 3)
        m.rect(74, 30, 182, 90, c)
        m.rect(74, 140, 182, 200, c)
        m.line(90, 90, 90, 140, INK, 5)
        m.line(166, 90, 166, 140, INK, 5)
    else:
        m.path("M 128 206 Q 100 226 136 236 Q 160 246 128 252", "none", INK, 3)
        m.poly([(128, 18), (196, 100), (128, 206), (60, 100)], c)
        m.line(128, 18, 128, 206, "#ffffff", 4)
        m.line(60, 100, 196, 100, "#ffffff", 4)
        for x, y in ((110, 224), (146, 240)):
            m.poly([(x, y), (x - 12, y - 10), (x - 12, y + 10)], "#ffd23f")
            m.poly([(x, y), (x + 12, y - 10), (x + 12, y + 10)], "#ffd23f")


# ---- unrelated objects (archetype foils), one shape, two colourings ----

def anchor(m, c, s):
    m.band([(128, 68), (128, 214)], c, 18)
    m.band([(84, 96), (172, 96)], c, 14)
    m.band([(48, 150), (66, 196), (128, 218), (190, 196), (208, 150)], c, 16)
    m.circle(128, 46, 26, c)
    m.circle(128, 46, 12, "#ffffff")


def heart(m, c, s):
    m.path("M 128 224 C 60 170 24 130 30 88 C 36 46 96 30 128 78 C 160 30 220 46 226 88 C 232 130 196 170 128 224 Z", c)


def moon(m, c, s):
    m.path("M 150 22 A 106 106 0 1 0 226 176 A 84 84 0 1 1 150 22 Z", c)


def bulb(m, c, s):
    m.rect(100, 172, 156, 222, "#9a9a9a", 6)
    m.line(100, 188, 156, 188, INK, 4)
    m.line(100, 204, 156, 204, INK, 4)
    m.path("M 100 176 C 96 140 56 124 56 88 C 56 44 88 18 128 18 C 168 18 200 44 200 88 C 200 124 160 140 156 176 Z", c)
    m.polyline([(110, 150), (118, 110), (128, 130), (138, 110), (146, 150)], "#ffffff", 4)


def envelope(m, c, s):
    m.rect(24, 60, 232, 200, c)
    m.polyline([(24, 60), (128, 140), (232, 60)], INK, 5)
    m.polyline([(24, 200), (100, 120)], INK, 4)
    m.polyline([(232, 200), (156, 120)], INK, 4)


def bottle(m, c, s):
    m.rect(108, 14, 148, 34, "#7a4b2a", 4)
    m.path("M 112 34 L 144 34 L 144 80 C 184 96 184 120 184 140 L 184 220 Q 184 234 170 234 L 86 234 Q 72 234 72 220 L 72 140 C 72 120 72 96 112 80 Z", c)
    m.rect(84, 146, 172, 196, "#ffffff")


def flag(m, c, s):
    m.rect(40, 20, 52, 240, "#6b4226")
    m.path("M 52 30 Q 110 10 150 34 Q 190 56 232 36 L 232 130 Q 190 150 150 128 Q 110 106 52 126 Z", c)


def ladder(m, c, s):
    m.rect(66, 14, 86, 242, c, 4)
    m.rect(170, 14, 190, 242, c, 4)
    for y in range(40, 240, 40):
        m.rect(86, y, 170, y + 12, c)


def cherries(m, c, s):
    m.polyline([(84, 170), (126, 50), (174, 180)], "#4c9a2a", 7)
    m.path("M 126 50 Q 170 20 196 46 Q 160 70 126 50 Z", "#4c9a2a")
    m.circle(80, 186, 40, c)
    m.circle(176, 192, 40, c)
    m.ellipse(66, 172, 8, 12, "#ffffff")
    m.ellipse(162, 178, 8, 12, "#ffffff")


def sun(m, c, s):
    for i in range(12):
        a = math.radians(i * 30)
        x0, y0 = 128 + 76 * math.cos(a), 128 + 76 * math.sin(a)
        x1, y1 = 128 + 116 * math.cos(a), 128 + 116 * math.sin(a)
        m.band([(x0, y0), (x1, y1)], c, 12)
    m.circle(128, 128, 64, c)


# Pairs: (first object, second object), with three colours of each kind:
# the object itself and its two look-alikes.
PAIRS = [
    (("CUP", cup, ("#d9534f", "#4a90d9", "#f0ad4e")), ("KEY", key, ("#e5b422", "#9aa4ad", "#c07a3a"))),
    (("HOUSE", house, ("#f3d27a", "#9bd18b", "#d8c3a5")), ("FISH", fish, ("#ff8c2a", "#5bc0de", "#9b59b6"))),
    (("UMBRELLA", umbrella, ("#3a7bd5", "#e74c3c", "#27ae60")), ("BELL", bell, ("#f1c232", "#b0b7bf", "#cd7f32"))),
    (("TREE", tree, ("#3f9b3f", "#2e7d4f", "#8bc34a")), ("STAR", star, ("#ffd23f", "#ff7043", "#4fc3f7"))),
    (("APPLE", apple, ("#d7261e", "#b5cc3a", "#ff9f1c")), ("BOAT", boat, ("#1f5fa8", "#c0392b", "#f5f5f5"))),
    (("FLOWER", flower, ("#e84393", "#8e44ad", "#e74c3c")), ("CAR", car, ("#e74c3c", "#f39c12", "#2ecc71"))),
    (("BALLOON", balloon, ("#e74c3c", "#f1c40f", "#1abc9c")), ("HAT", hat, ("#34495e", "#8d6e63", "#f6d58e"))),
    (("CLOCK", clock, ("#2c7fb8", "#7cb342", "#e53935")), ("LEAF", leaf, ("#43a047", "#e67e22", "#9ccc65"))),
    (("MUSHROOM", mushroom, ("#d32f2f", "#a1887f", "#ff9800")), ("BOOK", book, ("#6a1b9a", "#1565c0", "#2e7d32"))),
    (("CANDLE", candle, ("#f8bbd0", "#fff59d", "#b3e5fc")), ("KITE", kite, ("#ef5350", "#ab47bc", "#26a69a"))),
]

UNRELATED = [
    ("ANCHOR", anchor, ("#37474f", "#8d6e63")),
    ("HEART", heart, ("#e53935", "#f48fb1")),
    ("MOON", moon, ("#fdd835", "#b0bec5")),
    ("BULB", bulb, ("#fff176", "#ffcc80")),
    ("ENVELOPE", envelope, ("#fff8e1", "#bbdefb")),
    ("BOTTLE", bottle, ("#2e7d32", "#0277bd")),
    ("FLAG", flag, ("#1e88e5", "#fb8c00")),
    ("LADDER", ladder, ("#a1887f", "#78909c")),
    ("CHERRIES", cherries, ("#c62828", "#6a1b9a")),
    ("SUN", sun, ("#fbc02d", "#ff7043")),
]


def object_ops(fn, colour, variant, dx):
    m = Mvg()
    m.push(dx, 0)
    fn(m, colour, variant)
    m.pop()
    return m.ops


def render(path, width, height, ops, after=()):
    cmd = ["convert", "-size", f"{width}x{height}", "xc:white", "-draw", "\n".join(ops), *after,
           "-alpha", "off", "-depth", "8", "-strip", "PNG24:" + path]
    subprocess.run(cmd, check=True)


def variant_name(base, v):
    return base if v == 0 else f"{base}-{v + 1}"


def picture_jobs():
    """(file name, width, height, ops, extra convert options) for every picture."""
    jobs = []
    for k, (first, second) in enumerate(PAIRS):
        for base, fn, colours in (first, second):
            for v in range(3):
                jobs.append((variant_name(base, v) + ".PNG", 512, 256, object_ops(fn, colours[v], v, 128), ()))
        pair_ops = object_ops(first[1], first[2][0], 0, 0) + object_ops(second[1], second[2][0], 0, 256)
        pair = f"{first[0]}-{second[0]}"
        jobs.append((pair + ".PNG", 512, 256, pair_ops, ()))
        # The variation: even items mirrored, odd items recoloured (hue turned).
        change = ("-flop",) if k % 2 == 0 else ("-modulate", "100,100,40")
        jobs.append((pair + ("-M" if k % 2 == 0 else "-C") + ".PNG", 512, 256, pair_ops, change))
    for base, fn, colours in UNRELATED:
        for v in range(2):
            jobs.append((variant_name(base, v) + ".PNG", 512, 256, object_ops(fn, colours[v], v, 128), ()))
    jobs.extend(button_jobs())
    return jobs


def button_jobs():
    def frame(colour):
        m = Mvg()
        m.rect(4, 4, 316, 76, colour, 18)
        return m

    ok = frame("#3a9d3a")
    ok.polyline([(126, 40), (150, 62), (196, 16)], "#ffffff", 12)
    wrong = frame("#c8382e")
    wrong.polyline([(138, 16), (182, 64)], "#ffffff", 12)
    wrong.polyline([(182, 16), (138, 64)], "#ffffff", 12)
    done = frame("#2f6db5")
    done.rect(128, 12, 134, 70, "#ffffff", 0)
    for row in range(3):
        for col in range(4):
            fill = "#ffffff" if (row + col) % 2 == 0 else "#1b1b1b"
            x, y = 134 + col * 14, 14 + row * 10
            done.rect(x, y, x + 14, y + 10, fill)
    return [("CORRECT.PNG", 320, 80, ok.ops, ()), ("INCORRECT.PNG", 320, 80, wrong.ops, ()),
            ("DONE.PNG", 320, 80, done.ops, ())]


def main():
    os.makedirs(OUT, exist_ok=True)
    jobs = picture_jobs()
    names = [j[0] for j in jobs]
    if len(set(names)) != len(names):
        sys.exit("duplicate picture names")
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda j: render(os.path.join(OUT, j[0]), j[1], j[2], j[3], j[4]), jobs))
    print(f"{len(jobs)} pictures in {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
