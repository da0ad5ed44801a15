#!/usr/bin/env python3
"""Draws the bonus game's pictures: the toy world a child imagines on a rainy afternoon.

Writes each picture as an SVG source under assets/Art/Bonus (ink outlines with a slight hand-made wobble, flat
fills from one palette, soft shadows as darker fills) and renders it with rsvg-convert to
assets/Resources/Bonus/Sprites/<name>.png at 100 pixels a world unit, with its import settings
("<name>.sprite.json"). The wobble is seeded per picture, so the pictures come out the same every time.
Run from anywhere: scripts/draw-bonus-art.py
"""
import json
import math
import os
import random

from svgrender import render_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "assets", "Art", "Bonus")
SPRITES = os.path.join(ROOT, "assets", "Resources", "Bonus", "Sprites")
PPU = 100  # pixels per world unit

# One palette for the whole bonus game; the raincoat yellow is its accent.
INK = "#3b2f2f"
PAPER = "#f4ead2"
CREAM = "#fff8e7"
YELLOW = "#f2b632"
YELLOW_DARK = "#c98e1c"
WOOD = "#d9a066"
WOOD_DARK = "#a8703e"
RED = "#d9574a"
RED_DARK = "#a83c32"
BLUE = "#5b8db8"
BLUE_DARK = "#3f6a91"
GREEN = "#8db05a"
GREEN_DARK = "#647f3c"
GREY = "#a39e93"
GREY_DARK = "#77726a"
PINK = "#e59aa0"
NIGHT = "#2e3550"
NIGHT_DARK = "#232840"
STROKE = 6


class Picture:
    """An SVG picture of w x h world units; coordinates in pixels, y down."""

    def __init__(self, name, w, h, seed=None):
        self.name, self.w, self.h = name, w, h
        self.parts = []
        self.rng = random.Random(seed if seed is not None else name)

    def jitter(self, amount=2.0):
        return self.rng.uniform(-amount, amount)

    def wobbly(self, points, closed=True, amount=1.6, step=18):
        """A path through the points with every edge cut into short pieces, each nudged a little."""
        out = []
        n = len(points)
        for i in range(n if closed else n - 1):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            length = math.hypot(x1 - x0, y1 - y0)
            pieces = max(1, int(length / step))
            for k in range(pieces):
                t = k / pieces
                j = 0 if k == 0 else amount
                out.append((x0 + (x1 - x0) * t + self.jitter(j), y0 + (y1 - y0) * t + self.jitter(j)))
        if not closed:
            out.append(points[-1])
        d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in out)
        return d + (" Z" if closed else "")

    def ellipse_points(self, cx, cy, rx, ry, start=0.0, end=360.0, count=None):
        count = count or max(12, int((rx + ry) / 5))
        return [(cx + rx * math.cos(math.radians(start + (end - start) * i / count)),
                 cy + ry * math.sin(math.radians(start + (end - start) * i / count))) for i in range(count + 1)]

    def shape(self, points, fill, stroke=INK, width=STROKE, closed=True, amount=1.6):
        d = self.wobbly(points, closed, amount)
        self.parts.append(f'<path d="{d}" fill="{fill if closed else "none"}" stroke="{stroke}" '
                          f'stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"/>')

    def fill(self, points, fill, amount=1.0):
        """A fill without outline: a shadow or a highlight."""
        d = self.wobbly(points, True, amount)
        self.parts.append(f'<path d="{d}" fill="{fill}" stroke="none"/>')

    def rect(self, x, y, w, h, fill, **kw):
        self.shape([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], fill, **kw)

    def blob(self, cx, cy, rx, ry, fill, **kw):
        self.shape(self.ellipse_points(cx, cy, rx, ry)[:-1], fill, **kw)

    def line(self, points, width=STROKE, stroke=INK):
        self.shape(points, "none", stroke=stroke, width=width, closed=False, amount=1.0)

    def dot(self, cx, cy, r, fill=INK):
        self.parts.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{fill}"/>')

    def text(self, x, y, size, content, fill=INK):
        self.parts.append(f'<text x="{x}" y="{y}" font-family="Comic Neue, DejaVu Sans" font-weight="bold" '
                          f'font-size="{size}" text-anchor="middle" fill="{fill}">{content}</text>')

    def save(self, pivot=(0.5, 0.5), ppu=PPU):
        width, height = int(self.w * PPU), int(self.h * PPU)
        render_svg(os.path.join(ART, self.name + ".svg"), os.path.join(SPRITES, self.name + ".png"), width, height,
                   "  " + "\n  ".join(self.parts) + "\n")
        with open(os.path.join(SPRITES, self.name + ".sprite.json"), "w") as f:
            json.dump({"pixelsPerUnit": ppu, "pivot": list(pivot), "filter": "Linear"}, f, indent=2)
            f.write("\n")


