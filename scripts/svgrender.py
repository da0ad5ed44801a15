"""The one way the art scripts write an SVG source and render it to PNG (rsvg-convert, Debian's librsvg2-bin)."""
import os
import subprocess


def render_svg(source, png, width, height, body):
    """Writes `body` as the SVG picture `source` of `width` x `height` pixels and renders it to `png`."""
    os.makedirs(os.path.dirname(source), exist_ok=True)
    os.makedirs(os.path.dirname(png), exist_ok=True)
    with open(source, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), source, "-o", png], check=True)
