#!/usr/bin/env python3
"""Draws the small sprites under assets/Resources/Sprites and the test sound under tests/fixtures.

The pictures are drawn by code, so they can be made again exactly; each comes with its import settings
(".sprite.json"). The first few are pixel art for the engine's tests; the path demo's pictures (the child,
the toy mouse, the toy box, the cheer star, a shadow) and the bedroom's (Sprites/Bedroom) follow the game's
look: flat fills from the palette below inside one ink outline, painted at four times their size and scaled
down for smooth edges.
Run from anywhere: scripts/draw-sprites.py
"""
import json
import math
import os
import struct
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "Resources", "Sprites")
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


def sprite(name, pixels, pivot=(0.5, 0.5), pixels_per_unit=100, filter="Point"):
    os.makedirs(os.path.dirname(os.path.join(SPRITES, name)), exist_ok=True)
    write_png(os.path.join(SPRITES, name + ".png"), pixels)
    settings = {"pixelsPerUnit": pixels_per_unit, "pivot": list(pivot), "filter": filter}
    with open(os.path.join(SPRITES, name + ".sprite.json"), "w") as f:
        json.dump(settings, f, indent=2)
        f.write("\n")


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


# ---- the bedroom of the first morning (BedroomMorning): the child and the shadow are the ones above

def door():
    """170 x 300, hinged at its lower left corner: wood with two sunken panels and a brass knob."""
    p = Painter(170, 300)
    o = 2.2
    p.rounded(4, 4, 166, 296, 4, WOOD, o)
    p.rounded(24, 26, 146, 130, 3, WOOD_DARK, o)
    p.rounded(24, 150, 146, 272, 3, WOOD_DARK, o)
    p.ellipse(140, 144, 8, 8, STAR, o)
    return p.pixels()


def doorway():
    """180 x 310, its lower left corner on the floor: the dim hallway behind the door."""
    p = Painter(180, 310)
    p.rounded(3, 3, 177, 307, 3, TROUSERS, 2.2)
    return p.pixels()


def window_frame():
    """260 x 220: a white frame with a cross of bars; the four panes are left open for the sky behind."""
    p = Painter(260, 220)

    def inside(x, y, g):
        def within(x0, y0, x1, y1, grow):
            return x0 - grow <= x <= x1 + grow and y0 - grow <= y <= y1 + grow
        frame = within(4, 4, 256, 216, g) and not within(22, 22, 238, 198, -g)
        return frame or within(122, 22, 138, 198, g) or within(22, 102, 238, 118, g)
    p.shape(inside, (4, 4, 256, 216), WHITE, 2.2)
    return p.pixels()


def pane():
    """230 x 190 of plain white: the sky, coloured by its renderer from night to morning."""
    return [[(255, 255, 255, 255)] * 230 for _ in range(190)]


def sun():
    p = Painter(76, 76)
    p.ellipse(38, 38, 33, 33, STAR, 2.2)
    return p.pixels()


def curtain():
    """120 x 250, hanging from its top edge: white with soft folds, so its renderer gives its colour."""
    p = Painter(120, 250)
    p.polygon([(6, 4), (114, 4), (110, 246), (10, 246)], WHITE, 2.2)
    for x in (34, 62, 90):
        p.line(x, 20, x - 3, 230, 1.6, (214, 208, 200, 255))
    return p.pixels()


def bed():
    """380 x 170, standing on its feet: a wooden frame, a white mattress and pillow, the blue blanket."""
    p = Painter(380, 170)
    o = 2.2
    p.rounded(6, 40, 30, 166, 5, WOOD, o)
    p.rounded(16, 96, 370, 150, 6, WOOD_DARK, o)
    p.rounded(30, 74, 364, 112, 10, WHITE, o)
    p.ellipse(78, 72, 46, 18, WHITE, o)
    p.polygon([(126, 66), (360, 70), (366, 118), (122, 116)], SHIRT, o)
    return p.pixels()


def cushion():
    """110 x 54, resting on its bottom: white, so each cushion takes its colour from its renderer."""
    p = Painter(110, 54)
    p.ellipse(55, 28, 50, 22, WHITE, 2.2)
    p.line(30, 28, 80, 28, 1.6, INK)
    return p.pixels()


def clock():
    """90 x 96, standing on its base: an alarm clock with two bells, a round face and two hands."""
    p = Painter(90, 96)
    o = 2.2
    for cx in (22, 68):
        p.ellipse(cx, 16, 14, 11, SCARF, o)
    p.ellipse(45, 56, 37, 35, SCARF, o)
    p.ellipse(45, 56, 27, 25, WHITE, o)
    p.line(45, 56, 45, 38, 2.4, INK)
    p.line(45, 56, 58, 62, 2.4, INK)
    return p.pixels()


def shelf():
    p = Painter(200, 26)
    p.rounded(4, 4, 196, 22, 3, WOOD, 2.2)
    return p.pixels()


def rug():
    p = Painter(260, 60)
    p.ellipse(130, 30, 124, 25, SCARF, 2.2)
    p.ellipse(130, 30, 96, 15, STAR)
    return p.pixels()


def bedroom():
    linear = {"filter": "Linear"}
    sprite("Bedroom/Door", door(), pivot=(0, 0), **linear)
    sprite("Bedroom/Doorway", doorway(), pivot=(0, 0), **linear)
    sprite("Bedroom/WindowFrame", window_frame(), **linear)
    sprite("Bedroom/Pane", pane(), **linear)
    sprite("Bedroom/Sun", sun(), **linear)
    sprite("Bedroom/Curtain", curtain(), pivot=(0.5, 1), **linear)
    sprite("Bedroom/Bed", bed(), pivot=(0.5, 0), **linear)
    sprite("Bedroom/Cushion", cushion(), pivot=(0.5, 0), **linear)
    sprite("Bedroom/Clock", clock(), pivot=(0.5, 0), **linear)
    sprite("Bedroom/Shelf", shelf(), pivot=(0.5, 1), **linear)
    sprite("Bedroom/Rug", rug(), pivot=(0.5, 0), **linear)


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
    bedroom()
    beep(os.path.join(SOUNDS, "Beep.wav"))


if __name__ == "__main__":
    main()