# ---- the child: a yellow raincoat with a hood, big eyes, red boots

def child(name, tall, pose, frame=0):
    """Small (1 x 1) or tall (1 x 2) form. Poses: idle, run (frames 0..2), jump, slide, dead."""
    h = 2 if tall else 1
    p = Picture(name, 1, h)
    W, H = 100, 100 * h
    body_top = 0.38 * H if tall else 0.45 * H
    head_r = 24 if tall else 21
    head_cy = (0.2 * H) if tall else 0.27 * H
    lean = {"run": 4, "jump": 0, "slide": -6}.get(pose, 0)
    # Legs and boots.
    foot_y = H - 6
    if pose == "run":
        swings = [(-14, 14), (0, 0), (14, -14)][frame % 3]
    elif pose == "jump":
        swings = (-12, 10)
    elif pose == "slide":
        swings = (16, 10)
    else:
        swings = (-8, 8)
    for i, swing in enumerate(swings):
        x = 50 + (-10 if i == 0 else 10)
        lift = 10 if pose == "jump" and i == 1 else (6 if pose == "run" and swing != 0 and i == frame % 2 else 0)
        top = body_top + (0.42 * H if tall else 0.3 * H)
        p.line([(x, top), (x + swing * 0.5, foot_y - 10 - lift)], width=8)
        p.rect(x + swing * 0.5 - 9, foot_y - 16 - lift, 20, 12, RED)
    # The raincoat: a rounded bell.
    coat_bottom = H - (24 if tall else 20)
    coat = [(50 + lean - 20, body_top), (50 + lean + 20, body_top), (50 + 30, coat_bottom),
            (50 - 30, coat_bottom)]
    p.shape(coat, YELLOW)
    p.fill([(50 + 6, body_top + 6), (50 + 18, body_top + 6), (50 + 26, coat_bottom - 4), (50 + 8, coat_bottom - 4)],
           YELLOW_DARK)
    # Buttons down the front.
    for k in range(3 if tall else 2):
        p.dot(50 + lean * 0.5 - 2, body_top + 14 + k * (0.12 * H if tall else 0.1 * H), 3.5)
    # Arms.
    if pose == "jump":
        p.line([(50 - 16, body_top + 10), (50 - 30, body_top - 14)], width=8)
        p.line([(50 + 16, body_top + 10), (50 + 30, body_top - 14)], width=8)
    elif pose == "slide":
        p.line([(50 - 16, body_top + 10), (50 - 34, body_top + 4)], width=8)
        p.line([(50 + 16, body_top + 10), (50 + 34, body_top + 18)], width=8)
    else:
        swing = [(-8, 8), (0, 0), (8, -8)][frame % 3] if pose == "run" else (0, 0)
        p.line([(50 - 16, body_top + 10), (50 - 24 + swing[0], body_top + 28)], width=8)
        p.line([(50 + 16, body_top + 10), (50 + 24 + swing[1], body_top + 28)], width=8)
    # The head in its hood, facing right.
    hx = 50 + lean
    p.blob(hx, head_cy, head_r + 7, head_r + 5, YELLOW)
    p.blob(hx + 3, head_cy + 2, head_r - 2, head_r - 4, CREAM)
    if pose == "dead":
        for ex in (hx - 6, hx + 10):
            p.line([(ex - 4, head_cy - 4), (ex + 4, head_cy + 4)], width=4)
            p.line([(ex - 4, head_cy + 4), (ex + 4, head_cy - 4)], width=4)
        p.blob(hx + 3, head_cy + 11, 5, 4, INK, width=2)
    else:
        for ex in (hx - 4, hx + 10):
            p.dot(ex, head_cy - 1, 5)
            p.dot(ex + 1.5, head_cy - 2.5, 1.8, CREAM)
        p.line([(hx, head_cy + 9), (hx + 4, head_cy + 11), (hx + 9, head_cy + 9)], width=3)
        p.dot(hx - 10, head_cy + 6, 3.5, PINK)
    p.save()


