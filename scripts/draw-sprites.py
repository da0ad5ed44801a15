#!/usr/bin/env python3
"""Draws the sprites under assets/Resources/Sprites and the test sound under tests/fixtures.

The small test pictures are pixel art drawn by code. The scenes' art is drawn by code as SVG sources
(assets/Art/<scene>/*.svg: ink outlines of one weight with a slight hand-made wobble, flat fills from one
palette) and rendered to PNG with rsvg-convert (Debian's librsvg2-bin). Everything can be made again exactly;
each picture comes with its import settings (".sprite.json"). Run from anywhere: scripts/draw-sprites.py
"""
import json
import math
import os
import random
import struct
import subprocess
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "Resources", "Sprites")
ART = os.path.join(ROOT, "assets", "Art")
SOUNDS = os.path.join(ROOT, "tests", "fixtures", "media", "Resources", "Sounds")

CLEAR = (0, 0, 0, 0)


def write_png(path, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def canvas(width, height):
    return [[CLEAR] * width for _ in range(height)]


def write_settings(path, pivot, pixels_per_unit, filter_mode):
    settings = {"pixelsPerUnit": pixels_per_unit, "pivot": list(pivot), "filter": filter_mode}
    with open(path, "w") as f:
        json.dump(settings, f, indent=2)
        f.write("\n")


def sprite(name, pixels, pivot=(0.5, 0.5), pixels_per_unit=100):
    write_png(os.path.join(SPRITES, name + ".png"), pixels)
    write_settings(os.path.join(SPRITES, name + ".sprite.json"), pivot, pixels_per_unit, "Point")


def arrow():
    """32 x 16, pointing right: a white shaft and a red head, so a flip in x shows."""
    p = canvas(32, 16)
    for y in range(6, 10):
        for x in range(2, 20):
            p[y][x] = (240, 240, 240, 255)
    for x in range(18, 31):
        half = (30 - x) * 7 // 12
        for y in range(8 - half - 1, 8 + half + 1):
            p[y][x] = (220, 40, 40, 255)
    return p


def flag():
    """24 x 32: a dark pole on the left, a yellow flag at its top right, so flips in x and y both show."""
    p = canvas(24, 32)
    for y in range(0, 32):
        for x in range(2, 5):
            p[y][x] = (60, 50, 40, 255)
    for y in range(2, 14):
        for x in range(5, 22):
            p[y][x] = (250, 200, 40, 255) if (x + y) % 6 else (200, 120, 20, 255)
    return p


def disc():
    """32 x 32 white disc with a hard edge: tinted freely, and a clean mask."""
    p = canvas(32, 32)
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            if dx * dx + dy * dy <= 15.5 * 15.5:
                p[y][x] = (255, 255, 255, 255)
    return p


def crate():
    """32 x 32 wooden crate: a dark frame, planks and one diagonal brace from lower left to upper right."""
    p = canvas(32, 32)
    wood, dark, light = (176, 112, 56, 255), (96, 56, 24, 255), (208, 150, 88, 255)
    for y in range(32):
        for x in range(32):
            if x < 3 or y < 3 or x > 28 or y > 28:
                p[y][x] = dark
            elif abs((31 - y) - x) <= 2:
                p[y][x] = light
            else:
                p[y][x] = dark if y % 8 == 0 else wood
    return p


def beep(path, seconds=0.25, rate=22050, hertz=660):
    frames = int(seconds * rate)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        fade = rate // 100
        data = bytearray()
        for i in range(frames):
            gain = min(1.0, i / fade, (frames - i) / fade)
            data += struct.pack("<h", int(9000 * gain * math.sin(2 * math.pi * hertz * i / rate)))
        w.writeframes(bytes(data))


# The scenes' art: SVG drawn by code, rendered with rsvg-convert.

PAPER = "#F4EAD2"
INK = "#3B2F2A"
PAPER_SHADE = "#E6D5B3"
FLOOR = "#D9BF95"
FLOOR_SHADE = "#C4A57A"
WOOD = "#B07A4A"
WOOD_DARK = "#8A5A33"
SKY = "#CFE5EC"
SUN = "#F6C85F"
BLUE = "#7FA3C6"
SKIN = "#F2C9A0"
HAIR = "#5A3E2B"
SCARF = "#D9534F"
SAGE = "#9CB58A"
WHITE = "#FBF6EA"
STROKE = 3


class Pen:
    """Paths with a slight hand-made wobble: the same seed draws the same lines."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def wobble(self, amount):
        return self.rng.uniform(-amount, amount)

    def line(self, points, closed=False, wobble=0.9):
        """Straight strokes through the points, each cut into short pieces that wander a little."""
        pts = list(points) + ([points[0]] if closed else [])
        out = [pts[0]]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 28))
            for i in range(1, n + 1):
                t = i / n
                jitter = 0 if i == n else wobble
                out.append((x0 + (x1 - x0) * t + self.wobble(jitter), y0 + (y1 - y0) * t + self.wobble(jitter)))
        d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in out)
        return d + (" Z" if closed else "")

    def rect(self, x0, y0, x1, y1, wobble=0.9):
        return self.line([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], closed=True, wobble=wobble)

    def smooth(self, points, closed=True):
        """A smooth curve through the points (Catmull-Rom as cubic Beziers)."""
        n = len(points)
        get = (lambda i: points[i % n]) if closed else (lambda i: points[max(0, min(n - 1, i))])
        d = f"M{points[0][0]:.1f},{points[0][1]:.1f}"
        for i in range(n if closed else n - 1):
            p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
            c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
            c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
            d += f" C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}"
        return d + (" Z" if closed else "")

    def ellipse(self, cx, cy, rx, ry, wobble=0.02):
        n = max(12, int(2 * math.pi * max(rx, ry) / 14))
        phase, phase2 = self.rng.uniform(0, 6.3), self.rng.uniform(0, 6.3)
        pts = []
        for i in range(n):
            a = 2 * math.pi * i / n
            k = 1 + wobble * (math.sin(3 * a + phase) + 0.5 * math.sin(5 * a + phase2))
            pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
        return self.smooth(pts)

    def rounded(self, x0, y0, x1, y1, r, wobble=0.6):
        """A rounded rectangle as a smooth closed curve through evenly spaced points (so it never overshoots)."""
        corners = ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180))
        pts = []
        for i, (cx, cy, start) in enumerate(corners):
            for k in range(4):
                a = math.radians(start + k * 30)
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
            ncx, ncy, nstart = corners[(i + 1) % 4]
            ax, ay = cx + r * math.cos(math.radians(start + 90)), cy + r * math.sin(math.radians(start + 90))
            bx, by = ncx + r * math.cos(math.radians(nstart)), ncy + r * math.sin(math.radians(nstart))
            n = max(1, int(math.hypot(bx - ax, by - ay) / (r * 0.5)))
            for k in range(1, n):
                pts.append((ax + (bx - ax) * k / n, ay + (by - ay) * k / n))
        return self.smooth([(x + self.wobble(wobble), y + self.wobble(wobble)) for x, y in pts])


def shape(d, fill="none", stroke=INK, width=STROKE, opacity=None):
    extra = f' fill-opacity="{opacity}"' if opacity is not None else ""
    stroke_attr = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ""
    return (f'<path d="{d}" fill="{fill}"{extra}{stroke_attr} stroke-linejoin="round" '
            f'stroke-linecap="round"/>\n')


def svg_sprite(scene, name, width, height, body, pivot=(0.5, 0.5), pixels_per_unit=100):
    """Writes assets/Art/<scene>/<name>.svg and renders it to Sprites/<scene>/<name>.png with its settings."""
    source_dir = os.path.join(ART, scene)
    sprite_dir = os.path.join(SPRITES, scene)
    os.makedirs(source_dir, exist_ok=True)
    os.makedirs(sprite_dir, exist_ok=True)
    source = os.path.join(source_dir, name + ".svg")
    with open(source, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')
    png = os.path.join(sprite_dir, name + ".png")
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), source, "-o", png], check=True)
    write_settings(os.path.join(sprite_dir, name + ".sprite.json"), pivot, pixels_per_unit, "Linear")


def bedroom():
    """1680 x 720 (21:9 at 720p; the middle 1280 is the 16:9 view): wall, floor, window, the doorway, a rug."""
    pen = Pen(1)
    b = shape(f"M0,0 H1680 V720 H0 Z", fill=PAPER, stroke=None)
    for x in range(60, 1680, 96):
        b += shape(pen.line([(x, 0), (x, 486)], wobble=1.2), stroke=PAPER_SHADE, width=5)
    b += shape("M0,500 H1680 V720 H0 Z", fill=FLOOR, stroke=None)
    for y in (566, 640):
        b += shape(pen.line([(0, y), (1680, y + 4)], wobble=1.5), stroke=FLOOR_SHADE, width=2)
    b += shape(pen.rect(-4, 486, 1684, 500), fill=WOOD)
    # The doorway: the hallway's morning light shows once the door opens.
    b += shape(pen.rect(1168, 160, 1402, 604), fill=WOOD_DARK)
    b += shape(pen.rect(1182, 174, 1388, 600), fill="#F7E3B0")
    b += shape(pen.rect(1182, 520, 1388, 600), fill=FLOOR, stroke=None)
    b += shape(pen.line([(1182, 520), (1388, 520)]))
    # The window with the morning outside.
    b += shape(pen.rect(688, 108, 992, 412), fill=WOOD)
    b += shape(pen.rect(708, 128, 972, 392), fill=SKY)
    b += shape(pen.ellipse(904, 206, 40, 40, wobble=0.008), fill=SUN)
    for cx, cy, r in ((752, 318, 22), (780, 306, 28), (812, 320, 20)):
        b += shape(pen.ellipse(cx, cy, r, r * 0.8), fill=WHITE, stroke=None)
    b += shape(pen.rect(834, 128, 846, 392), fill=WOOD)
    b += shape(pen.rect(708, 254, 972, 266), fill=WOOD)
    b += shape(pen.rect(668, 408, 1012, 428), fill=WOOD)
    b += shape(pen.line([(646, 98), (1034, 98)], wobble=0.6), stroke=WOOD_DARK, width=7)
    b += shape(pen.ellipse(642, 98, 9, 9), fill=WOOD_DARK)
    b += shape(pen.ellipse(1038, 98, 9, 9), fill=WOOD_DARK)
    # A drawing of a rocket over the bed.
    b += shape(pen.rect(398, 166, 522, 286), fill=WHITE)
    b += shape(pen.line([(460, 186), (478, 222), (478, 256), (442, 256), (442, 222)], closed=True), fill=BLUE)
    b += shape(pen.line([(442, 236), (430, 262), (442, 256)], closed=True), fill=SCARF)
    b += shape(pen.line([(478, 236), (490, 262), (478, 256)], closed=True), fill=SCARF)
    b += shape(pen.ellipse(460, 228, 7, 7), fill=WHITE)
    b += shape(pen.line([(500, 190), (506, 202), (494, 202)], closed=True), fill=SUN, width=2)
    # The rug and the bed's cast shadow.
    b += shape(pen.ellipse(880, 648, 270, 44), fill=SAGE)
    b += shape(pen.ellipse(880, 648, 220, 30, wobble=0.03), stroke=WHITE, width=3)
    b += shape(pen.ellipse(450, 606, 196, 16), fill=FLOOR_SHADE, stroke=None)
    return b


def bed():
    """380 x 220, standing on its feet: a wooden bed with a pillow and a striped blanket."""
    pen = Pen(2)
    b = ""
    for x in (22, 340):
        b += shape(pen.rect(x, 176, x + 18, 214), fill=WOOD_DARK)
    b += shape(pen.rounded(8, 30, 62, 196, 18), fill=WOOD)
    b += shape(pen.rounded(322, 92, 372, 196, 14), fill=WOOD)
    b += shape(pen.rect(44, 118, 348, 182), fill=WHITE)
    b += shape(pen.ellipse(104, 108, 54, 22), fill=WHITE)
    top = [(128, 104), (180, 92), (250, 96), (330, 108), (352, 118)]
    blanket = pen.smooth(top + [(352, 190), (124, 190), (118, 130)])
    b += shape(blanket, fill=BLUE)
    for x in (170, 220, 270, 320):
        b += shape(pen.line([(x, 100), (x + 4, 186)], wobble=1.0), stroke="#6A8DB0", width=6)
    b += shape(blanket)
    return b


def child_head(pen, cx, cy, awake=True, look=3):
    """The round head: hair with a cowlick, big eyes (or closed ones), a blush."""
    b = shape(pen.ellipse(cx, cy, 31, 30), fill=SKIN)
    hair = pen.smooth([(cx - 31, cy + 2), (cx - 28, cy - 18), (cx - 10, cy - 32), (cx + 12, cy - 31),
                       (cx + 28, cy - 18), (cx + 31, cy - 2), (cx + 14, cy - 14), (cx - 8, cy - 16)])
    b += shape(hair, fill=HAIR)
    b += shape(pen.smooth([(cx + 2, cy - 30), (cx + 6, cy - 42), (cx + 14, cy - 40)], closed=False), width=3)
    if awake:
        for ex in (cx - 9 + look, cx + 9 + look):
            b += shape(pen.ellipse(ex, cy + 4, 5, 7, wobble=0.0), fill=INK, stroke=None)
            b += shape(pen.ellipse(ex + 1.5, cy + 1.5, 1.8, 1.8, wobble=0.0), fill=WHITE, stroke=None)
        b += shape(pen.smooth([(cx - 4 + look, cy + 16), (cx + look, cy + 19), (cx + 4 + look, cy + 16)], closed=False),
                   width=2.5)
    else:
        for ex in (cx - 10, cx + 8):
            b += shape(pen.smooth([(ex - 6, cy + 4), (ex, cy + 8), (ex + 6, cy + 4)], closed=False), width=3)
        b += shape(pen.smooth([(cx - 3, cy + 17), (cx + 1, cy + 19), (cx + 5, cy + 17)], closed=False), width=2.5)
    for bx in (cx - 18, cx + 18):
        b += shape(pen.ellipse(bx + (look if awake else 0), cy + 12, 6, 4, wobble=0.0), fill=SCARF, stroke=None,
                   opacity=0.35)
    return b


def child(step=None):
    """100 x 150, feet at the bottom, facing right: pyjamas, a red scarf whose tail trails behind. `step` is
    the walk frame (0 to 3) or None for standing."""
    pen = Pen(10 + (step if step is not None else 9))
    pyjamas = "#A9C3DC"
    swing = [0, 9, 0, -9][step] if step is not None else 0
    bob = 2 if step in (1, 3) else 0
    b = shape(pen.ellipse(50, 145, 30, 5, wobble=0.0), fill=FLOOR_SHADE, stroke=None, opacity=0.8)
    for side, sign in ((-1, 1), (1, -1)):
        x = 50 + side * 8 + sign * swing
        b += shape(pen.line([(50 + side * 8, 112 - bob), (x, 140)], wobble=0.3), stroke=INK, width=13)
        b += shape(pen.line([(50 + side * 8, 112 - bob), (x, 139)], wobble=0.3), stroke=pyjamas, width=8)
        b += shape(pen.ellipse(x + 3, 142, 8, 4, wobble=0.0), fill=INK, stroke=None)
    body = pen.rounded(30, 76 - bob, 70, 118 - bob, 12)
    b += shape(body, fill=pyjamas)
    for y in (92, 104):
        b += shape(pen.ellipse(55, y - bob, 2.5, 2.5, wobble=0.0), fill=INK, stroke=None)
    arm = 6 * (1 if step in (0, 1) else -1) if step is not None else 0
    b += shape(pen.line([(34, 84 - bob), (28 - arm, 108 - bob)], wobble=0.3), stroke=INK, width=12)
    b += shape(pen.line([(34, 84 - bob), (28 - arm, 107 - bob)], wobble=0.3), stroke=pyjamas, width=7)
    b += shape(pen.line([(66, 84 - bob), (72 + arm, 108 - bob)], wobble=0.3), stroke=INK, width=12)
    b += shape(pen.line([(66, 84 - bob), (72 + arm, 107 - bob)], wobble=0.3), stroke=pyjamas, width=7)
    b += child_head(pen, 50, 44 - bob)
    flutter = [0, 3, 0, -3][step] if step is not None else 0
    b += shape(pen.smooth([(36, 80 - bob), (24, 86 - bob + flutter), (12, 96 - bob + flutter), (18, 100 - bob),
                           (34, 88 - bob)]), fill=SCARF)
    b += shape(pen.rounded(30, 72 - bob, 70, 84 - bob, 5), fill=SCARF)
    return b


def sleeper():
    """120 x 90: the child's head asleep on the pillow, with a small z."""
    pen = Pen(20)
    b = child_head(pen, 52, 52, awake=False)
    b += shape(pen.line([(88, 12), (100, 12), (88, 26), (100, 26)], wobble=0.4), width=2.5)
    b += shape(pen.line([(104, 0 + 2), (112, 2), (104, 12), (112, 12)], wobble=0.3), width=2)
    return b


def curtain(mirror):
    """190 x 330 hanging from its rod: folds and a wavy hem; `mirror` for the right one."""
    pen = Pen(30 + mirror)
    def x(v):
        return 190 - v if mirror else v
    outline = [(x(4), 6), (x(186), 6), (x(186), 310), (x(150), 322), (x(110), 312), (x(70), 324), (x(30), 312),
               (x(4), 320)]
    b = shape(pen.line(outline, closed=True, wobble=1.0), fill=SAGE)
    for v in (40, 82, 124, 160):
        b += shape(pen.line([(x(v), 16), (x(v + 4), 306)], wobble=1.2), stroke="#84A073", width=5)
    for v in range(14, 186, 34):
        b += shape(pen.ellipse(x(v), 8, 7, 7, wobble=0.0), fill=WOOD_DARK, width=2)
    return b


def door():
    """210 x 430, hinged on its left edge: a wooden door with two panels and a brass knob."""
    pen = Pen(40)
    b = shape(pen.rect(2, 2, 208, 428), fill=WOOD)
    b += shape(pen.rect(30, 34, 180, 190), fill="#A06C40")
    b += shape(pen.rect(30, 226, 180, 396), fill="#A06C40")
    b += shape(pen.ellipse(186, 222, 10, 10), fill=SUN)
    return b


def sunbeam():
    """560 x 300: the light that falls from the window sill to the floor, flat; its strength is the renderer's
    alpha."""
    pen = Pen(50)
    return shape(pen.line([(140, 0), (420, 0), (560, 300), (0, 300)], closed=True, wobble=0.5), fill=SUN,
                 stroke=None)


def hint_ring():
    """120 x 120: a white ring, tinted and pulsed by the scene where a touch would help."""
    pen = Pen(60)
    return shape(pen.ellipse(60, 60, 52, 52, wobble=0.015), stroke="#FFFFFF", width=3.5)


def speech_box():
    """900 x 120: the paper box of the narration."""
    pen = Pen(70)
    return shape(pen.rounded(6, 6, 894, 114, 26), fill=WHITE)


def square():
    """8 x 8 white: a tinted rectangle of any size."""
    return '<rect x="0" y="0" width="8" height="8" fill="#FFFFFF"/>\n'


def menu_icon():
    """72 x 72: the pause-menu button, ink line icon in a round frame."""
    pen = Pen(80)
    b = shape(pen.ellipse(36, 36, 31, 31), fill=WHITE)
    for x in (28, 44):
        b += shape(pen.line([(x, 24), (x, 48)], wobble=0.3), width=6)
    return b


def skip_icon():
    """96 x 56: the skip mark of cut-scenes."""
    pen = Pen(90)
    b = shape(pen.rounded(4, 4, 92, 52, 16), fill=WHITE)
    for x in (28, 50):
        b += shape(pen.line([(x, 16), (x + 18, 28), (x, 40)], closed=True, wobble=0.3), fill=INK, width=2)
    return b


def panel():
    """160 x 160, sliced with a border of 32: the frame of panels and buttons."""
    pen = Pen(100)
    return shape(pen.rounded(5, 5, 155, 155, 30, wobble=0.4), fill=WHITE)


def intro_art():
    svg_sprite("Intro", "Bedroom", 1680, 720, bedroom())
    svg_sprite("Intro", "Bed", 380, 220, bed(), pivot=(0.5, 0))
    svg_sprite("Intro", "ChildAsleep", 120, 90, sleeper())
    svg_sprite("Intro", "Child", 100, 150, child(), pivot=(0.5, 0.02))
    for step in range(4):
        svg_sprite("Intro", f"ChildWalk_{step}", 100, 150, child(step), pivot=(0.5, 0.02))
    svg_sprite("Intro", "CurtainLeft", 190, 330, curtain(False), pivot=(0, 1))
    svg_sprite("Intro", "CurtainRight", 190, 330, curtain(True), pivot=(1, 1))
    svg_sprite("Intro", "Door", 210, 430, door(), pivot=(0, 0))
    svg_sprite("Intro", "Sunbeam", 560, 300, sunbeam(), pivot=(0.5, 1))
    svg_sprite("Intro", "HintRing", 120, 120, hint_ring())
    svg_sprite("Intro", "SpeechBox", 900, 120, speech_box())
    svg_sprite("UI", "Square", 8, 8, square())
    svg_sprite("UI", "MenuIcon", 72, 72, menu_icon())
    svg_sprite("UI", "SkipIcon", 96, 56, skip_icon())
    svg_sprite("UI", "Panel", 160, 160, panel())


def main():
    os.makedirs(SPRITES, exist_ok=True)
    os.makedirs(SOUNDS, exist_ok=True)
    sprite("Arrow", arrow())
    sprite("Flag", flag(), pivot=(0.5, 0))
    sprite("Disc", disc())
    sprite("Crate", crate())
    beep(os.path.join(SOUNDS, "Beep.wav"))
    intro_art()


if __name__ == "__main__":
    main()
