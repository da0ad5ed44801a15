#!/usr/bin/env python3
"""Draws the pictures of the camera filters (the CameraFilter component) as SVG sources in assets/Art/Filters and
renders them with rsvg-convert (Debian's librsvg2-bin) into assets/Resources/Textures/Filters:

- PaperGrain: the overlay of every mood, an uneven ink mottle and ink specks at a low alpha, and a soft darkening toward the corners (the one gradient, like the night sky's, since light falls
  off smoothly). The filter's own moving grain gives the fine texture, so this one is soft.
- MorningLight: a multiply picture, warm white where the sun falls through the bedroom's window (upper left)
  and a little honeyed toward the far corner.
- NightLight: a multiply picture for the night and the dream: the house's night blue, lighter around a moon
  glow in the upper middle.

All three are 640 x 360; the filter stretches them over any screen.
Run from anywhere: scripts/draw-camera-filters.py
"""
import os
import random

from svgrender import render_svg

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "assets", "Art", "Filters")
OUT = os.path.join(ROOT, "assets", "Resources", "Textures", "Filters")

PAPER = "#F4EAD2"
INK = "#3B2F2A"
HONEY = "#F6C85F"
NIGHT = "#2E3A63"


def render(name, width, height, body):
    render_svg(os.path.join(ART, name + ".svg"), os.path.join(OUT, name + ".png"), width, height, body)


def paper_grain():
    w, h = 640, 360
    rng = random.Random(31)
    parts = [
        # A faint ink mottle, as of uneven paper; the filter's own moving grain gives the fine texture.
        '<filter id="mottle" x="0" y="0" width="100%" height="100%">'
        '<feTurbulence type="fractalNoise" baseFrequency="0.012" numOctaves="2" seed="3" result="m"/>'
        '<feColorMatrix in="m" type="matrix" values="0 0 0 0 0.23  0 0 0 0 0.18  0 0 0 0 0.16  '
        '0 0 0 0.9 -0.38"/></filter>',
        '<radialGradient id="corners" cx="50%" cy="50%" r="75%">'
        f'<stop offset="0.55" stop-color="{INK}" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="{INK}" stop-opacity="0.42"/></radialGradient>',
        f'<rect width="{w}" height="{h}" filter="url(#mottle)" opacity="0.5"/>',
    ]
    # Ink specks, as on cheap drawing paper: small, irregular and few.
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.6, 1.6)
        parts.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r:.2f}" ry="{r * rng.uniform(0.5, 1):.2f}" '
                     f'fill="{INK}" opacity="{rng.uniform(0.12, 0.3):.2f}"/>')
    parts.append(f'<rect width="{w}" height="{h}" fill="url(#corners)"/>')
    render("PaperGrain", w, h, "\n".join(parts) + "\n")


def morning_light():
    w, h = 640, 360
    body = (
        '<radialGradient id="sun" cx="22%" cy="18%" r="95%">'
        '<stop offset="0" stop-color="#FFFDF6"/>'
        '<stop offset="0.55" stop-color="#FCEFD6"/>'
        f'<stop offset="1" stop-color="{HONEY}"/></radialGradient>\n'
        f'<rect width="{w}" height="{h}" fill="url(#sun)"/>\n'
    )
    render("MorningLight", w, h, body)


def night_light():
    w, h = 640, 360
    body = (
        '<radialGradient id="moon" cx="50%" cy="12%" r="100%">'
        '<stop offset="0" stop-color="#C9D3F2"/>'
        '<stop offset="0.5" stop-color="#8593C4"/>'
        f'<stop offset="1" stop-color="{NIGHT}"/></radialGradient>\n'
        f'<rect width="{w}" height="{h}" fill="url(#moon)"/>\n'
    )
    render("NightLight", w, h, body)


if __name__ == "__main__":
    paper_grain()
    morning_light()
    night_light()