# ---- enemies

def dust_bunny(name, frame, flat=False):
    """A grumpy little dust bunny with two feet, facing left."""
    p = Picture(name, 1, 1)
    if flat:
        fluff = [(8 + i * 12, 84 - (6 if i % 2 else 0)) for i in range(8)] + [(92, 96), (8, 96)]
        p.shape(fluff, GREY)
        p.line([(30, 88), (40, 90)], width=4)
        p.line([(56, 90), (66, 88)], width=4)
        p.save()
        return
    bob = 3 if frame else 0
    pts = []
    for i in range(22):
        a = 2 * math.pi * i / 22
        r = 38 + (6 if i % 2 else 0)
        pts.append((50 + r * math.cos(a), 50 - bob + r * 0.85 * math.sin(a)))
    for i, x in enumerate((34, 62)):
        step = (8 if frame else -8) * (1 if i == 0 else -1)
        p.blob(x + step, 90, 10, 6, GREY_DARK)
    p.shape(pts, GREY)
    p.fill([(56, 60 - bob), (80, 56 - bob), (70, 78 - bob), (52, 80 - bob)], GREY_DARK)
    # Grumpy brows and eyes, looking left.
    for ex in (34, 54):
        p.blob(ex, 44 - bob, 7, 8, CREAM, width=3)
        p.dot(ex - 2, 45 - bob, 3.5)
    p.line([(26, 32 - bob), (40, 36 - bob)], width=4)
    p.line([(48, 36 - bob), (62, 32 - bob)], width=4)
    p.line([(38, 64 - bob), (44, 61 - bob), (50, 64 - bob)], width=3)
    p.save()


def snail(name, frame, shell_only=False):
    """A toy snail on wheels, facing left; its shell is a spiral of red and cream."""
    p = Picture(name, 1, 1)
    if not shell_only:
        stretch = 4 if frame else 0
        body = [(6 - stretch, 88), (8 - stretch, 70), (22 - stretch, 60), (30, 70), (94, 78), (94, 92), (6 - stretch, 94)]
        p.shape(body, PINK)
        p.line([(16 - stretch, 62), (10 - stretch, 44)], width=4)
        p.line([(24 - stretch, 62), (26 - stretch, 44)], width=4)
        p.dot(10 - stretch, 42, 5)
        p.dot(26 - stretch, 42, 5)
        p.dot(16 - stretch, 74, 3)
    cx, cy, r = 60, 52 if not shell_only else 56, 30 if not shell_only else 34
    p.blob(cx, cy, r, r, RED)
    p.fill([(cx + 6, cy + 6), (cx + r - 4, cy), (cx + r - 8, cy + r - 10), (cx, cy + r - 4)], RED_DARK)
    spiral = []
    for i in range(40):
        a = i / 40 * 4.2 * math.pi
        rr = 4 + i * (r - 10) / 40
        spiral.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.line(spiral, width=5, stroke=CREAM)
    if shell_only:
        p.line([(cx - r + 6, cy + r - 4), (cx + r - 6, cy + r - 4)], width=5)
    p.save()


# ---- blocks and tiles

