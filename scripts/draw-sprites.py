#!/usr/bin/env python3
"""Draws the sprites under assets/Resources/Sprites and the test sound under tests/fixtures.

The pictures are drawn by code, so they can be made again exactly; each comes with its import settings
(".sprite.json"). The first few are pixel art for the engine's tests; the path demo's pictures (the child,
the toy mouse, the toy box, the cheer star, a shadow) follow the game's look: flat fills from the palette
below inside one ink outline, painted at four times their size and scaled down for smooth edges. The rooms
of the levels are drawn by code as SVG sources (assets/Art/<scene>/*.svg: the same palette and ink, the lines
with a slight hand-made wobble) and rendered to PNG with rsvg-convert (Debian's librsvg2-bin).
Run from anywhere: scripts/draw-sprites.py
"""
import json
import math
import os
import random
import struct
import wave
import zlib

from svgrender import render_svg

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


def sprite(name, pixels, pivot=(0.5, 0.5), pixels_per_unit=100, filter="Point"):
    write_png(os.path.join(SPRITES, name + ".png"), pixels)
    write_settings(os.path.join(SPRITES, name + ".sprite.json"), pivot, pixels_per_unit, filter)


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


# ---- the game's look: flat fills inside an ink outline

INK = (59, 47, 42, 255)
SKIN = (242, 201, 160, 255)
CHEEK = (236, 150, 130, 255)
HAIR = (107, 74, 46, 255)
SHIRT = (92, 143, 191, 255)
SCARF = (224, 100, 60, 255)
SCARF_DARK = (184, 72, 44, 255)
TROUSERS = (74, 74, 106, 255)
WHITE = (255, 250, 240, 255)
WOOD = (201, 146, 88, 255)
WOOD_DARK = (158, 104, 56, 255)
STAR = (242, 193, 78, 255)
GREY = (160, 160, 168, 255)
PINK = (236, 160, 170, 255)
SUPER = 4  # painted at four times the size, then averaged down


class Painter:
    """A canvas painted at SUPER times its size with hard-edged shapes, the later over the earlier."""

    def __init__(self, width, height):
        self.w, self.h = width * SUPER, height * SUPER
        self.px = [[CLEAR] * self.w for _ in range(self.h)]

    def shape(self, inside, box, color, outline=0):
        """inside(x, y, grow) tells whether a point (in picture pixels) lies in the shape grown by `grow`;
        with an outline the shape is first painted in ink grown by that many pixels."""
        x0, y0, x1, y1 = box
        for grow, c in ((outline, INK), (0, color)) if outline else ((0, color),):
            for sy in range(max(0, int((y0 - grow - 1) * SUPER)), min(self.h, int((y1 + grow + 1) * SUPER))):
                y = (sy + 0.5) / SUPER
                row = self.px[sy]
                for sx in range(max(0, int((x0 - grow - 1) * SUPER)), min(self.w, int((x1 + grow + 1) * SUPER))):
                    if inside((sx + 0.5) / SUPER, y, grow):
                        row[sx] = c

    def ellipse(self, cx, cy, rx, ry, color, outline=0):
        def inside(x, y, g):
            return ((x - cx) / (rx + g)) ** 2 + ((y - cy) / (ry + g)) ** 2 <= 1
        self.shape(inside, (cx - rx, cy - ry, cx + rx, cy + ry), color, outline)

    def rounded(self, x0, y0, x1, y1, r, color, outline=0):
        def inside(x, y, g):
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            return dx * dx + dy * dy <= (r + g) ** 2
        self.shape(inside, (x0, y0, x1, y1), color, outline)

    def polygon(self, points, color, outline=0):
        def inside(x, y, g):
            odd = False
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    odd = not odd
            if odd:
                return True
            if g <= 0:
                return False
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if segment_distance(x, y, ax, ay, bx, by) <= g:
                    return True
            return False
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), color, outline)

    def line(self, ax, ay, bx, by, width, color):
        def inside(x, y, g):
            return segment_distance(x, y, ax, ay, bx, by) <= width / 2 + g
        self.shape(inside, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width),
                   color)

    def pixels(self):
        """The picture at its own size: each pixel the average of its SUPER x SUPER samples."""
        out = []
        n = SUPER * SUPER
        for y in range(self.h // SUPER):
            row = []
            for x in range(self.w // SUPER):
                r = g = b = a = 0
                for sy in range(y * SUPER, (y + 1) * SUPER):
                    for c in self.px[sy][x * SUPER:(x + 1) * SUPER]:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
                row.append((r // a, g // a, b // a, a // n) if a else CLEAR)
            out.append(row)
        return out


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / length))
    px, py = ax + dx * t - x, ay + dy * t - y
    return math.hypot(px, py)


def child():
    """80 x 124, seen from the front, feet at the bottom: round head, big eyes, a scarf whose end hangs to
    one side, about 1.2 units tall at 100 pixels a unit."""
    p = Painter(80, 124)
    o = 2.2  # the ink line, about 3 px at 720p once the child stands at its usual size
    p.rounded(27, 98, 38, 120, 4, TROUSERS, o)                     # legs
    p.rounded(42, 98, 53, 120, 4, TROUSERS, o)
    p.ellipse(31, 119, 8, 4, INK)                                  # shoes
    p.ellipse(49, 119, 8, 4, INK)
    p.rounded(12, 66, 22, 92, 5, SHIRT, o)                         # arms
    p.rounded(58, 66, 68, 92, 5, SHIRT, o)
    p.ellipse(17, 93, 5, 5, SKIN, o)                               # hands
    p.ellipse(63, 93, 5, 5, SKIN, o)
    p.rounded(20, 62, 60, 104, 12, SHIRT, o)                       # body
    p.polygon([(46, 64), (56, 64), (60, 92), (50, 88)], SCARF, o)  # the scarf's end
    p.rounded(22, 58, 58, 70, 6, SCARF, o)                         # the scarf round the neck
    p.line(50, 72, 57, 86, 1.6, SCARF_DARK)
    p.ellipse(40, 36, 27, 26, SKIN, o)                             # head
    p.polygon([(14, 34), (18, 16), (30, 8), (44, 7), (58, 12), (66, 26), (66, 34), (56, 24), (44, 28),
               (34, 22), (24, 30)], HAIR)                          # hair
    for ex in (30, 50):                                            # eyes
        p.ellipse(ex, 40, 7, 8, WHITE, 1.6)
        p.ellipse(ex + 1, 41, 4, 5, INK)
        p.ellipse(ex + 2.4, 38.6, 1.4, 1.4, WHITE)
    p.ellipse(21, 50, 4, 2.6, CHEEK)
    p.ellipse(59, 50, 4, 2.6, CHEEK)
    p.line(36, 53, 40, 55.5, 1.8, INK)                             # a small smile
    p.line(40, 55.5, 44, 53, 1.8, INK)
    return p.pixels()


def toy_mouse():
    """48 x 30, a wind-up toy mouse facing right, its wheels at the bottom."""
    p = Painter(48, 30)
    o = 1.6
    p.line(6, 18, 1, 12, 1.8, INK)                                 # tail
    p.ellipse(10, 23, 3.5, 3.5, INK)                               # wheels
    p.ellipse(32, 23, 3.5, 3.5, INK)
    p.polygon([(4, 22), (10, 10), (22, 5), (34, 8), (46, 18), (40, 22)], GREY, o)  # body
    p.ellipse(28, 7, 5, 5, PINK, o)                                # ear
    p.ellipse(39, 13, 2, 2, INK)                                   # eye
    p.ellipse(46, 18, 2, 2, INK)                                   # nose
    p.line(16, 2, 16, 8, 1.8, INK)                                 # the winding key
    p.rounded(11, 0.5, 21, 4, 1.5, STAR, 1.2)
    return p.pixels()


def toy_box():
    """96 x 84, a wooden toy box with a lid and a painted star; its base is its bottom edge."""
    p = Painter(96, 84)
    o = 2.2
    p.rounded(6, 22, 90, 80, 5, WOOD, o)
    p.rounded(2, 12, 94, 26, 4, WOOD_DARK, o)
    for x in (30, 66):
        p.line(x, 30, x, 76, 1.6, WOOD_DARK)
    p.polygon(star_points(48, 52, 14, 6), STAR, 1.8)
    return p.pixels()


def star_points(cx, cy, outer, inner):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(i * math.pi / 5),
             cy - (outer if i % 2 == 0 else inner) * math.cos(i * math.pi / 5)) for i in range(10)]


def cheer_star():
    """40 x 40, the yellow star that pops up when the child gets where it was going."""
    p = Painter(40, 40)
    p.polygon(star_points(20, 21, 17, 7.5), STAR, 2)
    return p.pixels()


def ball():
    """36 x 36, a red rubber ball with a white band, resting on its bottom."""
    p = Painter(36, 36)
    p.ellipse(18, 18, 15.5, 15.5, SCARF, 2)
    p.polygon([(4, 14), (32, 10), (33, 17), (4, 21)], WHITE)
    p.ellipse(12, 10, 3, 2, (255, 220, 200, 255))
    return p.pixels()


def shadow():
    """80 x 24, the soft dark patch under a character's feet."""
    p = Painter(80, 24)
    p.ellipse(40, 12, 36, 9, (59, 47, 42, 70))
    return p.pixels()


# The scenes' art: SVG drawn by code, rendered with rsvg-convert.

# The colours the painted sprites above share, and those of rooms.
PAPER = (244, 234, 210, 255)
PAPER_SHADE = (230, 213, 179, 255)
FLOOR = (217, 191, 149, 255)
FLOOR_SHADE = (196, 165, 122, 255)
SKY = (207, 229, 236, 255)
BLUE = (127, 163, 198, 255)
BLUE_DARK = (106, 141, 176, 255)
PYJAMAS = (169, 195, 220, 255)
SAGE = (156, 181, 138, 255)
SAGE_DARK = (132, 160, 115, 255)
DOORWAY = (247, 227, 176, 255)
PANEL_WOOD = (180, 126, 72, 255)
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


def hx(color):
    """An SVG colour: a text as it is, a palette colour (r, g, b, a) as "#RRGGBB"."""
    return color if isinstance(color, str) else "#%02X%02X%02X" % color[:3]


def shape(d, fill="none", stroke=INK, width=STROKE, opacity=None):
    extra = f' fill-opacity="{opacity}"' if opacity is not None else ""
    fill = hx(fill)
    stroke_attr = f' stroke="{hx(stroke)}" stroke-width="{width}"' if stroke else ""
    return (f'<path d="{d}" fill="{fill}"{extra}{stroke_attr} stroke-linejoin="round" '
            f'stroke-linecap="round"/>\n')


def svg_sprite(scene, name, width, height, body, pivot=(0.5, 0.5), pixels_per_unit=100, sprite_dir=None):
    """Writes assets/Art/<scene>/<name>.svg and renders it to Sprites/<scene>/<name>.png (or into `sprite_dir`)
    with its settings."""
    sprite_dir = sprite_dir or os.path.join(SPRITES, scene)
    render_svg(os.path.join(ART, scene, name + ".svg"), os.path.join(sprite_dir, name + ".png"), width, height, body)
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
    b += shape(pen.rect(1182, 174, 1388, 600), fill=DOORWAY)
    b += shape(pen.rect(1182, 520, 1388, 600), fill=FLOOR, stroke=None)
    b += shape(pen.line([(1182, 520), (1388, 520)]))
    # The window with the morning outside.
    b += shape(pen.rect(688, 108, 992, 412), fill=WOOD)
    b += shape(pen.rect(708, 128, 972, 392), fill=SKY)
    b += shape(pen.ellipse(904, 206, 40, 40, wobble=0.008), fill=STAR)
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
    b += shape(pen.line([(500, 190), (506, 202), (494, 202)], closed=True), fill=STAR, width=2)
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
        b += shape(pen.line([(x, 100), (x + 4, 186)], wobble=1.0), stroke=BLUE_DARK, width=6)
    b += shape(blanket)
    return b


