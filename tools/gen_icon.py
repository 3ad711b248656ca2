#!/usr/bin/env python3
"""Draws the game's icon: a sword raised over a mountain ridge against a low sun, in the warm
dusk palette of the menus (tools/gen_menu_scenes.py), on a rounded tile.

The picture is a few shapes given by signed distances (the tile, the sun, two ridge lines, the
blade, its guard, grip and pommel), drawn straight at every size with one sample per pixel and
edges smoothed over a pixel, so the small sizes stay crisp instead of being shrunk from a big
one. Output is RGBA PNG written with zlib: nothing binary is committed, the build runs this.

Usage:  gen_icon.py OUT-DIR [SIZE ...]
  writes OUT-DIR/<n>x<n>/apps/ridgeblade.png for each size (default: the sizes in SIZES),
  the layout of an icon theme's folder (share/icons/hicolor).
"""

import math
import pathlib
import struct
import sys
import zlib

NAME = "ridgeblade"
SIZES = [16, 24, 32, 48, 64, 128, 256]

# Palette (0..1 sRGB), from the menus' warm dusk over the mountains.
NIGHT = (0.14, 0.08, 0.07)
DUSK = (0.45, 0.17, 0.12)
EMBER = (0.78, 0.33, 0.17)
AMBER = (0.93, 0.62, 0.26)
SUN = (1.0, 0.80, 0.42)
RIDGE_FAR = (0.30, 0.13, 0.13)
RIDGE_NEAR = (0.17, 0.08, 0.08)
OUTLINE = (0.08, 0.04, 0.03)
STEEL = (0.93, 0.90, 0.86)
STEEL_SHADE = (0.70, 0.66, 0.64)
GOLD = (1.0, 0.83, 0.30)
GRIP = (0.45, 0.22, 0.10)

# Geometry, in icon units: 0..1 across, y downwards.
TILE_MARGIN = 0.03
TILE_RADIUS = 0.2
HORIZON = 0.66             # where the sky meets the far ridge's foot
SUN_CENTRE = (0.52, 0.55)
SUN_RADIUS = 0.2
# Ridge lines: (x, y) corners; the land below each line is filled.
RIDGE_FAR_LINE = [(-0.1, 0.66), (0.12, 0.52), (0.26, 0.60), (0.42, 0.46), (0.58, 0.58),
                  (0.74, 0.44), (0.9, 0.56), (1.1, 0.5)]
RIDGE_NEAR_LINE = [(-0.1, 0.78), (0.18, 0.66), (0.36, 0.74), (0.56, 0.64), (0.8, 0.76),
                   (1.1, 0.68)]
# The sword, upright along x = 0.5 and tilted by SWORD_TILT degrees about its guard.
SWORD_TILT = -14
TIP = 0.09                 # y of the point
SHOULDER = 0.2             # y where the point's taper ends
BLADE_HALF = 0.06          # half the blade's width
GUARD_Y = 0.7              # centre of the cross-guard
GUARD_HALF = (0.2, 0.032)  # half width and half height
GRIP_END = 0.85            # lower end of the grip
GRIP_HALF = 0.03
POMMEL = (0.885, 0.05)     # centre y and radius
EDGE = 0.018               # dark outline around the sword, for its silhouette on any ground


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_box(px, py, cx, cy, hx, hy, r):
    qx = abs(px - cx) - hx + r
    qy = abs(py - cy) - hy + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def polygon(px, py, pts):
    """Signed distance to a closed polygon (negative inside)."""
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = px - ax, py - ay
        t = min(max((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0), 1.0)
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def land(line):
    """The region below a ridge line, as a polygon closed under the icon."""
    return line + [(line[-1][0], 1.2), (line[0][0], 1.2)]


def sword_distances(px, py):
    """Distances to the sword's parts, measured in the sword's own upright frame, and the
    point's x in that frame."""
    a = math.radians(SWORD_TILT)
    cx, cy = 0.5, GUARD_Y
    dx, dy = px - cx, py - cy
    ux = cx + dx * math.cos(a) - dy * math.sin(a)
    uy = cy + dx * math.sin(a) + dy * math.cos(a)
    blade = polygon(ux, uy, BLADE)
    fuller = rounded_box(ux, uy, 0.5, (SHOULDER + GUARD_Y) / 2, 0.012,
                         (GUARD_Y - SHOULDER) / 2 - 0.02, 0.012)
    guard = rounded_box(ux, uy, 0.5, GUARD_Y, GUARD_HALF[0], GUARD_HALF[1], GUARD_HALF[1])
    grip = rounded_box(ux, uy, 0.5, (GUARD_Y + GRIP_END) / 2, GRIP_HALF,
                       (GRIP_END - GUARD_Y) / 2, 0.01)
    pommel = math.hypot(ux - 0.5, uy - POMMEL[0]) - POMMEL[1]
    return blade, fuller, guard, grip, pommel, ux


BLADE = [(0.5, TIP), (0.5 + BLADE_HALF, SHOULDER), (0.5 + BLADE_HALF, GUARD_Y),
         (0.5 - BLADE_HALF, GUARD_Y), (0.5 - BLADE_HALF, SHOULDER)]
FAR = land(RIDGE_FAR_LINE)
NEAR = land(RIDGE_NEAR_LINE)


def render(size):
    """RGBA rows of the icon at `size` x `size` pixels."""
    px_size = 1.0 / size

    def cover(d):
        # Coverage of a pixel by a shape at signed distance d (icon units), over one pixel.
        return min(max(0.5 - d / px_size, 0.0), 1.0)

    rows = []
    for j in range(size):
        y = (j + 0.5) / size
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) / size
            tile = rounded_box(x, y, 0.5, 0.5, 0.5 - TILE_MARGIN, 0.5 - TILE_MARGIN, TILE_RADIUS)
            alpha = cover(tile)
            if alpha <= 0.0:
                row += b"\0\0\0\0"
                continue
            # Sky: night at the top, dusk, embers at the horizon, with the sun's glow.
            if y < 0.4:
                colour = mix(NIGHT, DUSK, y / 0.4)
            else:
                colour = mix(DUSK, EMBER, (y - 0.4) / (HORIZON - 0.4))
            sun_d = math.hypot(x - SUN_CENTRE[0], y - SUN_CENTRE[1]) - SUN_RADIUS
            colour = mix(colour, AMBER, 0.55 * math.exp(-max(sun_d, 0.0) * 9.0))
            colour = mix(colour, mix(SUN, AMBER, (y - 0.42) / 0.3), cover(sun_d))
            colour = mix(colour, RIDGE_FAR, cover(polygon(x, y, FAR)))
            colour = mix(colour, RIDGE_NEAR, cover(polygon(x, y, NEAR)))
            blade, fuller, guard, grip, pommel, ux = sword_distances(x, y)
            whole = min(blade, guard, grip, pommel)
            colour = mix(colour, OUTLINE, cover(whole - EDGE))
            # The blade's right half lies in shade, so it reads as a ground edge.
            steel = STEEL_SHADE if ux > 0.5 else STEEL
            colour = mix(colour, steel, cover(blade))
            colour = mix(colour, STEEL_SHADE, 0.6 * cover(fuller))
            colour = mix(colour, GRIP, cover(grip))
            colour = mix(colour, GOLD, cover(guard))
            colour = mix(colour, GOLD, cover(pommel))
            row += bytes(round(c * 255) for c in colour)
            row.append(round(alpha * 255))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    out = pathlib.Path(argv[0])
    sizes = [int(a) for a in argv[1:]] or SIZES
    for size in sizes:
        path = out / f"{size}x{size}" / "apps" / f"{NAME}.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(size, render(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