def wood_block(name, letter=None, colour=WOOD, shade=WOOD_DARK, hollow=False):
    """A toy building block of one unit, with a letter on it when given."""
    p = Picture(name, 1, 1)
    p.rect(4, 4, 92, 92, colour)
    p.fill([(10, 78), (90, 78), (90, 90), (10, 90)], shade)
    if letter:
        p.rect(20, 18, 60, 56, CREAM, width=4)
        p.text(50, 64, 46, letter, RED if letter == "?" else BLUE)
    elif hollow:
        p.rect(22, 20, 56, 52, shade, width=3)
    else:
        p.line([(12, 38), (88, 40)], width=4)
        p.line([(50, 40), (52, 76)], width=4)
        p.line([(30, 8), (30, 38)], width=4)
        p.line([(70, 8), (72, 38)], width=4)
    p.save()


def floor(name, top, colour, shade):
    p = Picture(name, 1, 1)
    if top:
        p.rect(-4, 4, 108, 100, colour)
        p.fill([(-2, 22), (102, 22), (102, 30), (-2, 30)], shade)
        p.line([(0, 4), (100, 4)], width=STROKE)
        p.line([(18, 30), (18, 100)], width=3)
        p.line([(64, 30), (64, 100)], width=3)
    else:
        p.rect(-4, -4, 108, 108, colour, width=0)
        p.line([(40, 0), (40, 100)], width=3)
        p.line([(86, 0), (86, 100)], width=3)
        p.fill([(0, 60), (100, 60), (100, 66), (0, 66)], shade)
    p.save()


def hard_block(name):
    """A stack of two books seen from the spine: solid, never bumped."""
    p = Picture(name, 1, 1)
    p.rect(4, 6, 92, 42, BLUE)
    p.rect(4, 50, 92, 44, GREEN)
    p.line([(20, 16), (20, 40)], width=3, stroke=CREAM)
    p.line([(80, 60), (80, 84)], width=3, stroke=CREAM)
    p.fill([(8, 38), (92, 38), (92, 44), (8, 44)], BLUE_DARK)
    p.fill([(8, 84), (92, 84), (92, 90), (8, 90)], GREEN_DARK)
    p.save()


def tube(name, part):
    """A cardboard tube, two units wide: its rim (top) or its body, left or right half."""
    p = Picture(name, 1, 1)
    left = part.endswith("Left")
    if part.startswith("Top"):
        x0, x1 = (2, 108) if left else (-8, 98)
        p.rect(x0, 6, x1 - x0, 88, WOOD)
        p.fill([(x0 + 6, 70), (x1 - 6, 70), (x1 - 6, 86), (x0 + 6, 86)], WOOD_DARK)
        if left:
            p.blob(108, 26, 70, 12, INK, width=0)
        else:
            p.blob(-8, 26, 70, 12, INK, width=0)
    else:
        x0, x1 = (12, 108) if left else (-8, 88)
        p.rect(x0, -4, x1 - x0, 108, WOOD)
        p.fill([(x1 - 22 if not left else x0 + 60, 0), (x1 - 8 if not left else x0 + 76, 0),
                (x1 - 8 if not left else x0 + 76, 100), (x1 - 22 if not left else x0 + 60, 100)], WOOD_DARK)
        p.line([(x0, 30), (x1, 56)] if left else [(x0, 56), (x1, 82)], width=3)
    p.save()


def backdrop(name):
    """The dark under-the-bed wall behind the underground rooms."""
    p = Picture(name, 1, 1)
    p.rect(-4, -4, 108, 108, NIGHT, width=0)
    p.save()


# ---- items

def button_coin(name, frame=0):
    """A sewing button: the bonus game's coin. Frames turn it."""
    p = Picture(name, 1, 1)
    squeeze = [1.0, 0.6, 0.2, 0.6][frame]
    rx = 34 * squeeze + 4
    p.blob(50, 50, rx, 36, YELLOW)
    p.fill(p.ellipse_points(50 + rx * 0.3, 56, rx * 0.5, 22)[:-1], YELLOW_DARK)
    if squeeze > 0.5:
        for dx, dy in ((-8, -8), (8, -8), (-8, 8), (8, 8)):
            p.dot(50 + dx * squeeze, 50 + dy, 4.5)
    p.save()