def intro_head(pen, cx, cy, awake=True, look=3, frown=False):
    """The round head: hair, big eyes (or closed ones), a blush; `frown` turns the smile over."""
    b = shape(pen.ellipse(cx, cy, 31, 30), fill=SKIN)
    hair = pen.smooth([(cx - 31, cy + 2), (cx - 28, cy - 18), (cx - 10, cy - 32), (cx + 12, cy - 31),
                       (cx + 28, cy - 18), (cx + 31, cy - 2), (cx + 14, cy - 14), (cx - 8, cy - 16)])
    b += shape(hair, fill=HAIR)
    if awake:
        for ex in (cx - 10 + look, cx + 10 + look):
            b += shape(pen.ellipse(ex, cy + 3, 6.5, 7.5, wobble=0.0), fill=WHITE, width=2)
            b += shape(pen.ellipse(ex + 1.5, cy + 4, 3.8, 4.6, wobble=0.0), fill=INK, stroke=None)
            b += shape(pen.ellipse(ex + 2.8, cy + 1.8, 1.4, 1.4, wobble=0.0), fill=WHITE, stroke=None)
        ends, middle = (18, 15) if frown else (16, 19)
        b += shape(pen.smooth([(cx - 4 + look, cy + ends), (cx + look, cy + middle), (cx + 4 + look, cy + ends)],
                              closed=False), width=2.5)
    else:
        for ex in (cx - 10, cx + 8):
            b += shape(pen.smooth([(ex - 6, cy + 4), (ex, cy + 8), (ex + 6, cy + 4)], closed=False), width=3)
        b += shape(pen.smooth([(cx - 3, cy + 17), (cx + 1, cy + 19), (cx + 5, cy + 17)], closed=False), width=2.5)
    for bx in (cx - 18, cx + 18):
        b += shape(pen.ellipse(bx + (look if awake else 0), cy + 12, 6, 4, wobble=0.0), fill=SCARF, stroke=None,
                   opacity=0.35)
    return b


def intro_child(step=None, breath=0, shake=None):
    """100 x 150, feet at the bottom, facing right: pyjamas, a red scarf whose tail trails behind. `step` is
    the walk frame (0 to 7, a stride a frame apart: legs and arms swing, the body bobs, the scarf flutters) or
    None for standing; `breath` (0 to 3) lifts the standing chest and shoulders by up to a pixel and a half and
    shuts the eyes on the last frame (a blink); `shake` (0 to 3) turns the head left and right with a frown, the
    "not allowed" head shake. The standing frame (all three absent) is the child of the cut-scenes."""
    if step is not None:
        pen = Pen(30 + step)
        phase = 2 * math.pi * step / 8
        swing = 9 * math.sin(phase)
        bob = 2 * abs(math.sin(phase))
        arm = 6 * math.sin(phase)
        flutter = 3 * math.sin(phase + math.pi / 2)
    else:
        pen = Pen(10 + 9 if not breath and shake is None else 40 + 4 * (shake or 0) + breath)
        swing = arm = flutter = 0
        bob = [0, 1, 1.5, 1][breath] if shake is None else 0
    pyjamas = PYJAMAS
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
    b += shape(pen.line([(34, 84 - bob), (28 - arm, 108 - bob)], wobble=0.3), stroke=INK, width=12)
    b += shape(pen.line([(34, 84 - bob), (28 - arm, 107 - bob)], wobble=0.3), stroke=pyjamas, width=7)
    b += shape(pen.line([(66, 84 - bob), (72 + arm, 108 - bob)], wobble=0.3), stroke=INK, width=12)
    b += shape(pen.line([(66, 84 - bob), (72 + arm, 107 - bob)], wobble=0.3), stroke=pyjamas, width=7)
    if shake is None:
        b += intro_head(pen, 50, 44 - bob, awake=breath != 3)
    else:
        turn = [-1, 0, 1, 0][shake]
        head = intro_head(pen, 50 + 3 * turn, 44, look=3 + 3 * turn, frown=True)
        b += f'<g transform="rotate({6 * turn} 50 70)">\n{head}</g>\n'
    b += shape(pen.smooth([(36, 80 - bob), (24, 86 - bob + flutter), (12, 96 - bob + flutter), (18, 100 - bob),
                           (34, 88 - bob)]), fill=SCARF)
    b += shape(pen.rounded(30, 72 - bob, 70, 84 - bob, 5), fill=SCARF)
    return b


def sleeper():
    """120 x 90: the child's head asleep on the pillow, with a small z."""
    pen = Pen(20)
    b = intro_head(pen, 52, 52, awake=False)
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
        b += shape(pen.line([(x(v), 16), (x(v + 4), 306)], wobble=1.2), stroke=SAGE_DARK, width=5)
    for v in range(14, 186, 34):
        b += shape(pen.ellipse(x(v), 8, 7, 7, wobble=0.0), fill=WOOD_DARK, width=2)
    return b


def door():
    """210 x 430, hinged on its left edge: a wooden door with two panels and a brass knob."""
    pen = Pen(40)
    b = shape(pen.rect(2, 2, 208, 428), fill=WOOD)
    b += shape(pen.rect(30, 34, 180, 190), fill=PANEL_WOOD)
    b += shape(pen.rect(30, 226, 180, 396), fill=PANEL_WOOD)
    b += shape(pen.ellipse(186, 222, 10, 10), fill=STAR)
    return b


def sunbeam():
    """560 x 300: the light that falls from the window sill to the floor, flat; its strength is the renderer's
    alpha."""
    pen = Pen(50)
    return shape(pen.line([(140, 0), (420, 0), (560, 300), (0, 300)], closed=True, wobble=0.5), fill=STAR,
                 stroke=None)


def hint_ring():
    """120 x 120: a white ring, tinted and pulsed by the scene where a touch would help."""
    pen = Pen(60)
    return shape(pen.ellipse(60, 60, 52, 52, wobble=0.015), stroke=(255, 255, 255, 255), width=3.5)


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


def cushion():
    """110 x 56, resting on its bottom: a white floor cushion with a seam and a button, tinted by its renderer."""
    pen = Pen(110)
    b = shape(pen.ellipse(55, 32, 50, 21), fill=WHITE)
    b += shape(pen.smooth([(14, 30), (55, 36), (96, 30)], closed=False), width=2)
    b += shape(pen.ellipse(55, 30, 4, 3, wobble=0.0), fill=INK, stroke=None)
    return b


