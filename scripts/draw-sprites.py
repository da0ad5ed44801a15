#!/usr/bin/env python3
"""Draws the small sprites under assets/Resources/Sprites and the test sound under tests/fixtures.

The pictures are pixel art drawn by code, so they can be made again exactly; each comes with its import
settings (".sprite.json"). Run from anywhere: scripts/draw-sprites.py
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


def sprite(name, pixels, pivot=(0.5, 0.5), pixels_per_unit=100):
    write_png(os.path.join(SPRITES, name + ".png"), pixels)
    settings = {"pixelsPerUnit": pixels_per_unit, "pivot": list(pivot), "filter": "Point"}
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
    beep(os.path.join(SOUNDS, "Beep.wav"))


if __name__ == "__main__":
    main()