def cocoa(name):
    """A mug of warm cocoa: the child grows."""
    p = Picture(name, 1, 1)
    p.shape([(20, 30), (74, 30), (70, 90), (24, 90)], RED)
    p.shape(p.ellipse_points(80, 58, 14, 16, -90, 90), "none", closed=False)
    p.blob(47, 30, 27, 7, WOOD_DARK, width=4)
    for x in (36, 52):
        p.line([(x, 20), (x + 4, 12), (x, 4)], width=3, stroke=GREY_DARK)
    p.fill([(58, 40), (66, 40), (64, 84), (56, 84)], RED_DARK)
    p.save()


def paper_star(name):
    """A folded paper star: star power."""
    p = Picture(name, 1, 1)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 44 if i % 2 == 0 else 19
        pts.append((50 + r * math.cos(a), 54 + r * math.sin(a)))
    p.shape(pts, YELLOW)
    p.fill([(50, 54), pts[2], pts[3], pts[4]], YELLOW_DARK)
    p.dot(42, 50, 4)
    p.dot(58, 50, 4)
    p.save()


def teddy(name):
    """A teddy bear's head: one life more."""
    p = Picture(name, 1, 1)
    p.blob(26, 30, 14, 14, WOOD)
    p.blob(74, 30, 14, 14, WOOD)
    p.blob(50, 56, 38, 34, WOOD)
    p.blob(50, 68, 16, 12, CREAM, width=4)
    p.dot(38, 50, 4.5)
    p.dot(62, 50, 4.5)
    p.dot(50, 64, 5)
    p.fill(p.ellipse_points(66, 70, 10, 12)[:-1], WOOD_DARK)
    p.save()


def heart(name):
    p = Picture(name, 1, 1)
    pts = [(50 + 40 * (16 * math.sin(t) ** 3) / 16,
            48 - 40 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 16)
           for t in [i * 2 * math.pi / 40 for i in range(40)]]
    p.shape(pts, RED)
    p.save()


# ---- the end of a stage: a pencil with a paper flag, and a cardboard box fort

def pencil(name, height):
    p = Picture(name, 1, height)
    H = height * 100
    p.rect(36, 40, 28, H - 40, YELLOW)
    p.fill([(54, 44), (62, 44), (62, H - 4), (54, H - 4)], YELLOW_DARK)
    p.shape([(36, 40), (64, 40), (50, 8)], WOOD)
    p.shape([(45, 22), (55, 22), (50, 8)], INK)
    p.save(pivot=(0.5, 0))


def paper_flag(name):
    p = Picture(name, 2, 1)
    p.shape([(6, 10), (190, 30), (170, 54), (186, 84), (6, 90)], CREAM)
    p.blob(80, 50, 18, 18, RED)
    p.save(pivot=(0.03, 0.5))


def box_fort(name):
    """A cardboard box fort, 5 x 5 units, with a door at the bottom centre and crenels on top."""
    p = Picture(name, 5, 5)
    p.rect(20, 130, 460, 364, WOOD)
    for k in range(5):
        p.rect(20 + k * 96, 70, 56, 64, WOOD)
    p.fill([(360, 140), (470, 140), (470, 484), (360, 484)], WOOD_DARK)
    p.shape([(190, 494), (190, 360), (250, 320), (310, 360), (310, 494)], NIGHT)
    p.rect(90, 200, 70, 70, CREAM)
    p.rect(340, 200, 70, 70, CREAM)
    p.line([(60, 160), (180, 180)], width=4)
    p.line([(320, 420), (440, 430)], width=4)
    p.line([(250, 70), (250, 10)], width=5)
    p.shape([(252, 12), (300, 26), (252, 40)], RED)
    p.save(pivot=(0.5, 0))


# ---- decorations

def cloud(name):
    """A cotton-wool cloud, 3 x 2 units."""
    p = Picture(name, 3, 2)
    for cx, cy, r in ((80, 120, 52), (150, 90, 66), (220, 120, 52)):
        p.blob(cx, cy, r, r * 0.8, CREAM)
    p.save()