def alarm_clock():
    """96 x 104, standing on its feet: a round alarm clock with two bells, a hammer and two hands."""
    pen = Pen(120)
    b = ""
    for x0, x1 in ((28, 18), (68, 78)):
        b += shape(pen.line([(x0, 90), (x1, 100)], wobble=0.3), width=5)
    b += shape(pen.line([(48, 14), (48, 6)], wobble=0.2), width=4)
    for cx in (22, 74):
        b += shape(pen.ellipse(cx, 20, 15, 11), fill=SCARF)
    b += shape(pen.ellipse(48, 58, 38, 36), fill=SCARF)
    b += shape(pen.ellipse(48, 58, 28, 26, wobble=0.01), fill=WHITE, width=2.5)
    for a in range(0, 360, 90):
        x, y = 48 + 22 * math.cos(math.radians(a)), 58 + 20 * math.sin(math.radians(a))
        b += shape(pen.ellipse(x, y, 2, 2, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.line([(48, 58), (48, 40)], wobble=0.2), width=3)
    b += shape(pen.line([(48, 58), (61, 64)], wobble=0.2), width=3)
    return b


def intro_art():
    svg_sprite("Intro", "Bedroom", 1680, 720, bedroom())
    svg_sprite("Intro", "Bed", 380, 220, bed(), pivot=(0.5, 0))
    svg_sprite("Intro", "ChildAsleep", 120, 90, sleeper())
    svg_sprite("Intro", "Child", 100, 150, intro_child(), pivot=(0.5, 0.02))
    for step in range(8):
        svg_sprite("Intro", f"ChildWalk_{step}", 100, 150, intro_child(step), pivot=(0.5, 0.02))
    for frame in range(4):
        svg_sprite("Intro", f"ChildIdle_{frame}", 100, 150, intro_child(breath=frame), pivot=(0.5, 0.02))
        svg_sprite("Intro", f"ChildShake_{frame}", 100, 150, intro_child(shake=frame), pivot=(0.5, 0.02))
    svg_sprite("Intro", "CurtainLeft", 190, 330, curtain(False), pivot=(0, 1))
    svg_sprite("Intro", "CurtainRight", 190, 330, curtain(True), pivot=(1, 1))
    svg_sprite("Intro", "Door", 210, 430, door(), pivot=(0, 0))
    svg_sprite("Intro", "Sunbeam", 560, 300, sunbeam(), pivot=(0.5, 1))
    svg_sprite("Intro", "HintRing", 120, 120, hint_ring())
    svg_sprite("Intro", "Cushion", 110, 56, cushion(), pivot=(0.5, 0.05))
    svg_sprite("Intro", "AlarmClock", 96, 104, alarm_clock(), pivot=(0.5, 0.02))
    svg_sprite("Intro", "SpeechBox", 900, 120, speech_box())
    svg_sprite("UI", "Square", 8, 8, square())
    svg_sprite("UI", "MenuIcon", 72, 72, menu_icon())
    svg_sprite("UI", "SkipIcon", 96, 56, skip_icon())
    svg_sprite("UI", "Panel", 160, 160, panel())


# The hallway of the first level's second scene: the garden door is locked, its key lies on the mat. Items are
# looked up by their bare name, so their sprites sit at the top of the resources ("KEY": the key's task path too).
RESOURCES = os.path.dirname(SPRITES)


def hallway():
    """1680 x 720 (21:9 at 720p): a striped wall, a coat hook with a scarf, a round window, the floor and a mat."""
    pen = Pen(301)
    b = shape("M0,0 H1680 V720 H0 Z", fill=PAPER, stroke=None)
    for x in range(40, 1680, 120):
        b += shape(pen.rect(x, 0, x + 44, 486, wobble=1.0), fill=PAPER_SHADE, stroke=None)
    b += shape("M0,500 H1680 V720 H0 Z", fill=FLOOR, stroke=None)
    for y in (570, 646):
        b += shape(pen.line([(0, y), (1680, y - 3)], wobble=1.5), stroke=FLOOR_SHADE, width=2)
    b += shape(pen.rect(-4, 486, 1684, 500), fill=WOOD)
    # The round window with the morning sky.
    b += shape(pen.ellipse(520, 220, 92, 92, wobble=0.01), fill=WOOD)
    b += shape(pen.ellipse(520, 220, 72, 72, wobble=0.01), fill=SKY)
    b += shape(pen.line([(448, 220), (592, 220)], wobble=0.4), width=6, stroke=WOOD)
    b += shape(pen.line([(520, 148), (520, 292)], wobble=0.4), width=6, stroke=WOOD)
    # The coat hook with the child's scarf.
    b += shape(pen.rect(150, 196, 330, 214), fill=WOOD_DARK)
    for x in (190, 290):
        b += shape(pen.ellipse(x, 226, 8, 8), fill=WOOD_DARK)
    b += shape(pen.smooth([(282, 230), (300, 236), (304, 330), (286, 350), (276, 334), (280, 250)]), fill=SCARF)
    # The mat where the key lies, and the door's cast shadow on the floor.
    b += shape(pen.rounded(700, 590, 1040, 656, 22), fill=SAGE)
    b += shape(pen.rounded(724, 604, 1016, 642, 14, wobble=0.4), stroke=SAGE_DARK, width=3)
    b += shape(pen.ellipse(1330, 606, 150, 12), fill=FLOOR_SHADE, stroke=None)
    return b


def garden_door(open_):
    """210 x 430, standing on its sill: the garden door, shut with its keyhole, or open on the garden."""
    pen = Pen(302 if open_ else 303)
    b = shape(pen.rect(2, 2, 208, 428), fill=WOOD_DARK)
    if open_:
        b += shape(pen.rect(16, 16, 194, 424), fill=SKY)
        b += shape(pen.smooth([(16, 300), (70, 276), (130, 290), (194, 270), (194, 424), (16, 424)]), fill=SAGE)
        b += shape(pen.ellipse(150, 80, 26, 26, wobble=0.01), fill=STAR)
        b += shape(pen.line([(16, 16), (60, 40), (60, 410), (16, 424)], closed=True), fill=BLUE_DARK)
    else:
        b += shape(pen.rect(16, 16, 194, 424), fill=BLUE)
        for y0, y1 in ((40, 200), (236, 400)):
            b += shape(pen.rect(40, y0, 170, y1), stroke=BLUE_DARK, width=4)
        b += shape(pen.ellipse(166, 222, 11, 11), fill=STAR)
        b += shape(pen.line([(166, 242), (160, 262), (172, 262)], closed=True), fill=INK, stroke=None)
    return b


def key():
    """120 x 60, lying flat: a brass key with a round bow."""
    pen = Pen(304)
    b = shape(pen.ellipse(28, 30, 22, 22, wobble=0.01), fill=STAR)
    b += shape(pen.ellipse(28, 30, 9, 9, wobble=0.0), fill=PAPER)
    b += shape(pen.rect(48, 25, 112, 35, wobble=0.3), fill=STAR)
    b += shape(pen.line([(92, 35), (92, 48), (100, 48), (100, 35)], wobble=0.2), fill=STAR)
    b += shape(pen.line([(106, 35), (106, 44), (112, 44), (112, 35)], wobble=0.2), fill=STAR)
    return b


def thought_bubble():
    """150 x 130, its tail of two small puffs at the lower left: the cloud over the child with what it has in mind."""
    pen = Pen(305)
    b = shape(pen.smooth([(22, 56), (30, 24), (62, 10), (96, 14), (126, 30), (140, 58), (128, 86), (96, 100),
                          (60, 100), (30, 90)]), fill=WHITE)
    b += shape(pen.ellipse(26, 108, 10, 8, wobble=0.02), fill=WHITE)
    b += shape(pen.ellipse(12, 124, 6, 5, wobble=0.0), fill=WHITE)
    return b


def puzzle_art():
    svg_sprite("Intro", "ThoughtBubble", 150, 130, thought_bubble(), pivot=(0.1, 0.02))
    svg_sprite("Intro", "Hallway", 1680, 720, hallway())
    svg_sprite("Intro", "GardenDoor", 210, 430, garden_door(False), pivot=(0.5, 0))
    svg_sprite("Intro", "GardenDoorOpen", 210, 430, garden_door(True), pivot=(0.5, 0))
    svg_sprite("Items", "KEY", 120, 60, key(), sprite_dir=RESOURCES)


# The bedroom's dialogue: the sparrow that talks with the child at the window, the mark over whoever speaks and
# the paper bubble the lines are written in.
def sparrow():
    """96 x 84, perched on its feet, facing left: a round brown sparrow with a pale belly and a short beak."""
    pen = Pen(130)
    b = shape(pen.ellipse(48, 80, 26, 4, wobble=0.0), fill=FLOOR_SHADE, stroke=None, opacity=0.7)
    for x in (42, 56):
        b += shape(pen.line([(x, 66), (x - 2, 78), (x - 8, 80)], wobble=0.2), width=2.5)
    b += shape(pen.smooth([(70, 40), (94, 30), (90, 44), (74, 54)]), fill=WOOD_DARK)
    b += shape(pen.ellipse(50, 50, 28, 22), fill=WOOD)
    b += shape(pen.ellipse(44, 56, 17, 12, wobble=0.03), fill=WHITE, stroke=None)
    b += shape(pen.smooth([(52, 40), (72, 44), (66, 58), (50, 54)]), fill=WOOD_DARK, width=2.5)
    b += shape(pen.ellipse(30, 28, 17, 16), fill=WOOD)
    b += shape(pen.line([(14, 26), (2, 30), (14, 33)], closed=True, wobble=0.2), fill=STAR, width=2)
    b += shape(pen.ellipse(25, 24, 4.5, 5, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.ellipse(24, 22.5, 1.4, 1.4, wobble=0.0), fill=WHITE, stroke=None)
    b += shape(pen.ellipse(33, 33, 4, 2.6, wobble=0.0), fill=CHEEK, stroke=None, opacity=0.6)
    return b


def talk_mark():
    """64 x 48: three dots in a small paper cloud, shown over the one whose turn it is to speak."""
    pen = Pen(140)
    b = shape(pen.smooth([(8, 20), (16, 6), (34, 4), (50, 8), (58, 22), (50, 34), (30, 36), (22, 46), (20, 36),
                          (10, 32)]), fill=WHITE)
    for x in (20, 33, 46):
        b += shape(pen.ellipse(x, 21, 3.5, 3.5, wobble=0.0), fill=INK, stroke=None)
    return b


def speech_bubble():
    """200 x 200, sliced with a border of 60: the paper bubble of dialogue lines, a soft shadow below it."""
    pen = Pen(150)
    b = shape(pen.rounded(10, 14, 194, 196, 46, wobble=0.3), fill=PAPER_SHADE, stroke=None)
    b += shape(pen.rounded(6, 6, 190, 188, 46, wobble=0.4), fill=WHITE)
    return b


def dialogue_art():
    svg_sprite("Intro", "Sparrow", 96, 84, sparrow(), pivot=(0.5, 0.02))
    svg_sprite("Intro", "TalkMark", 64, 48, talk_mark(), pivot=(0.5, 0))
    svg_sprite("UI", "SpeechBubble", 200, 200, speech_bubble())


# The screens between and around levels: round ink icons in the frame of the menu button, the score bar's parts
# and one picture per chapter.
NIGHT = (58, 66, 112, 255)


def round_icon(seed, body):
    """96 x 96: an ink line icon in a round paper frame (a 48 dp touch target at 2x)."""
    pen = Pen(seed)
    return shape(pen.ellipse(48, 48, 42, 42), fill=WHITE) + body(pen)


def home_icon(pen):
    b = shape(pen.line([(26, 50), (48, 28), (70, 50)], wobble=0.3), width=6)
    return b + shape(pen.line([(33, 46), (33, 70), (63, 70), (63, 46)], wobble=0.3), width=6)


def replay_icon(pen):
    pts = [(48 + 20 * math.cos(math.radians(a)), 50 + 20 * math.sin(math.radians(a))) for a in range(-60, 211, 30)]
    b = shape(pen.smooth(pts, closed=False), width=6)
    return b + shape(pen.line([(20, 34), (31, 42), (37, 30)], wobble=0.2), width=6)


def arrow_icon(mirror):
    def body(pen):
        f = (lambda x: 96 - x) if mirror else (lambda x: x)
        b = shape(pen.line([(f(26), 48), (f(68), 48)], wobble=0.3), width=6)
        return b + shape(pen.line([(f(52), 32), (f(70), 48), (f(52), 64)], wobble=0.3), width=6)
    return body


def share_icon(pen):
    b = shape(pen.line([(36, 42), (60, 30)], wobble=0.2), width=4)
    b += shape(pen.line([(36, 54), (60, 66)], wobble=0.2), width=4)
    for cx, cy in ((32, 48), (64, 28), (64, 68)):
        b += shape(pen.ellipse(cx, cy, 8, 8), fill=INK, stroke=None)
    return b


def leaderboard_icon(pen):
    b = ""
    for x0, top in ((24, 50), (40, 32), (56, 42)):
        b += shape(pen.rect(x0, top, x0 + 16, 70, wobble=0.3), fill=STAR if top == 32 else WHITE, width=4)
    return b


def hint_icon(pen):
    b = shape(pen.ellipse(48, 40, 16, 17), fill=STAR, width=4)
    b += shape(pen.line([(40, 58), (56, 58)], wobble=0.2), width=5)
    return b + shape(pen.line([(42, 67), (54, 67)], wobble=0.2), width=5)


def play_icon(pen):
    return shape(pen.line([(38, 28), (68, 48), (38, 68)], closed=True, wobble=0.3), fill=INK, width=4)


def lock_icon():
    """120 x 140: the lock shown over a locked chapter."""
    pen = Pen(130)
    b = shape(pen.smooth([(32, 66), (32, 30), (60, 12), (88, 30), (88, 66)], closed=False), width=10)
    b += shape(pen.rounded(14, 60, 106, 132, 16), fill=STAR)
    return b + shape(pen.ellipse(60, 92, 9, 10), fill=INK, stroke=None)


def score_star():
    """64 x 64: a mark of the score meter."""
    pen = Pen(131)
    return shape(pen.smooth(star_points(32, 34, 28, 13)), fill=STAR)


def bar_fill():
    """40 x 40, sliced with a border of 12: the filled part of the score bar."""
    pen = Pen(132)
    return shape(pen.rounded(2, 2, 38, 38, 12, wobble=0.2), fill=SAGE, stroke=None)


def bar_frame():
    """80 x 48, sliced with a border of 22: the ink frame over the score bar, open in the middle."""
    pen = Pen(133)
    return shape(pen.rounded(3, 3, 77, 45, 20, wobble=0.3), fill="none", width=4)


def chapter_demo():
    """560 x 240: the house and garden by day, the chapter of the day's errands."""
    pen = Pen(140)
    b = shape(pen.rect(0, 0, 560, 170, wobble=0), fill=SKY, stroke=None)
    b += shape(pen.rect(0, 170, 560, 240, wobble=0.5), fill=SAGE, stroke=None)
    b += shape(pen.ellipse(470, 56, 30, 30), fill=STAR)
    b += shape(pen.rect(150, 96, 330, 190), fill=WHITE)
    b += shape(pen.line([(136, 100), (240, 36), (344, 100)], closed=True), fill=SCARF)
    b += shape(pen.rect(222, 130, 258, 190), fill=WOOD)
    for x in (170, 280):
        b += shape(pen.rect(x, 116, x + 32, 146), fill=BLUE)
    for x in (60, 420, 505):
        b += shape(pen.line([(x, 200), (x, 168)], wobble=0.3), width=3)
        b += shape(pen.ellipse(x, 160, 12, 12), fill=PINK)
    return b + shape(pen.rect(2, 2, 558, 238, wobble=0.4), fill="none")


def chapter_spacecraft():
    """560 x 240: the cardboard spacecraft among friendly stars, the chapter of the dream."""
    pen = Pen(150)
    b = shape(pen.rect(0, 0, 560, 240, wobble=0), fill=NIGHT, stroke=None)
    b += shape(pen.ellipse(450, 70, 44, 44), fill=WHITE)
    for x, y in ((60, 40), (140, 90), (250, 30), (330, 110), (520, 180), (90, 190)):
        b += shape(pen.smooth(star_points(x, y, 10, 4)), fill=STAR, width=2)
    b += shape(pen.line([(200, 200), (240, 80), (280, 200)], closed=True), fill=WOOD)
    b += shape(pen.ellipse(240, 150, 14, 14), fill=BLUE)
    for x0, x1 in ((200, 180), (280, 300)):
        b += shape(pen.line([(x0, 200), (x1, 220), (x0 + (20 if x0 < 240 else -20), 190)], closed=True),
                   fill=SCARF)
    return b + shape(pen.rect(2, 2, 558, 238, wobble=0.4), fill="none")


def screens_art():
    icons = {"HomeIcon": home_icon, "ReplayIcon": replay_icon, "NextIcon": arrow_icon(False),
             "PreviousIcon": arrow_icon(True), "ShareIcon": share_icon, "LeaderboardIcon": leaderboard_icon,
             "HintIcon": hint_icon, "PlayIcon": play_icon}
    for seed, (name, body) in enumerate(icons.items()):
        svg_sprite("UI", name, 96, 96, round_icon(200 + seed, body))
    svg_sprite("UI", "Lock", 120, 140, lock_icon())
    svg_sprite("UI", "ScoreStar", 64, 64, score_star())
    svg_sprite("UI", "BarFill", 40, 40, bar_fill())
    svg_sprite("UI", "BarFrame", 80, 48, bar_frame())
    svg_sprite("Chapters", "Demo", 560, 240, chapter_demo())
    svg_sprite("Chapters", "Spacecraft", 560, 240, chapter_spacecraft())


def night_lamp():
    """120 x 170, standing on its foot: a bedside night lamp, a paper shade on a wooden stem."""
    pen = Pen(160)
    b = shape(pen.rounded(30, 150, 90, 166, 6), fill=WOOD_DARK)
    b += shape(pen.rect(54, 92, 66, 152), fill=WOOD)
    b += shape(pen.line([(10, 96), (110, 96), (88, 12), (32, 12)], closed=True), fill=WHITE)
    b += shape(pen.line([(22, 80), (98, 80)], wobble=0.6), width=2)
    return b


def lamp_switch():
    """72 x 72: a round switch button in a square plate."""
    pen = Pen(170)
    b = shape(pen.rounded(4, 4, 68, 68, 12), fill=PAPER_SHADE)
    b += shape(pen.ellipse(36, 36, 22, 22), fill=WHITE)
    return b


def lamp_switch_on():
    """72 x 72: the lit middle of a switch, white so that its renderer's colour shows."""
    pen = Pen(171)
    return shape(pen.ellipse(36, 36, 15, 15), fill=WHITE, width=2)


def wind_up_mouse():
    """110 x 70, facing right, its wheels at the bottom: the child's wind-up toy mouse."""
    pen = Pen(180)
    b = shape(pen.line([(14, 44), (6, 30), (2, 18)], wobble=0.5), width=3)
    for cx in (28, 74):
        b += shape(pen.ellipse(cx, 58, 8, 8), fill=INK, stroke=None)
    b += shape(pen.smooth([(10, 56), (26, 26), (52, 12), (80, 20), (106, 46), (96, 56)]), fill=GREY)
    b += shape(pen.ellipse(64, 18, 11, 11), fill=PINK)
    b += shape(pen.ellipse(90, 34, 3, 3, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.ellipse(106, 46, 4, 4, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.line([(40, 14), (40, 4)], wobble=0.2), width=3)
    b += shape(pen.rounded(28, 1, 52, 8, 3), fill=STAR, width=2)
    return b


def lamp_glow():
    """200 x 200: the pool of the night light's light, a flat disc without ink, white so that its colour shows."""
    pen = Pen(172)
    return shape(pen.ellipse(100, 100, 96, 96), fill=WHITE, stroke=None)


def night_art():
    svg_sprite("Night", "NightLamp", 120, 170, night_lamp(), pivot=(0.5, 0.03))
    svg_sprite("Night", "LampSwitch", 72, 72, lamp_switch())
    svg_sprite("Night", "LampSwitchOn", 72, 72, lamp_switch_on())
    svg_sprite("Night", "WindUpMouse", 110, 70, wind_up_mouse(), pivot=(0.5, 0.0))
    svg_sprite("Night", "LampGlow", 200, 200, lamp_glow())


def garden():
    """1680 x 720 (21:9 at 720p): the sky over the garden, far hedges and the lawn the letter shelf stands on."""
    pen = Pen(200)
    b = shape("M0,0 H1680 V720 H0 Z", fill=SKY, stroke=None)
    hills = [(0, 470)] + [(x, 430 + 30 * math.sin(x / 170)) for x in range(0, 1681, 120)] + [(1680, 470)]
    b += shape(pen.smooth(hills + [(1680, 720), (0, 720)]), fill=SAGE, stroke=None)
    b += shape(pen.line([(0, 560), (1680, 560), (1680, 720), (0, 720)], closed=True, wobble=1.5), fill=SAGE_DARK,
               stroke=None)
    for x in range(40, 1680, 150):
        b += shape(pen.line([(x, 610), (x + 8, 596), (x + 16, 610)], wobble=0.5), width=2.5)
    return b


def cloud():
    """320 x 140: one cloud of the drifting sky band."""
    pen = Pen(210)
    pts = [(30, 110), (20, 80), (60, 52), (100, 30), (160, 20), (215, 38), (260, 44), (300, 78), (292, 112)]
    return shape(pen.smooth(pts), fill=WHITE)


def bird():
    """80 x 48: a small bird in flight, two strokes."""
    pen = Pen(220)
    return shape(pen.smooth([(6, 30), (22, 12), (40, 28), (58, 10), (74, 28)], closed=False), width=4)


def kite():
    """90 x 130: a diamond kite with its tail, hanging from its top."""
    pen = Pen(230)
    b = shape(pen.smooth([(45, 70), (52, 90), (40, 104), (50, 126)], closed=False), width=2.5)
    b += shape(pen.line([(45, 4), (84, 38), (45, 72), (6, 38)], closed=True, wobble=0.6), fill=SCARF)
    b += shape(pen.line([(45, 4), (45, 72)], wobble=0.3), width=2)
    return b


def balloon():
    """60 x 110: a blue balloon on its string."""
    pen = Pen(240)
    b = shape(pen.smooth([(30, 66), (26, 84), (34, 96), (28, 108)], closed=False), width=2)
    b += shape(pen.ellipse(30, 34, 25, 31), fill=BLUE)
    return b


def sun():
    """180 x 180: the morning sun."""
    pen = Pen(250)
    b = ""
    for k in range(12):
        a = 2 * math.pi * k / 12
        b += shape(pen.line([(90 + 58 * math.cos(a), 90 + 58 * math.sin(a)),
                             (90 + 82 * math.cos(a), 90 + 82 * math.sin(a))], wobble=0.4), width=4)
    b += shape(pen.ellipse(90, 90, 48, 48), fill=STAR)
    return b


def sun_glow():
    """260 x 260: the sun's warm halo, flat, without ink; shown on the music's beats."""
    pen = Pen(251)
    return shape(pen.ellipse(130, 130, 124, 124), fill=STAR, stroke=None, opacity=0.45)


def shelf():
    """1400 x 90: the wooden shelf the row of letters stands on."""
    pen = Pen(260)
    b = shape(pen.rounded(6, 14, 1394, 58, 10), fill=WOOD)
    b += shape(pen.line([(20, 40), (1380, 40)], wobble=0.8), stroke=WOOD_DARK, width=3)
    for x in (120, 1280):
        b += shape(pen.rect(x - 14, 58, x + 14, 86), fill=WOOD_DARK)
    return b


def letter_card():
    """64 x 64: the paper card a falling letter is printed on."""
    pen = Pen(270)
    return shape(pen.rounded(4, 4, 60, 60, 12, wobble=0.4), fill=WHITE)


def basket():
    """180 x 150, standing on its bottom: the basket wrong letters are dragged into."""
    pen = Pen(280)
    b = shape(pen.line([(14, 30), (166, 30), (144, 146), (36, 146)], closed=True), fill=WOOD)
    for x in (56, 90, 124):
        b += shape(pen.line([(x, 32), (x - (x - 90) * 0.2, 144)], wobble=0.5), stroke=WOOD_DARK, width=3)
    b += shape(pen.rounded(6, 16, 174, 38, 10), fill=WOOD_DARK)
    return b


def magnifier():
    """112 x 112: the close-up button, a round frame with a magnifying glass."""
    pen = Pen(290)
    b = shape(pen.ellipse(56, 56, 50, 50), fill=WHITE)
    b += shape(pen.line([(66, 66), (86, 86)], wobble=0.2), width=9)
    b += shape(pen.ellipse(50, 50, 20, 20), fill=SKY, width=5)
    return b


def close_up_frame():
    """760 x 480: the paper frame around the close-up; its window (720 x 405 at 20, 20) stays clear."""
    pen = Pen(300)
    outer = pen.rounded(4, 4, 756, 476, 24)
    inner = "M20,20 H740 V425 H20 Z"
    b = f'<path d="{outer} {inner}" fill="{hx(WHITE)}" fill-rule="evenodd" stroke="{hx(INK)}" ' \
        f'stroke-width="{STROKE}" stroke-linejoin="round"/>\n'
    b += shape(pen.line([(20, 20), (740, 20), (740, 425), (20, 425)], closed=True, wobble=0.4))
    return b


def letters_art():
    svg_sprite("Letters", "Garden", 1680, 720, garden())
    svg_sprite("Letters", "Cloud", 320, 140, cloud())
    svg_sprite("Letters", "Bird", 80, 48, bird())
    svg_sprite("Letters", "Kite", 90, 130, kite(), pivot=(0.5, 1))
    svg_sprite("Letters", "Balloon", 60, 110, balloon(), pivot=(0.5, 1))
    svg_sprite("Letters", "Sun", 180, 180, sun())
    svg_sprite("Letters", "SunGlow", 260, 260, sun_glow())
    svg_sprite("Letters", "Shelf", 1400, 90, shelf(), pivot=(0.5, 1))
    svg_sprite("Letters", "LetterCard", 64, 64, letter_card())
    svg_sprite("Letters", "Basket", 180, 150, basket(), pivot=(0.5, 0))
    svg_sprite("Letters", "Magnifier", 112, 112, magnifier())
    svg_sprite("Letters", "CloseUpFrame", 760, 480, close_up_frame(), pivot=(0.5, 0.5))


def leaf(back):
    """500 x 560, its spine on the left edge: one leaf of the catalog book, paper on its front, a shade darker
    with a sprig of rapeseed on its back (drawn mirrored, since the back shows on the left of the spine)."""
    pen = Pen(300 + back)
    fill = PAPER_SHADE if back else WHITE
    b = shape(pen.line([(2, 4), (470, 4), (496, 30), (496, 556), (2, 556)], closed=True, wobble=0.6), fill=fill)
    b += shape(pen.line([(470, 4), (472, 28), (496, 30)], wobble=0.3), fill=PAPER, width=2)
    if back:
        for x, y in ((360, 300), (320, 380), (390, 420)):
            b += shape(pen.line([(x, y + 10), (x - 20, 520)], wobble=0.6), stroke=SAGE_DARK, width=4)
            for dx, dy in ((-9, 0), (9, 0), (0, -9), (0, 9)):
                b += shape(pen.ellipse(x + dx, y + dy, 8, 8), fill=STAR, width=2)
    else:
        for y in range(470, 540, 22):
            b += shape(pen.line([(40, y), (450, y)], wobble=0.5), stroke=PAPER_SHADE, width=2)
    return b


def book_base():
    """1060 x 600: the open hard cover under the leaves, two boards meeting at the spine in the middle."""
    pen = Pen(310)
    b = shape(pen.rounded(4, 4, 1056, 596, 18), fill=SCARF_DARK)
    b += shape(pen.line([(530, 10), (530, 590)], wobble=0.4), stroke=INK, width=4)
    for x0 in (22, 536):
        b += shape(pen.rect(x0, 22, x0 + 502, 578, wobble=0.5), fill=PAPER_SHADE, width=2)
    return b


def bookmark():
    """40 x 160, hanging from its top: the ribbon that marks the chosen chapter."""
    pen = Pen(320)
    return shape(pen.line([(6, 2), (34, 2), (34, 156), (20, 140), (6, 156)], closed=True, wobble=0.4), fill=SCARF)


def rapeseed():
    """64 x 64: a rapeseed flower, one mark of a progress meter; white-centred so its renderer's colour shows."""
    pen = Pen(330)
    b = ""
    for dx, dy in ((-13, 0), (13, 0), (0, -13), (0, 13)):
        b += shape(pen.ellipse(32 + dx, 32 + dy, 12, 12), fill=STAR, width=3)
    return b + shape(pen.ellipse(32, 32, 7, 7), fill=WOOD, width=2)


def wash():
    """8 x 8 white without ink: the soft wash behind the book, tinted by its renderer."""
    return shape("M0,0 L8,0 L8,8 L0,8 Z", fill=WHITE, stroke=None)


def heart(pen, filled):
    pts = [(48, 72), (26, 54), (22, 38), (32, 28), (44, 30), (48, 38), (52, 30), (64, 28), (74, 38), (70, 54)]
    return shape(pen.smooth(pts), fill=SCARF if filled else WHITE, width=5)


def unread_dot():
    """32 x 32: the mark of an unread mail and the badge behind the unread count."""
    pen = Pen(340)
    return shape(pen.ellipse(16, 16, 13, 13), fill=SCARF, width=2)


def mail_icon(pen):
    b = shape(pen.rect(24, 32, 72, 66, wobble=0.3), fill=WHITE, width=5)
    return b + shape(pen.line([(24, 32), (48, 52), (72, 32)], wobble=0.3), width=5)


def close_icon(pen):
    b = shape(pen.line([(32, 32), (64, 64)], wobble=0.3), width=6)
    return b + shape(pen.line([(64, 32), (32, 64)], wobble=0.3), width=6)


def catalog_art():
    svg_sprite("Catalog", "Leaf", 500, 560, leaf(False), pivot=(0.0, 0.5))
    svg_sprite("Catalog", "LeafBack", 500, 560, leaf(True), pivot=(0.0, 0.5))
    svg_sprite("Catalog", "BookBase", 1060, 600, book_base())
    svg_sprite("Catalog", "Bookmark", 40, 160, bookmark(), pivot=(0.5, 1.0))
    svg_sprite("Catalog", "Rapeseed", 64, 64, rapeseed())
    svg_sprite("Catalog", "Wash", 8, 8, wash())
    svg_sprite("UI", "LikeIcon", 96, 96, round_icon(350, lambda pen: heart(pen, False)))
    svg_sprite("UI", "LikedIcon", 96, 96, round_icon(351, lambda pen: heart(pen, True)))
    svg_sprite("UI", "UnreadDot", 32, 32, unread_dot())
    svg_sprite("UI", "MailIcon", 96, 96, round_icon(352, mail_icon))
    svg_sprite("UI", "CloseIcon", 96, 96, round_icon(353, close_icon))


# The garden behind the house at dusk (the second level's first scene). The same ink and palette as the
# bedroom, with the evening's colours; its accent is the lantern's warm light.
DUSK_HIGH = (143, 139, 184, 255)
DUSK_LOW = (236, 178, 140, 255)
DUSK_GLOW = (246, 211, 160, 255)
LAWN = (138, 166, 122, 255)
LAWN_SHADE = (116, 143, 104, 255)
HEDGE = (96, 122, 92, 255)
POND = (110, 142, 178, 255)
POND_DARK = (88, 118, 156, 255)
BRICK = (196, 142, 120, 255)



def dusk_stars(pen, places):
    """The first stars of the evening sky, small honey twinkles at the given points."""
    b = ""
    for cx, cy in places:
        b += shape(pen.line([(cx, cy - 7), (cx + 2, cy - 2), (cx + 7, cy), (cx + 2, cy + 2), (cx, cy + 7),
                             (cx - 2, cy + 2), (cx - 7, cy), (cx - 2, cy - 2)], closed=True, wobble=0.2),
                   fill=STAR, width=2)
    return b

def dusk_garden():
    """1680 x 720 (21:9 at 720p; 100 pixels a world unit, the middle 1280 the 16:9 view): the evening sky, the
    hedge with its gate at the back, the lawn, and the house's back wall on the left with the open garden door."""
    pen = Pen(400)
    b = shape("M0,0 H1680 V720 H0 Z", fill=DUSK_HIGH, stroke=None)
    b += shape(pen.smooth([(0, 130), (420, 118), (900, 136), (1680, 122), (1680, 330), (0, 330)]), fill=DUSK_LOW,
               stroke=None)
    b += shape(pen.smooth([(0, 222), (560, 212), (1180, 228), (1680, 216), (1680, 330), (0, 330)]), fill=DUSK_GLOW,
               stroke=None)
    b += shape(pen.ellipse(1180, 70, 22, 22, wobble=0.006), fill=WHITE, stroke=None)
    b += shape(pen.ellipse(1191, 64, 20, 20, wobble=0.006), fill=DUSK_HIGH, stroke=None)
    b += dusk_stars(pen, ((980, 46), (1420, 96), (760, 88)))
    # The hedge along the back, the gate in it on the right.
    top = [(x, 206 + 14 * math.sin(x / 47) + 6 * math.sin(x / 13)) for x in range(-20, 1701, 40)]
    b += shape(pen.smooth(top + [(1700, 310), (-20, 310)]), fill=HEDGE)
    for x in range(60, 1680, 110):
        b += shape(pen.smooth([(x, 262), (x + 14, 250), (x + 28, 262)], closed=False), stroke=SAGE_DARK, width=3)
    b += shape(pen.rect(1296, 196, 1312, 312), fill=WOOD_DARK)
    b += shape(pen.rect(1404, 196, 1420, 312), fill=WOOD_DARK)
    for x in range(1318, 1400, 20):
        b += shape(pen.rect(x, 214, x + 14, 304, wobble=0.5), fill=WOOD)
    b += shape(pen.line([(1312, 236), (1404, 236)], wobble=0.4), stroke=WOOD_DARK, width=7)
    b += shape(pen.line([(1312, 284), (1404, 284)], wobble=0.4), stroke=WOOD_DARK, width=7)
    # The lawn, from the hedge's foot to the front.
    b += shape(pen.line([(-4, 300), (1684, 296), (1684, 724), (-4, 724)], closed=True, wobble=1.2), fill=LAWN)
    for y in (380, 470, 590):
        b += shape(pen.line([(0, y), (1680, y + 6)], wobble=1.6), stroke=LAWN_SHADE, width=2)
    rng = random.Random(401)
    for _ in range(46):
        x, y = rng.uniform(300, 1660), rng.uniform(320, 710)
        b += shape(pen.line([(x - 7, y), (x - 2, y - 10), (x + 1, y), (x + 5, y - 12), (x + 8, y)], wobble=0.4),
                   stroke=LAWN_SHADE, width=2.5)
    # Stepping stones from the door along the back of the pond.
    for cx, cy in ((404, 548), (468, 512), (536, 478), (610, 452), (692, 432), (778, 418), (866, 408), (954, 402),
                   (1042, 398)):
        b += shape(pen.ellipse(cx, cy, 26, 10), fill=GREY)
    # The house's back wall, its garden door open on the warm hall.
    b += shape(pen.line([(-4, -4), (362, -4), (362, 540), (-4, 540)], closed=True, wobble=0.8), fill=BRICK)
    for y in range(30, 540, 44):
        b += shape(pen.line([(0, y), (362, y)], wobble=0.8), stroke=PANEL_WOOD, width=2)
    b += shape(pen.rect(208, 236, 344, 516), fill=WOOD_DARK)
    b += shape(pen.rect(220, 248, 332, 512), fill=DOORWAY)
    b += shape(pen.line([(332, 248), (362, 262), (362, 500), (332, 512)], closed=True), fill=WOOD)
    b += shape(pen.rect(192, 512, 362, 540), fill=GREY)
    b += shape(pen.ellipse(470, 580, 190, 36), fill=DOORWAY, stroke=None, opacity=0.35)
    return b


def pond():
    """440 x 170, its middle the middle: still water with a rim of stones, two lily pads and reeds."""
    pen = Pen(410)
    b = shape(pen.ellipse(220, 88, 214, 80, wobble=0.02), fill=GREY)
    b += shape(pen.ellipse(220, 86, 198, 68, wobble=0.02), fill=POND)
    for cx, cy, rx in ((170, 70, 60), (270, 104, 44)):
        b += shape(pen.smooth([(cx - rx, cy), (cx, cy - 5), (cx + rx, cy)], closed=False), stroke=POND_DARK,
                   width=3)
    for cx, cy in ((120, 96), (300, 64)):
        b += shape(pen.line([(cx, cy)] + [(cx + 26 * math.cos(a / 8 * math.pi * 2 * 0.9 + 0.4),
                                            cy + 12 * math.sin(a / 8 * math.pi * 2 * 0.9 + 0.4)) for a in range(9)],
                            closed=True, wobble=0.3), fill=SAGE_DARK)
    b += shape(pen.ellipse(304, 58, 7, 6), fill=PINK, width=2)
    for x, h in ((384, 64), (396, 82), (408, 58)):
        b += shape(pen.line([(x, 96), (x - 4, 96 - h)], wobble=0.5), stroke=HEDGE, width=4)
        b += shape(pen.ellipse(x - 4, 96 - h, 4, 10, wobble=0.0), fill=WOOD_DARK, width=2)
    return b


def flower_bed():
    """240 x 110, its soil's middle at (120, 80): a bed of earth with tulips and daisies standing in it."""
    pen = Pen(420)
    b = shape(pen.ellipse(120, 80, 110, 28), fill=WOOD_DARK)
    colours = (PINK, STAR, WHITE, SCARF, PINK, WHITE, STAR)
    for i, colour in enumerate(colours):
        x = 40 + i * 27
        y = 78 + 8 * math.sin(i * 1.7)
        b += shape(pen.line([(x, y), (x + 2, y - 44)], wobble=0.3), stroke=SAGE_DARK, width=4)
        b += shape(pen.smooth([(x - 12, y - 2), (x - 2, y - 22), (x + 2, y - 4)], closed=False), stroke=SAGE_DARK,
                   width=3)
        if i % 2:
            b += shape(pen.ellipse(x + 2, y - 50, 10, 10), fill=colour)
            b += shape(pen.ellipse(x + 2, y - 50, 4, 4, wobble=0.0), fill=STAR, width=2)
        else:
            b += shape(pen.line([(x - 8, y - 56), (x - 3, y - 48), (x + 2, y - 58), (x + 7, y - 48), (x + 12, y - 56),
                                 (x + 10, y - 40), (x - 6, y - 40)], closed=True, wobble=0.3), fill=colour)
    return b


def bench():
    """170 x 100, standing on its feet: a wooden garden bench with a back of two slats."""
    pen = Pen(430)
    b = ""
    for x in (16, 142):
        b += shape(pen.rect(x, 52, x + 12, 98), fill=WOOD_DARK)
    for y in (8, 24):
        b += shape(pen.rounded(8, y, 162, y + 12, 5), fill=WOOD)
    for x in (22, 140):
        b += shape(pen.rect(x, 8, x + 8, 52), fill=WOOD_DARK)
    b += shape(pen.rounded(2, 50, 168, 66, 6), fill=WOOD)
    return b


def dusk_tree():
    """360 x 470, standing on its trunk's foot: an old apple tree, a few apples in its crown."""
    pen = Pen(440)
    b = shape(pen.line([(160, 466), (168, 300), (140, 236), (156, 228), (182, 280), (214, 214), (228, 226),
                        (198, 300), (204, 466)], closed=True, wobble=1.0), fill=WOOD_DARK)
    crown = [(40, 210), (30, 140), (80, 70), (150, 30), (240, 34), (310, 80), (336, 150), (318, 222), (250, 262),
             (180, 250), (110, 264)]
    b += shape(pen.smooth(crown), fill=HEDGE)
    for cx, cy, r in ((110, 150, 46), (200, 110, 54), (262, 176, 40)):
        b += shape(pen.ellipse(cx, cy, r, r * 0.8), fill=SAGE_DARK, stroke=None)
    for cx, cy in ((96, 196), (182, 80), (268, 120), (230, 222), (140, 110)):
        b += shape(pen.ellipse(cx, cy, 9, 9), fill=SCARF, width=2)
    return b


def lantern(lit):
    """80 x 220, standing on its post's foot: a paper lantern hanging from a bent post; `lit` fills it with
    warm light."""
    pen = Pen(450)
    b = shape(pen.rect(34, 40, 44, 218), fill=WOOD_DARK)
    b += shape(pen.line([(40, 40), (62, 40), (62, 62)], wobble=0.3), stroke=INK, width=3)
    body = pen.ellipse(62, 92, 16, 26, wobble=0.01)
    b += shape(body, fill=STAR if lit else PAPER_SHADE)
    for y in (80, 92, 104):
        b += shape(pen.line([(48, y), (76, y)], wobble=0.3), stroke=SCARF if lit else WOOD, width=2)
    b += shape(pen.rect(54, 62, 70, 68, wobble=0.2), fill=SCARF)
    b += shape(pen.rect(54, 116, 70, 122, wobble=0.2), fill=SCARF)
    return b


def lantern_glow():
    """240 x 240: the lantern's light on the dusk, flat rings of warm colour, and fireflies that come to see."""
    pen = Pen(460)
    b = shape(pen.ellipse(120, 120, 112, 112, wobble=0.01), fill=DUSK_GLOW, stroke=None, opacity=0.3)
    b += shape(pen.ellipse(120, 120, 70, 70, wobble=0.01), fill=STAR, stroke=None, opacity=0.35)
    for cx, cy in ((40, 70), (196, 52), (206, 170), (62, 186), (150, 20)):
        b += shape(pen.ellipse(cx, cy, 6, 6, wobble=0.0), fill=STAR, width=2)
    return b


def dusk_art():
    svg_sprite("Dusk", "Garden", 1680, 720, dusk_garden())
    svg_sprite("Dusk", "Pond", 440, 170, pond())
    svg_sprite("Dusk", "FlowerBed", 240, 110, flower_bed(), pivot=(0.5, 30 / 110))
    svg_sprite("Dusk", "Bench", 170, 100, bench(), pivot=(0.5, 0.02))
    svg_sprite("Dusk", "Tree", 360, 470, dusk_tree(), pivot=(0.5, 0.01))
    svg_sprite("Dusk", "Lantern", 80, 220, lantern(False), pivot=(0.5, 0.01))
    svg_sprite("Dusk", "LanternLit", 80, 220, lantern(True), pivot=(0.5, 0.01))
    svg_sprite("Dusk", "LanternGlow", 240, 240, lantern_glow())


# The dream (the third level's first scene): the bedroom floor grown huge in moonlight, the cardboard box and the
# parts around it, and the cockpit inside the box. The same ink and palette; the night sky through the window is
# the one gradient of the game, and the accent is the moon's silver.
MOON_WALL = (74, 80, 126, 255)
MOON_WALL_SHADE = (64, 70, 114, 255)
MOON_FLOOR = (120, 112, 140, 255)
MOON_FLOOR_SHADE = (104, 96, 126, 255)
MOONLIGHT = (214, 220, 236, 255)
CARDBOARD = (206, 160, 104, 255)
CARDBOARD_SHADE = (176, 130, 80, 255)
METAL = (196, 200, 210, 255)
BUTTON_RED = (214, 92, 70, 255)


def night_sky(x0, y0, x1, y1, ident, corner=0):
    """A rectangle of night sky (corners rounded by `corner`): the one gradient, deep blue at the top to violet at the
    horizon."""
    return (f'<defs><linearGradient id="{ident}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#26305E"/><stop offset="1" stop-color="#6A5C9A"/></linearGradient></defs>\n'
            f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{corner}" fill="url(#{ident})"/>\n')


def dream_bedroom():
    """1680 x 720 (the middle 1280 the 16:9 view): the bedroom wall at night with a huge window on the starry sky
    and the moon, and the floorboards in a pool of moonlight where the box stands."""
    pen = Pen(600)
    b = shape("M0,0 H1680 V720 H0 Z", fill=MOON_WALL, stroke=None)
    for x in range(60, 1680, 120):
        b += shape(pen.line([(x, 0), (x, 390)], wobble=1.2), stroke=MOON_WALL_SHADE, width=6)
    b += shape(pen.rect(560, 30, 1120, 340), fill=WOOD_DARK)
    b += night_sky(578, 48, 1102, 322, "dreamSky")
    b += shape(pen.rect(578, 48, 1102, 322, wobble=0.3), fill="none")
    b += shape(pen.ellipse(1000, 120, 44, 44, wobble=0.006), fill=MOONLIGHT)
    for cx, cy in ((640, 90), (720, 200), (820, 110), (900, 250), (1060, 260), (770, 290)):
        b += shape(pen.smooth(star_points(cx, cy, 10, 4)), fill=STAR, width=2)
    b += shape(pen.rect(832, 48, 846, 322), fill=WOOD_DARK)
    b += shape(pen.rect(578, 178, 1102, 192), fill=WOOD_DARK)
    b += shape(pen.rect(540, 334, 1140, 356), fill=WOOD)
    b += shape("M0,390 H1680 V720 H0 Z", fill=MOON_FLOOR, stroke=None)
    for y in (450, 530, 620):
        b += shape(pen.line([(0, y), (1680, y + 4)], wobble=1.5), stroke=MOON_FLOOR_SHADE, width=3)
    b += shape(pen.rect(-4, 380, 1684, 394), fill=WOOD_DARK)
    # The moonlight falling through the window onto the floor.
    b += shape(pen.line([(600, 394), (1080, 394), (1240, 700), (440, 700)], closed=True, wobble=1.0),
               fill=MOONLIGHT, stroke=None, opacity=0.22)
    return b


def dream_box():
    """320 x 230, standing on its base: the open cardboard box, flaps up, with a dashed place for each part."""
    pen = Pen(610)
    b = shape(pen.ellipse(160, 222, 150, 10, wobble=0.0), fill=MOON_FLOOR_SHADE, stroke=None)
    b += shape(pen.line([(24, 40), (4, 4), (90, 30)], closed=True), fill=CARDBOARD_SHADE)
    b += shape(pen.line([(296, 40), (316, 4), (230, 30)], closed=True), fill=CARDBOARD_SHADE)
    b += shape(pen.rect(20, 40, 300, 222), fill=CARDBOARD)
    b += shape(pen.line([(20, 40), (300, 40)], wobble=0.4), stroke=CARDBOARD_SHADE, width=8)
    b += shape(pen.line([(160, 44), (160, 218)], wobble=0.6), stroke=CARDBOARD_SHADE, width=3)
    for x0, y0, x1, y1 in ((40, 62, 140, 122), (180, 62, 280, 122), (40, 142, 140, 206), (180, 142, 280, 206)):
        b += shape(pen.rounded(x0, y0, x1, y1, 12, wobble=0.4), fill="none", stroke=CARDBOARD_SHADE, width=3)
    return b


# The garden's items: the watering can the flowers need (by the bench in demo_1), the colander the wind threw into
# the old tree and the torch in the tool box (demo_2). Item pictures sit at the top of the resources, named as
# their tasks.
def watering_can():
    """120 x 100, standing on its foot: a green tin watering can with a long spout and a rose."""
    pen = Pen(470)
    b = shape(pen.ellipse(60, 96, 40, 4, wobble=0.0), fill=LAWN_SHADE, stroke=None, opacity=0.7)
    b += shape(pen.line([(80, 62), (110, 28), (116, 34), (86, 72)], closed=True, wobble=0.3), fill=SAGE_DARK)
    b += shape(pen.line([(106, 22), (120, 34), (112, 40), (100, 30)], closed=True, wobble=0.2), fill=SAGE)
    b += shape(pen.smooth([(40, 30), (56, 10), (78, 14), (84, 34)], closed=False), stroke=INK, width=7)
    b += shape(pen.smooth([(40, 30), (56, 10), (78, 14), (84, 34)], closed=False), stroke=SAGE_DARK, width=3)
    b += shape(pen.rounded(24, 30, 88, 94, 10), fill=SAGE)
    b += shape(pen.line([(24, 44), (88, 44)], wobble=0.3), stroke=SAGE_DARK, width=3)
    b += shape(pen.line([(30, 80), (46, 80)], wobble=0.2), stroke=WHITE, width=3)
    return b


def helmet_colander():
    """110 x 76: the colander, upside down, a helmet in the dream: a metal dome with holes and two handles."""
    pen = Pen(620)
    b = shape(pen.line([(4, 60), (106, 60)], wobble=0.3), stroke=INK, width=8)
    b += shape(pen.smooth([(14, 62), (20, 26), (55, 8), (90, 26), (96, 62)]), fill=METAL)
    for cx, cy in ((40, 30), (55, 24), (70, 30), (34, 46), (55, 42), (76, 46)):
        b += shape(pen.ellipse(cx, cy, 3, 3, wobble=0.0), fill=INK, stroke=None)
    return b + shape(pen.rect(8, 60, 102, 70), fill=METAL)


def dream_torch():
    """124 x 60: the torch, a headlight in the dream, pointing right: a red body, a silver head, a yellow lens."""
    pen = Pen(630)
    b = shape(pen.rounded(6, 16, 80, 44, 10), fill=BUTTON_RED)
    b += shape(pen.line([(80, 12), (112, 4), (112, 56), (80, 48)], closed=True), fill=METAL)
    b += shape(pen.ellipse(112, 30, 7, 24, wobble=0.0), fill=STAR)
    return b + shape(pen.rect(36, 22, 50, 30), fill=WHITE, width=2)


def paper_wings():
    """170 x 84: two paper wings folded from one sheet, a little crumpled."""
    pen = Pen(640)
    b = shape(pen.line([(84, 70), (6, 20), (24, 70)], closed=True), fill=WHITE)
    b += shape(pen.line([(86, 70), (164, 20), (146, 70)], closed=True), fill=WHITE)
    b += shape(pen.line([(24, 62), (70, 60)], wobble=0.5), stroke=PAPER_SHADE, width=3)
    b += shape(pen.line([(146, 62), (100, 60)], wobble=0.5), stroke=PAPER_SHADE, width=3)
    return b + shape(pen.rect(76, 62, 94, 78), fill=SCARF)


def rolled_star_map():
    """110 x 86: the paper star map, rolled at the ends, five dots and a dotted way to a moon."""
    pen = Pen(650)
    b = shape(pen.rect(12, 10, 98, 76), fill=PAPER)
    b += shape(pen.rounded(4, 4, 20, 82, 8), fill=PAPER_SHADE)
    b += shape(pen.rounded(90, 4, 106, 82, 8), fill=PAPER_SHADE)
    for cx, cy in ((30, 60), (42, 34), (58, 52), (70, 26), (80, 54)):
        b += shape(pen.ellipse(cx, cy, 3.5, 3.5, wobble=0.0), fill=BLUE, width=1.5)
    return b + shape(pen.ellipse(82, 22, 7, 7), fill=STAR, width=2)


def sock():
    """76 x 100: a striped sock, the wrong part: it is for feet."""
    pen = Pen(660)
    b = shape(pen.line([(18, 6), (52, 6), (52, 62), (70, 76), (62, 94), (22, 92), (18, 70)], closed=True),
              fill=PINK)
    for y in (22, 40, 58):
        b += shape(pen.line([(20, y), (50, y)], wobble=0.4), stroke=SCARF, width=5)
    return b + shape(pen.rect(16, 4, 54, 14), fill=WHITE)


def cockpit():
    """1280 x 720: inside the box, the cardboard dashboard: the window on the stars above, three fuel sockets on
    the left and the lever's slot on the right."""
    pen = Pen(670)
    b = shape("M0,0 H1280 V720 H0 Z", fill=CARDBOARD_SHADE, stroke=None)
    b += shape(pen.rounded(200, 30, 1080, 270, 40), fill=WOOD_DARK)
    b += night_sky(222, 52, 1058, 248, "cockpitSky", corner=28)
    b += shape(pen.rounded(222, 52, 1058, 248, 28, wobble=0.3), fill="none")
    for cx, cy in ((300, 110), (420, 200), (560, 90), (700, 170), (860, 100), (980, 200)):
        b += shape(pen.smooth(star_points(cx, cy, 12, 5)), fill=STAR, width=2)
    b += shape(pen.rounded(60, 300, 1220, 700, 36), fill=CARDBOARD)
    b += shape(pen.rounded(110, 380, 780, 640, 24), fill=CARDBOARD_SHADE)
    b += shape(pen.rounded(880, 330, 1140, 660, 24), fill=CARDBOARD_SHADE)
    b += shape(pen.rounded(990, 380, 1030, 620, 16), fill=INK, stroke=None)
    for x in range(100, 1200, 140):
        b += shape(pen.ellipse(x, 318, 6, 6, wobble=0.0), fill=WOOD_DARK, width=2)
    return b


def fuel_button(lit):
    """120 x 120: a round fuel button in a cardboard socket; `lit` glows yellow."""
    pen = Pen(680)
    b = shape(pen.ellipse(60, 64, 54, 50), fill=WOOD_DARK)
    b += shape(pen.ellipse(60, 56 if not lit else 62, 40, 36), fill=STAR if lit else BUTTON_RED)
    return b + shape(pen.ellipse(48, 44 if not lit else 50, 10, 7, wobble=0.0), fill=WHITE, stroke=None, opacity=0.6)


def lever(pulled):
    """100 x 240, pivot at the slot's middle: the lever, a wooden stick with a red knob, up or pulled down."""
    pen = Pen(690)
    if pulled:
        b = shape(pen.line([(50, 120), (50, 220)], wobble=0.3), stroke=INK, width=14)
        b += shape(pen.line([(50, 120), (50, 220)], wobble=0.3), stroke=WOOD, width=8)
        return b + shape(pen.ellipse(50, 214, 22, 22), fill=BUTTON_RED)
    b = shape(pen.line([(50, 120), (50, 26)], wobble=0.3), stroke=INK, width=14)
    b += shape(pen.line([(50, 120), (50, 26)], wobble=0.3), stroke=WOOD, width=8)
    return b + shape(pen.ellipse(50, 26, 22, 22), fill=BUTTON_RED)


def count_badge():
    """160 x 160: the round moon-silver badge the countdown's numbers show on."""
    pen = Pen(700)
    return shape(pen.ellipse(80, 80, 72, 72), fill=MOONLIGHT, width=4)


def dream_art():
    svg_sprite("Dream", "Bedroom", 1680, 720, dream_bedroom())
    svg_sprite("Dream", "Box", 320, 230, dream_box(), pivot=(0.5, 8 / 230))
    svg_sprite("Dream", "Colander", 110, 76, helmet_colander())
    svg_sprite("Dream", "Torch", 124, 60, dream_torch())
    svg_sprite("Dream", "Wings", 170, 84, paper_wings())
    svg_sprite("Dream", "StarMap", 110, 86, rolled_star_map())
    svg_sprite("Dream", "Sock", 76, 100, sock())
    svg_sprite("Dream", "Cockpit", 1280, 720, cockpit())
    svg_sprite("Dream", "FuelButton", 120, 120, fuel_button(False))
    svg_sprite("Dream", "FuelButtonOn", 120, 120, fuel_button(True))
    svg_sprite("Dream", "Lever", 100, 240, lever(False))
    svg_sprite("Dream", "LeverPulled", 100, 240, lever(True))
    svg_sprite("Dream", "CountBadge", 160, 160, count_badge())


def colander():
    """120 x 90, lying on its rim: a round tin colander with two ear handles and a pattern of holes."""
    pen = Pen(471)
    b = shape(pen.smooth([(14, 40), (106, 40), (96, 78), (60, 88), (24, 78)]), fill=GREY)
    b += shape(pen.ellipse(60, 40, 46, 12, wobble=0.01), fill=WHITE)
    for x, side in ((10, -1), (110, 1)):
        b += shape(pen.rect(x - 8 if side < 0 else x - 2, 36, x + 2 if side < 0 else x + 8, 44, wobble=0.2),
                   fill=GREY, width=2.5)
    for row, y in enumerate((56, 68)):
        for i in range(5 - row):
            b += shape(pen.ellipse(34 + row * 6 + i * 13, y, 2.6, 2.6, wobble=0.0), fill=INK, stroke=None)
    return b


def torch():
    """110 x 50, lying on its side: a red torch, its lamp to the right, a yellow switch on top."""
    pen = Pen(472)
    b = shape(pen.rounded(8, 16, 78, 38, 8), fill=SCARF)
    b += shape(pen.line([(76, 12), (100, 6), (100, 46), (76, 42)], closed=True, wobble=0.3), fill=SCARF_DARK)
    b += shape(pen.ellipse(100, 26, 5, 18, wobble=0.0), fill=DUSK_GLOW)
    b += shape(pen.rect(34, 10, 50, 17, wobble=0.2), fill=STAR, width=2.5)
    return b


def items_art():
    svg_sprite("Items", "CAN", 120, 100, watering_can(), pivot=(0.5, 0.04), sprite_dir=RESOURCES)
    svg_sprite("Items", "COLANDER", 120, 90, colander(), pivot=(0.5, 0.1), sprite_dir=RESOURCES)
    svg_sprite("Items", "TORCH", 110, 50, torch(), sprite_dir=RESOURCES)


# The sunflower bed in front of the old tree (the second level's second scene): the same garden nearer, the
# colander caught on a high branch, the tool box under the bench and its inside seen close.
def dusk_bed_garden():
    """1680 x 720 (21:9 at 720p, the middle 1280 the 16:9 view): the evening sky, the hedge and the lawn."""
    pen = Pen(480)
    b = shape("M0,0 H1680 V720 H0 Z", fill=DUSK_HIGH, stroke=None)
    b += shape(pen.smooth([(0, 120), (520, 132), (1100, 114), (1680, 128), (1680, 300), (0, 300)]), fill=DUSK_LOW,
               stroke=None)
    b += shape(pen.smooth([(0, 196), (700, 206), (1300, 190), (1680, 200), (1680, 300), (0, 300)]), fill=DUSK_GLOW,
               stroke=None)
    b += dusk_stars(pen, ((1240, 52), (420, 80), (1520, 96)))
    top = [(x, 230 + 16 * math.sin(x / 53) + 6 * math.sin(x / 11)) for x in range(-20, 1701, 40)]
    b += shape(pen.smooth(top + [(1700, 340), (-20, 340)]), fill=HEDGE)
    for x in range(40, 1680, 120):
        b += shape(pen.smooth([(x, 290), (x + 14, 278), (x + 28, 290)], closed=False), stroke=SAGE_DARK, width=3)
    b += shape(pen.line([(-4, 330), (1684, 326), (1684, 724), (-4, 724)], closed=True, wobble=1.2), fill=LAWN)
    for y in (420, 520, 630):
        b += shape(pen.line([(0, y), (1680, y + 6)], wobble=1.6), stroke=LAWN_SHADE, width=2)
    rng = random.Random(481)
    for _ in range(50):
        x, y = rng.uniform(20, 1660), rng.uniform(350, 710)
        b += shape(pen.line([(x - 7, y), (x - 2, y - 10), (x + 1, y), (x + 5, y - 12), (x + 8, y)], wobble=0.4),
                   stroke=LAWN_SHADE, width=2.5)
    return b


def old_tree():
    """520 x 600, standing on its trunk's foot: the old tree, its crown wide, a bough reaching right."""
    pen = Pen(482)
    b = shape(pen.line([(220, 596), (232, 380), (196, 300), (218, 290), (252, 350), (290, 270), (312, 282),
                        (276, 380), (290, 596)], closed=True, wobble=1.0), fill=WOOD_DARK)
    for y in (440, 500, 560):
        b += shape(pen.smooth([(236, y), (250, y - 12), (262, y + 4)], closed=False), stroke=WOOD, width=3)
    crown = [(30, 260), (24, 170), (80, 80), (170, 30), (290, 26), (400, 70), (480, 150), (490, 240), (430, 300),
             (330, 320), (240, 300), (130, 320)]
    b += shape(pen.smooth(crown), fill=HEDGE)
    for cx, cy, r in ((130, 190, 60), (260, 120, 70), (380, 200, 56)):
        b += shape(pen.ellipse(cx, cy, r, r * 0.8), fill=SAGE_DARK, stroke=None)
    return b


def branch():
    """320 x 90, its foot at the left middle: a bough with a few leaf tufts, where the colander is caught."""
    pen = Pen(483)
    b = shape(pen.line([(0, 40), (150, 30), (300, 20), (306, 30), (150, 46), (0, 56)], closed=True, wobble=0.6),
              fill=WOOD_DARK)
    for cx, cy in ((120, 26), (230, 16), (300, 14)):
        b += shape(pen.ellipse(cx, cy, 30, 16), fill=SAGE_DARK)
    return b


def sunflower_stem():
    """60 x 160, standing on its foot: the sunflower's green stem with two leaves; it stretches as it grows."""
    pen = Pen(484)
    b = shape(pen.rect(26, 4, 34, 158, wobble=0.4), fill=SAGE_DARK)
    b += shape(pen.smooth([(30, 100), (6, 84), (2, 98), (28, 108)]), fill=SAGE)
    b += shape(pen.smooth([(32, 60), (56, 46), (58, 60), (34, 68)]), fill=SAGE)
    return b


def sunflower_head():
    """120 x 120, its middle the middle: the sunflower's face, yellow petals round a brown heart."""
    pen = Pen(485)
    b = ""
    for i in range(12):
        a = i * math.pi / 6
        cx, cy = 60 + 38 * math.cos(a), 60 + 38 * math.sin(a)
        b += shape(pen.ellipse(cx, cy, 16, 16, wobble=0.05), fill=STAR, width=2.5)
    b += shape(pen.ellipse(60, 60, 30, 30, wobble=0.02), fill=WOOD_DARK)
    for cx, cy in ((50, 54), (66, 50), (58, 68), (72, 64)):
        b += shape(pen.ellipse(cx, cy, 3, 3, wobble=0.0), fill=INK, stroke=None)
    return b


def soil_bed():
    """300 x 90, its middle the middle: the bare bed of dark earth the sunflower stands in."""
    pen = Pen(486)
    b = shape(pen.ellipse(150, 48, 140, 34), fill=WOOD_DARK)
    for x in (70, 130, 190, 240):
        b += shape(pen.smooth([(x, 48), (x + 12, 40), (x + 24, 48)], closed=False), stroke=WOOD, width=3)
    return b


def tool_box(inside):
    """A red tool box with a handle: 150 x 80 standing on the lawn, or its open inside seen close, 720 x 420
    (a tray of screws, a hammer, a roll of tape)."""
    pen = Pen(487 if inside else 488)
    if not inside:
        b = shape(pen.smooth([(50, 24), (60, 6), (90, 6), (100, 24)], closed=False), stroke=INK, width=6)
        b += shape(pen.rounded(6, 22, 144, 76, 8), fill=SCARF)
        b += shape(pen.line([(6, 40), (144, 40)], wobble=0.3), stroke=SCARF_DARK, width=4)
        return b + shape(pen.rect(66, 34, 84, 46, wobble=0.2), fill=GREY, width=2.5)
    b = shape(pen.rounded(8, 8, 712, 412, 30), fill=SCARF)
    b += shape(pen.rounded(40, 40, 680, 380, 20), fill=PAPER_SHADE)
    b += shape(pen.rounded(60, 60, 300, 160, 14), fill=GREY)
    rng = random.Random(489)
    for _ in range(12):
        x, y = rng.uniform(80, 280), rng.uniform(76, 146)
        b += shape(pen.ellipse(x, y, 6, 6, wobble=0.0), fill=WHITE, width=2)
    b += shape(pen.rect(380, 80, 400, 250, wobble=0.5), fill=WOOD)
    b += shape(pen.rounded(340, 60, 440, 100, 10), fill=GREY)
    b += shape(pen.ellipse(580, 130, 56, 56), fill=STAR)
    b += shape(pen.ellipse(580, 130, 22, 22, wobble=0.0), fill=SCARF_DARK)
    return b


def water_drop():
    """24 x 34: a drop of water from the can's rose."""
    pen = Pen(490)
    return shape(pen.smooth([(12, 2), (20, 18), (18, 28), (12, 32), (6, 28), (4, 18)]), fill=POND, width=2)


def bed_art():
    svg_sprite("Dusk", "BedGarden", 1680, 720, dusk_bed_garden())
    svg_sprite("Dusk", "OldTree", 520, 600, old_tree(), pivot=(0.5, 0.01))
    svg_sprite("Dusk", "Branch", 320, 90, branch(), pivot=(0.0, 0.5))
    svg_sprite("Dusk", "SunflowerStem", 60, 160, sunflower_stem(), pivot=(0.5, 0.0))
    svg_sprite("Dusk", "SunflowerHead", 120, 120, sunflower_head())
    svg_sprite("Dusk", "Soil", 300, 90, soil_bed())
    svg_sprite("Dusk", "ToolBox", 150, 80, tool_box(False), pivot=(0.5, 0.04))
    svg_sprite("Dusk", "ToolBoxInside", 720, 420, tool_box(True))
    svg_sprite("Dusk", "Drop", 24, 34, water_drop())


def four_point_star(cx, cy, outer, inner):
    """The points of a four-pointed twinkle, pointing up, right, down and left."""
    pts = []
    for i in range(8):
        a = math.pi / 2 + i * math.pi / 4
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def cursor_mark():
    """40 x 40: the twinkle that follows the mouse, honey inside one ink line."""
    pen = Pen(400)
    return shape(pen.line(four_point_star(20, 20, 17, 5), closed=True, wobble=0.3), fill=STAR, width=2.5)


def sparkle():
    """32 x 32: a sparkle left where the mouse is pressed, white with a honey heart; the scene tints and fades it."""
    pen = Pen(401)
    b = shape(pen.line(four_point_star(16, 16, 14, 4), closed=True, wobble=0.25), fill=WHITE, width=2)
    return b + shape(pen.ellipse(16, 16, 3.2, 3.2), fill=STAR, stroke=None)


def focus_frame():
    """96 x 96, sliced with a border of 32, open in the middle: the honey ring around the focused button."""
    pen = Pen(402)
    return shape(pen.rounded(5, 5, 91, 91, 28, wobble=0.3), fill="none", stroke=STAR, width=6)


def widgets_art():
    svg_sprite("UI", "CursorMark", 40, 40, cursor_mark())
    svg_sprite("UI", "Sparkle", 32, 32, sparkle())
    svg_sprite("UI", "FocusFrame", 96, 96, focus_frame())


# The yard by the shed as the evening comes (the second level's last scene). The dusk garden's ink and palette
# under a darker sky; its accent is the fireflies' honey light.
YARD_SKY = (46, 56, 104, 255)
YARD_SKY_LOW = (72, 80, 138, 255)
YARD_SKY_EDGE = (112, 108, 160, 255)
SHED = (124, 98, 92, 255)
SHED_DARK = (98, 76, 74, 255)
WINDOW_DARK = (70, 76, 118, 255)
MOTH = (168, 150, 132, 255)


def yard_house_windows():
    """The house's windows, as (x0, y0, x1, y1) in the yard's picture."""
    return ((1222, 268, 1288, 338), (1352, 268, 1418, 338), (1222, 404, 1288, 474))


def yard():
    """1680 x 720 (21:9 at 720p; 100 pixels a world unit, the middle 1280 the 16:9 view): the dark blue evening
    sky with its first stars, the shed's plank wall on the left the box leans on, the house far on the right with
    its windows still dark, and the grass the fireflies rise from."""
    pen = Pen(470)
    b = shape("M0,0 H1680 V720 H0 Z", fill=YARD_SKY, stroke=None)
    b += shape(pen.smooth([(0, 250), (500, 236), 
                           (1100, 256), (1680, 240), (1680, 600), (0, 600)]), fill=YARD_SKY_LOW, stroke=None)
    b += shape(pen.smooth([(0, 392), (600, 380), (1200, 398), (1680, 386), (1680, 600), (0, 600)]),
               fill=YARD_SKY_EDGE, stroke=None)
    for cx, cy, r in ((300, 60, 8), (690, 110, 6), (860, 40, 7), (1010, 150, 5), (1560, 70, 8), (560, 190, 5),
                      (1130, 60, 6)):
        b += shape(pen.line(four_point_star(cx, cy, r, r * 0.3), closed=True, wobble=0.2), fill=STAR, width=2)
    # The house far on the right: a wall, a roof, a door and three windows.
    b += shape(pen.line([(1150, 230), (1300, 130), (1460, 130), (1560, 230)], closed=True, wobble=0.8),
               fill=SCARF_DARK)
    b += shape(pen.rect(1170, 226, 1540, 560), fill=BRICK)
    for y in range(262, 560, 46):
        b += shape(pen.line([(1172, y), (1538, y)], wobble=0.8), stroke=PANEL_WOOD, width=2)
    for x0, y0, x1, y1 in yard_house_windows():
        b += shape(pen.rect(x0, y0, x1, y1), fill=WINDOW_DARK)
        b += shape(pen.line([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], wobble=0.3), width=2.5)
        b += shape(pen.line([(x0, (y0 + y1) / 2), (x1, (y0 + y1) / 2)], wobble=0.3), width=2.5)
    b += shape(pen.rect(1352, 400, 1430, 558), fill=WOOD_DARK)
    b += shape(pen.ellipse(1416, 480, 5, 5, wobble=0.0), fill=STAR, width=2)
    # The shed on the left: a plank wall under a sloping roof, a little window.
    b += shape(pen.line([(-10, 92), (1010, 150), (1010, 176), (-10, 120)], closed=True, wobble=0.8), fill=SHED_DARK)
    b += shape(pen.line([(-10, 118), (990, 172), (990, 580), (-10, 580)], closed=True, wobble=0.8), fill=SHED)
    for x in range(50, 990, 62):
        b += shape(pen.line([(x, 122 + 0.054 * x), (x + 2, 578)], wobble=0.9), stroke=SHED_DARK, width=2.5)
    b += shape(pen.rect(150, 210, 300, 320), fill=WINDOW_DARK)
    b += shape(pen.line([(225, 210), (225, 320)], wobble=0.3), width=2.5)
    # The grass in front.
    b += shape(pen.line([(-4, 560), (1684, 552), (1684, 724), (-4, 724)], closed=True, wobble=1.2), fill=LAWN_SHADE)
    b += shape(pen.line([(0, 640), (1680, 646)], wobble=1.6), stroke=HEDGE, width=2)
    rng = random.Random(471)
    for _ in range(60):
        x, y = rng.uniform(10, 1670), rng.uniform(575, 712)
        b += shape(pen.line([(x - 7, y), (x - 2, y - 12), (x + 1, y), (x + 5, y - 14), (x + 8, y)], wobble=0.4),
                   stroke=HEDGE, width=2.5)
    return b


def yard_lights():
    """1680 x 720, laid over the yard: the house's windows lit warm, and their light on the wall."""
    pen = Pen(472)
    b = ""
    for x0, y0, x1, y1 in yard_house_windows():
        b += shape(pen.rect(x0 - 14, y0 - 14, x1 + 14, y1 + 14, wobble=1.2), fill=DUSK_GLOW, stroke=None, opacity=0.35)
        b += shape(pen.rect(x0, y0, x1, y1), fill=STAR)
        b += shape(pen.line([((x0 + x1) / 2, y0), ((x0 + x1) / 2, y1)], wobble=0.3), width=2.5)
        b += shape(pen.line([(x0, (y0 + y1) / 2), (x1, (y0 + y1) / 2)], wobble=0.3), width=2.5)
    return b


def magic_box():
    """760 x 300, its base its bottom edge: a big cardboard box on its side with flaps, a row of ten empty letter
    places painted on it where the row of "to the stars" is laid out (half a unit apart, the spaces left blank)."""
    pen = Pen(473)
    b = shape(pen.line([(40, 40), (140, 6), (720, 6), (720, 36)], closed=True, wobble=0.8), fill=CARDBOARD_SHADE)
    b += shape(pen.rect(20, 36, 740, 292), fill=CARDBOARD)
    b += shape(pen.line([(380, 40), (380, 86)], wobble=0.4), stroke=CARDBOARD_SHADE, width=3)
    b += shape(pen.line([(40, 270), (720, 266)], wobble=0.6), stroke=CARDBOARD_SHADE, width=3)
    # The row's middle is 25 px left of the box's middle: a row of n letters starts n/4 units left of the middle.
    text = "to the stars"
    for i, c in enumerate(text):
        if c == " ":
            continue
        cx = 380 - 25 + (i - len(text) / 2) * 50
        b += shape(pen.rounded(cx - 21, 118, cx + 21, 178, 8, wobble=0.4), fill=PAPER_SHADE, width=2.5)
    b += shape(pen.line(four_point_star(680, 90, 22, 7), closed=True, wobble=0.3), fill=STAR, width=2.5)
    b += shape(pen.line(four_point_star(80, 226, 16, 5), closed=True, wobble=0.3), fill=STAR, width=2.5)
    return b


def row_glow():
    """640 x 120: the honey glow the spelled words give off on the box."""
    pen = Pen(474)
    b = shape(pen.rounded(8, 8, 632, 112, 50, wobble=0.6), fill=DUSK_GLOW, stroke=None, opacity=0.45)
    return b + shape(pen.rounded(40, 26, 600, 94, 32, wobble=0.6), fill=STAR, stroke=None, opacity=0.45)


def firefly():
    """80 x 80: a firefly in its own light, small wings up, its glowing tail the round the letter it carries is
    written on."""
    pen = Pen(475)
    b = shape(pen.ellipse(40, 44, 36, 34, wobble=0.01), fill=STAR, stroke=None, opacity=0.35)
    b += shape(pen.ellipse(40, 46, 24, 24, wobble=0.01), fill=DUSK_GLOW)
    b += shape(pen.ellipse(28, 10, 10, 6), fill=WHITE, opacity=0.8, width=2)
    b += shape(pen.ellipse(52, 10, 10, 6), fill=WHITE, opacity=0.8, width=2)
    b += shape(pen.ellipse(40, 16, 7, 7), fill=INK, width=2)
    return b


def moth():
    """80 x 80: a dusty moth with a letter that does not belong, wings spread; shooed to the lantern's light."""
    pen = Pen(476)
    b = shape(pen.smooth([(40, 30), (10, 8), (4, 40), (18, 62), (40, 50)]), fill=MOTH)
    b += shape(pen.smooth([(40, 30), (70, 8), (76, 40), (62, 62), (40, 50)]), fill=MOTH)
    b += shape(pen.ellipse(40, 46, 20, 20, wobble=0.01), fill=PAPER_SHADE)
    b += shape(pen.ellipse(40, 16, 6, 9), fill=SHED_DARK, width=2)
    b += shape(pen.smooth([(37, 9), (30, 2), (24, 4)], closed=False), width=2)
    b += shape(pen.smooth([(43, 9), (50, 2), (56, 4)], closed=False), width=2)
    return b


def rising_moon():
    """140 x 140: the full moon with two soft craters."""
    pen = Pen(477)
    b = shape(pen.ellipse(70, 70, 66, 66, wobble=0.01), fill=DUSK_GLOW, stroke=None, opacity=0.3)
    b += shape(pen.ellipse(70, 70, 50, 50, wobble=0.006), fill=WHITE)
    b += shape(pen.ellipse(54, 58, 10, 8), fill=PAPER_SHADE, width=2)
    return b + shape(pen.ellipse(86, 86, 7, 6), fill=PAPER_SHADE, width=2)


def yard_art():
    svg_sprite("Yard", "Yard", 1680, 720, yard())
    svg_sprite("Yard", "Lights", 1680, 720, yard_lights())
    svg_sprite("Yard", "Box", 760, 300, magic_box(), pivot=(0.5, 0.0))
    svg_sprite("Yard", "RowGlow", 640, 120, row_glow())
    svg_sprite("Yard", "Firefly", 80, 80, firefly())
    svg_sprite("Yard", "Moth", 80, 80, moth())
    svg_sprite("Yard", "Moon", 140, 140, rising_moon())


# The star song (the dream's flight): the night sky, the one gradient of the look, the cardboard spacecraft
# floating in it, the friendly stars (drawn white: the scene tints them dim and makes them shine gold) and the
# paper star map with its five empty places. The accent is the stars' gold.
NIGHT_HIGH = (40, 46, 88, 255)
NIGHT_LOW = (112, 104, 160, 255)
# Where the map's five places are, in the map's pixels (the scene puts the caught stars there).
MAP_PLACES = ((80, 186), (156, 104), (236, 168), (306, 82), (372, 150))


def star_sky():
    """1680 x 720 (21:9 at 720p; the middle 1280 the 16:9 view): the night sky from deep blue to soft violet,
    small dots of far stars and a bank of paper clouds along the bottom."""
    pen = Pen(700)
    b = ('<defs><linearGradient id="night" x1="0" y1="0" x2="0" y2="1">'
         f'<stop offset="0" stop-color="{hx(NIGHT_HIGH)}"/><stop offset="1" stop-color="{hx(NIGHT_LOW)}"/>'
         '</linearGradient></defs>\n<rect width="1680" height="720" fill="url(#night)"/>\n')
    rng = random.Random(701)
    for _ in range(70):
        x, y = rng.uniform(10, 1670), rng.uniform(10, 560)
        b += shape(pen.ellipse(x, y, 2.2, 2.2, wobble=0.0), fill=WHITE, stroke=None, opacity=0.7)
    for cx, cy, rx, ry in ((150, 700, 220, 70), (560, 720, 260, 60), (980, 706, 240, 70), (1420, 712, 280, 64)):
        b += shape(pen.ellipse(cx, cy, rx, ry), fill=NIGHT_LOW, stroke=PAPER_SHADE, width=STROKE)
    return b


def spacecraft():
    """380 x 260: the cardboard box flying, paper wings at its sides, a round window with the child looking out,
    the colander on top and the torch for a headlight."""
    pen = Pen(710)
    b = shape(pen.line([(70, 120), (6, 170), (70, 190)], closed=True), fill=WHITE)
    b += shape(pen.line([(310, 120), (374, 170), (310, 190)], closed=True), fill=WHITE)
    b += shape(pen.ellipse(190, 64, 58, 40, wobble=0.01), fill=GREY)
    for x in (160, 182, 204, 226):
        b += shape(pen.ellipse(x, 56, 4, 4, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.rect(70, 80, 310, 236), fill=WOOD)
    b += shape(pen.line([(70, 104), (310, 104)], wobble=0.4), stroke=WOOD_DARK, width=3)
    b += shape(pen.ellipse(170, 160, 44, 44, wobble=0.01), fill=SKY)
    b += shape(pen.ellipse(160, 168, 20, 19), fill=SKIN)
    b += shape(pen.ellipse(153, 166, 3, 3.6, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.ellipse(167, 166, 3, 3.6, wobble=0.0), fill=INK, stroke=None)
    b += shape(pen.line([(140, 186), (180, 186)], wobble=0.4), stroke=SCARF, width=6)
    b += shape(pen.rect(268, 150, 306, 178), fill=SCARF)
    b += shape(pen.ellipse(306, 164, 8, 14, wobble=0.0), fill=STAR)
    b += shape(pen.line([(90, 214), (140, 214)], wobble=0.4), stroke=WOOD_DARK, width=3)
    return b


def song_star():
    """110 x 110: a friendly five-pointed star asleep, white so that the scene colours it."""
    pen = Pen(720)
    b = shape(pen.smooth(star_points(55, 58, 50, 22)), fill=WHITE)
    for x in (45, 65):
        b += shape(pen.line([(x - 5, 56), (x, 60), (x + 5, 56)], wobble=0.2), width=2.5)
    return b + shape(pen.line([(49, 68), (55, 72), (61, 68)], wobble=0.2), width=2.5)


def star_map():
    """440 x 260: the paper star map, five dashed empty places joined by a dotted way that ends at the moon."""
    pen = Pen(730)
    b = shape(pen.rect(12, 14, 436, 256), fill=PAPER_SHADE, stroke=None)
    b += shape(pen.line([(4, 6), (404, 6), (428, 30), (428, 248), (4, 248)], closed=True), fill=PAPER)
    b += shape(pen.line([(404, 6), (404, 30), (428, 30)], wobble=0.3), fill=PAPER_SHADE)
    way = list(MAP_PLACES) + [(400, 70)]
    b += shape(pen.line(way, wobble=0.4), stroke=BLUE, width=3).replace("/>", ' stroke-dasharray="4 10"/>')
    for x, y in MAP_PLACES:
        b += shape(pen.smooth(star_points(x, y, 26, 12)), fill=PAPER_SHADE, stroke=WOOD_DARK,
                   width=2.5).replace("/>", ' stroke-dasharray="7 6"/>')
    b += shape(pen.line([(404, 40), (420, 58), (418, 84), (402, 98), (412, 70)], closed=True), fill=STAR)
    return b


def star_song_art():
    svg_sprite("Stars", "Sky", 1680, 720, star_sky())
    svg_sprite("Stars", "Spacecraft", 380, 260, spacecraft())
    svg_sprite("Stars", "Star", 110, 110, song_star())
    svg_sprite("Stars", "StarMap", 440, 260, star_map())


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


def main():
    os.makedirs(SPRITES, exist_ok=True)
    os.makedirs(SOUNDS, exist_ok=True)
    sprite("Arrow", arrow())
    sprite("Flag", flag(), pivot=(0.5, 0))
    sprite("Disc", disc())
    sprite("Crate", crate())
    linear = {"filter": "Linear"}
    sprite("Child", child(), pivot=(0.5, 0.02), **linear)
    sprite("ToyMouse", toy_mouse(), pivot=(0.5, 0.0), **linear)
    sprite("ToyBox", toy_box(), pivot=(0.5, 0.02), **linear)
    sprite("CheerStar", cheer_star(), **linear)
    sprite("Ball", ball(), pivot=(0.5, 0.04), **linear)
    sprite("Shadow", shadow(), **linear)
    beep(os.path.join(SOUNDS, "Beep.wav"))
    intro_art()
    puzzle_art()
    dialogue_art()
    screens_art()
    night_art()
    letters_art()
    catalog_art()
    dusk_art()
    dream_art()
    items_art()
    bed_art()
    widgets_art()
    yard_art()
    star_song_art()


if __name__ == "__main__":
    main()
