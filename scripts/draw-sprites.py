#!/usr/bin/env python3
"""Draws the small sprites under assets/Resources/Sprites and the test sound under tests/fixtures.

The pictures are drawn by code, so they can be made again exactly; each comes with its import settings
(".sprite.json"). The small ones are pixel art; the bedroom's (Sprites/Bedroom) follow the game's look: flat
fills from one palette, one weight of ink outline with a slight hand-made wobble, a darker fill for shadows.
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


# The bedroom of the first morning, in the game's look. Coordinates are pixels from the top left; 100 pixels make
# one world unit. Every shape is an inside test; its outline is the band of inside pixels within INK_WIDTH of
# the outside, and a little wobble, fixed by a seed, bends each edge.

PALETTE = {
    "ink": (58, 46, 40),
    "paper": (244, 234, 210),
    "wood": (196, 140, 92),
    "woodDark": (150, 100, 62),
    "blanket": (112, 146, 190),
    "pyjama": (246, 206, 92),
    "scarf": (214, 84, 64),  # the accent of the scene
    "skin": (246, 206, 172),
    "hair": (96, 66, 48),
    "leaf": (140, 172, 116),
    "cream": (252, 248, 238),
    "shade": (120, 92, 70),
}
INK_WIDTH = 3
# Directions in which the outline looks for the outside: a ring at the ink's width and one halfway.
RING = [(math.cos(a) * r, math.sin(a) * r) for r in (INK_WIDTH, INK_WIDTH / 2) for a in
        [i * math.pi / 8 for i in range(16)]]


def rgba(name, alpha=255):
    return PALETTE[name] + (alpha,)


def wobble(seed, amount):
    """A smooth bend of about `amount` pixels along a coordinate, the same for the same seed."""
    phases = [(seed * 7.13 + k * 2.9) % (2 * math.pi) for k in range(3)]
    return lambda u: amount * (0.6 * math.sin(u * 0.045 + phases[0]) + 0.3 * math.sin(u * 0.11 + phases[1])
                               + 0.1 * math.sin(u * 0.23 + phases[2]))


def ellipse(cx, cy, rx, ry, seed=0, bend=1.2):
    w = wobble(seed, bend)

    def inside(x, y):
        a = math.atan2((y - cy) / ry, (x - cx) / rx)
        r = math.hypot((x - cx) / rx, (y - cy) / ry)
        return r <= 1 + w(a * 60) / max(rx, ry)
    return inside


def box(x0, y0, x1, y1, radius=6, seed=0, bend=1.2):
    """A rectangle with rounded corners whose edges bend a little."""
    w = wobble(seed, bend)

    def inside(x, y):
        l, r = x0 + w(y), x1 + w(y + 300)
        t, b = y0 + w(x + 600), y1 + w(x + 900)
        if not (l <= x <= r and t <= y <= b):
            return False
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points, seed=0, bend=1.0):
    w = wobble(seed, bend)

    def inside(x, y):
        # Even-odd test, with the point moved a little along the wobble so the edges bend.
        x, y = x + w(y), y + w(x + 400)
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def paint(p, inside, fill, ink=True, box_hint=None):
    """Fills a shape and draws its outline. `box_hint` (x0, y0, x1, y1) limits the pixels looked at."""
    height, width = len(p), len(p[0])
    x0, y0, x1, y1 = box_hint or (0, 0, width, height)
    for y in range(max(0, int(y0) - 4), min(height, int(y1) + 5)):
        for x in range(max(0, int(x0) - 4), min(width, int(x1) + 5)):
            px, py = x + 0.5, y + 0.5
            if not inside(px, py):
                continue
            edge = ink and any(not inside(px + dx, py + dy) for dx, dy in RING)
            p[y][x] = rgba("ink") if edge else fill


def line(p, points, width=INK_WIDTH, colour=None):
    """An ink stroke through the points."""
    colour = colour or rgba("ink")
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
        for i in range(steps + 1):
            cx, cy = ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps
            for y in range(int(cy - width), int(cy + width) + 1):
                for x in range(int(cx - width), int(cx + width) + 1):
                    if 0 <= y < len(p) and 0 <= x < len(p[0]) and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= (width / 2) ** 2:
                        p[y][x] = colour


def child():
    """The child, 1.2 units tall, facing right: yellow pyjamas, the red scarf trailing behind, big eyes."""
    p = canvas(100, 124)
    paint(p, box(30, 92, 46, 122, radius=5, seed=1), rgba("blanket"), box_hint=(30, 92, 46, 122))
    paint(p, box(52, 92, 68, 122, radius=5, seed=2), rgba("blanket"), box_hint=(52, 92, 68, 122))
    paint(p, box(24, 58, 76, 100, radius=14, seed=3), rgba("pyjama"), box_hint=(24, 58, 76, 100))
    # The scarf: a band at the neck and its end blowing back, away from where the child faces.
    paint(p, polygon([(6, 54), (30, 56), (32, 66), (10, 72), (2, 64)], seed=4), rgba("scarf"), box_hint=(0, 52, 34, 74))
    paint(p, box(22, 50, 78, 64, radius=7, seed=5), rgba("scarf"), box_hint=(22, 50, 78, 64))
    paint(p, ellipse(52, 30, 27, 26, seed=6), rgba("skin"), box_hint=(24, 3, 80, 57))
    paint(p, polygon([(26, 26), (32, 8), (52, 2), (72, 8), (80, 24), (64, 16), (44, 18)], seed=7), rgba("hair"),
          box_hint=(24, 0, 82, 28))
    for cx in (48, 66):
        paint(p, ellipse(cx, 32, 7, 9, seed=cx, bend=0.3), rgba("cream"), box_hint=(cx - 8, 22, cx + 8, 42))
        paint(p, ellipse(cx + 2, 34, 3, 4, seed=cx + 1, bend=0.1), rgba("ink"), ink=False,
              box_hint=(cx - 2, 29, cx + 6, 39))
    for cx in (40, 74):
        paint(p, ellipse(cx, 44, 4, 3, seed=cx, bend=0.1), rgba("scarf", 110), ink=False,
              box_hint=(cx - 5, 40, cx + 5, 48))
    line(p, [(54, 46), (58, 48), (62, 46)], width=2)
    return p


def door():
    """The bedroom door: wood with two sunken panels and a round knob."""
    p = canvas(170, 300)
    paint(p, box(4, 4, 166, 296, radius=6, seed=11), rgba("wood"), box_hint=(0, 0, 170, 300))
    paint(p, box(24, 26, 146, 130, radius=4, seed=12), rgba("woodDark"), box_hint=(20, 22, 150, 134))
    paint(p, box(24, 150, 146, 272, radius=4, seed=13), rgba("woodDark"), box_hint=(20, 146, 150, 276))
    paint(p, ellipse(140, 144, 9, 9, seed=14, bend=0.3), rgba("pyjama"), box_hint=(128, 132, 152, 156))
    return p


def doorway():
    """The opening behind the door: the dim hallway."""
    p = canvas(180, 310)
    paint(p, box(4, 4, 176, 306, radius=4, seed=15), rgba("shade"), box_hint=(0, 0, 180, 310))
    return p


def window_frame():
    """A window frame with four panes left open; the sky shows through from behind."""
    p = canvas(260, 220)
    outer, inner = box(4, 4, 256, 216, radius=8, seed=21), box(22, 22, 238, 198, radius=3, seed=22)
    bar_v, bar_h = box(122, 20, 138, 200, radius=2, seed=23), box(20, 102, 240, 118, radius=2, seed=24)
    paint(p, lambda x, y: (outer(x, y) and not inner(x, y)) or bar_v(x, y) or bar_h(x, y), rgba("cream"))
    return p


def pane():
    """The sky behind the window: plain white, coloured by the renderer's tint from night to morning."""
    p = canvas(230, 190)
    for y in range(190):
        for x in range(230):
            p[y][x] = (255, 255, 255, 255)
    return p