def pillow(name):
    """A soft pillow hill, 5 x 2 units, resting on the floor."""
    p = Picture(name, 5, 2)
    pts = [(10, 196)] + p.ellipse_points(250, 196, 240, 150, 180, 360)[1:-1] + [(490, 196)]
    p.shape(pts, GREEN)
    p.fill([(300, 120), (420, 150), (440, 190), (300, 190)], GREEN_DARK)
    for x, y in ((160, 130), (260, 100), (350, 140)):
        p.dot(x, y, 6, GREEN_DARK)
    p.save(pivot=(0.5, 0))


def socks(name):
    """A little heap of socks, 3 x 1 units."""
    p = Picture(name, 3, 1)
    for cx, col in ((70, BLUE), (150, RED), (230, BLUE)):
        p.blob(cx, 66, 46, 30, col)
    p.line([(40, 60), (100, 56)], width=4, stroke=CREAM)
    p.line([(200, 60), (260, 56)], width=4, stroke=CREAM)
    p.save(pivot=(0.5, 0))


def raindrop(name):
    p = Picture(name, 1, 1)
    p.shape([(50, 10)] + p.ellipse_points(50, 62, 26, 26, -20, 200)[1:-1], BLUE)
    p.save()


# ---- on-screen buttons

def touch_button(name, direction):
    p = Picture(name, 1, 1)
    p.blob(50, 50, 44, 44, CREAM)
    if direction == "Jump":
        p.shape([(50, 22), (76, 58), (60, 58), (60, 78), (40, 78), (40, 58), (24, 58)], YELLOW, width=5)
    else:
        base = [(22, 50), (52, 24), (52, 40), (78, 40), (78, 60), (52, 60), (52, 76)]
        if direction == "Right":
            base = [(100 - x, y) for x, y in base]
        if direction == "Down":
            base = [(y, x) for x, y in base]
            base = [(x, 100 - y) for x, y in base]
        p.shape(base, YELLOW, width=5)
    p.save()


def main():
    os.makedirs(ART, exist_ok=True)
    os.makedirs(SPRITES, exist_ok=True)
    for tall, prefix in ((False, "Small"), (True, "Big")):
        child(prefix + "Idle", tall, "idle")
        child(prefix + "Jump", tall, "jump")
        child(prefix + "Slide", tall, "slide")
        for f in range(3):
            child(f"{prefix}Run{f}", tall, "run", f)
    child("SmallDead", False, "dead")
    dust_bunny("DustBunny0", 0)
    dust_bunny("DustBunny1", 1)
    dust_bunny("DustBunnyFlat", 0, flat=True)
    snail("Snail0", 0)
    snail("Snail1", 1)
    snail("SnailShell", 0, shell_only=True)
    wood_block("Brick")
    wood_block("QuestionBlock", "?", YELLOW, YELLOW_DARK)
    wood_block("LetterBlock", "A", BLUE, BLUE_DARK)
    wood_block("EmptyBlock", None, GREY, GREY_DARK, hollow=True)
    floor("FloorTop", True, WOOD, WOOD_DARK)
    floor("Floor", False, WOOD_DARK, "#8d5c32")
    floor("CaveTop", True, BLUE, BLUE_DARK)
    floor("Cave", False, BLUE_DARK, "#2f5170")
    hard_block("Books")
    for part in ("TopLeft", "TopRight", "BodyLeft", "BodyRight"):
        tube("Tube" + part, part)
    backdrop("Backdrop")
    for f in range(4):
        button_coin(f"Button{f}", f)
    cocoa("Cocoa")
    paper_star("PaperStar")
    teddy("Teddy")
    heart("Heart")
    pencil("Pencil", 9)
    paper_flag("PaperFlag")
    box_fort("BoxFort")
    cloud("Cloud")
    pillow("Pillow")
    socks("Socks")
    raindrop("Raindrop")
    for d in ("Left", "Right", "Jump", "Down"):
        touch_button("Touch" + d, d)


if __name__ == "__main__":
    main()