def sun():
    p = canvas(76, 76)
    paint(p, ellipse(38, 38, 33, 33, seed=31), rgba("pyjama"))
    return p


def curtain():
    """A curtain with soft folds; white, so the renderer's tint gives its colour."""
    p = canvas(120, 250)
    paint(p, polygon([(6, 4), (114, 4), (110, 246), (10, 246)], seed=41), (255, 255, 255, 255))
    for x in (34, 62, 90):
        line(p, [(x, 20), (x - 3, 120), (x + 2, 230)], width=2, colour=(200, 200, 200, 255))
    return p


def bed():
    """The bed: a wooden frame, a white pillow and the blue blanket."""
    p = canvas(380, 170)
    paint(p, box(6, 40, 30, 166, radius=6, seed=51), rgba("wood"), box_hint=(0, 36, 34, 170))
    paint(p, box(16, 96, 370, 150, radius=8, seed=52), rgba("woodDark"), box_hint=(12, 92, 374, 154))
    paint(p, box(30, 74, 364, 112, radius=12, seed=53), rgba("cream"), box_hint=(26, 70, 368, 116))
    paint(p, ellipse(78, 70, 46, 20, seed=54), rgba("cream"), box_hint=(30, 48, 126, 92))
    paint(p, polygon([(126, 66), (360, 70), (366, 118), (122, 116)], seed=55), rgba("blanket"),
          box_hint=(118, 62, 370, 122))
    return p


def cushion():
    """A floor cushion; white, so each one takes its colour from its renderer."""
    p = canvas(110, 54)
    paint(p, ellipse(55, 28, 50, 22, seed=61), (255, 255, 255, 255))
    line(p, [(30, 26), (55, 30), (80, 26)], width=2)
    return p


def clock():
    """An alarm clock: two bells, a round face and two hands."""
    p = canvas(90, 96)
    for cx in (22, 68):
        paint(p, ellipse(cx, 16, 14, 11, seed=cx), rgba("scarf"), box_hint=(cx - 16, 2, cx + 16, 30))
    paint(p, ellipse(45, 56, 38, 36, seed=71), rgba("scarf"), box_hint=(4, 18, 86, 94))
    paint(p, ellipse(45, 56, 28, 26, seed=72), rgba("cream"), box_hint=(14, 28, 76, 84))
    line(p, [(45, 56), (45, 38)])
    line(p, [(45, 56), (58, 62)])
    return p


def shelf():
    p = canvas(200, 26)
    paint(p, box(4, 4, 196, 22, radius=3, seed=81), rgba("wood"))
    return p


def rug():
    p = canvas(260, 60)
    paint(p, ellipse(130, 30, 124, 25, seed=91), rgba("scarf", 255))
    paint(p, ellipse(130, 30, 96, 15, seed=92), rgba("pyjama"), box_hint=(30, 12, 230, 48))
    return p


def shadow():
    """A soft cast shadow, laid under things on the floor."""
    p = canvas(120, 30)
    paint(p, ellipse(60, 15, 56, 12, seed=101, bend=0.5), rgba("shade", 90), ink=False)
    return p


def bedroom():
    linear = {"filter": "Linear"}
    sprite("Bedroom/Child", child(), pivot=(0.5, 0), **linear)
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
    sprite("Bedroom/Shadow", shadow(), **linear)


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
    bedroom()
    beep(os.path.join(SOUNDS, "Beep.wav"))


if __name__ == "__main__":
    main()
