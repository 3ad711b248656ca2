#!/usr/bin/env python3
"""Draws the tileable material textures every surface of the game is painted with.

For each material in tools/textures/materials.py (grass, dirt_path, rock, bark, planks, stone,
brick, metal, cloth, skin) it writes three pictures to content/textures/:

- <material>_albedo.png  base colour (sRGB, RGB),
- <material>_normal.png  tangent-space normals derived from the material's height (linear; x
                         along u to the right, y along v down the picture, z out of the
                         surface: the renderer's box mapping and mesh tangents run so),
- <material>_rough.png   roughness 0..1 as grey (linear),

and water_normal.png, the normals of a wave pattern for water surfaces. Every picture tiles
without a seam (all noise and patterns repeat a whole number of times across the tile); the tool
checks that before it writes, and the output is the same on every run (fixed seeds, no clock).

Usage:  gen_textures.py [--check] [--size N] [content-dir]
  content-dir  defaults to content/ next to this tool's folder
  --check      compare instead of writing; exit status 1 when a file differs
  --size N     tile size in pixels (default 256; only for trying larger tiles, never committed)
"""

import struct
import sys
import zlib

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool

import content_files  # noqa: E402
from textures import materials  # noqa: E402
from textures.noise import normal_map  # noqa: E402

SIZE = 256
# How much larger than the largest step between neighbouring columns (or rows) inside the picture
# the step across the tile's wrap may be before it counts as a seam. Patterns have sharp edges
# of their own (mortar, gaps between boards), so the wrap is compared with the sharpest inside.
SEAM_TOLERANCE = 1.25


def _byte(v):
    v = int(v * 255.0 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


def png(rows, channels):
    """PNG bytes of rows of pixels: channels 1 (grey: rows of floats) or 3 (rows of tuples)."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        if channels == 1:
            raw.extend(_byte(v) for v in row)
        else:
            for px in row:
                raw.extend((_byte(px[0]), _byte(px[1]), _byte(px[2])))
    colour_type = 0 if channels == 1 else 2

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def encode_normals(normals):
    return [[(0.5 + 0.5 * n[0], 0.5 + 0.5 * n[1], 0.5 + 0.5 * n[2]) for n in row]
            for row in normals]


def _channels(rows):
    """Rows of pixels as rows of tuples, whatever they were."""
    return [[px if isinstance(px, tuple) else (px,) for px in row] for row in rows]


def seam_problem(name, rows):
    """A text naming the edge where the picture does not tile, or None.

    Compares the mean step across the wrap (last column to first, last row to first) with the
    mean steps across each line between neighbouring columns (rows) inside the picture."""
    px = _channels(rows)
    h, w = len(px), len(px[0])

    def step(a, b):
        return sum(abs(x - y) for x, y in zip(a, b))

    def column_step(x0, x1):
        return sum(step(px[y][x0], px[y][x1]) for y in range(h)) / h

    def row_step(y0, y1):
        return sum(step(a, b) for a, b in zip(px[y0], px[y1])) / w

    inner_x = max(column_step(x, x + 1) for x in range(w - 1))
    inner_y = max(row_step(y, y + 1) for y in range(h - 1))
    for edge, wrap, inner in (("left/right", column_step(w - 1, 0), inner_x),
                              ("top/bottom", row_step(h - 1, 0), inner_y)):
        if wrap > SEAM_TOLERANCE * inner + 1e-3:
            return (f"{name}: a seam at the {edge} edges (mean step {wrap:.4f} across the wrap, "
                    f"at most {inner:.4f} inside)")
    return None


def pictures(size):
    """Every picture: (file name, rows, channels)."""
    out = []
    for name, (draw, seed) in materials.MATERIALS.items():
        tile = draw(size, seed)
        out.append((f"{name}_albedo.png", tile.albedo, 3))
        out.append((f"{name}_normal.png", encode_normals(normal_map(tile.height, tile.relief)), 3))
        out.append((f"{name}_rough.png", tile.rough, 1))
    water = normal_map(materials.water_height(size, materials.WATER_SEED), 10.0)
    out.append(("water_normal.png", encode_normals(water), 3))
    return out


def main(argv):
    size = SIZE
    if "--size" in argv:
        at = argv.index("--size")
        size = int(argv[at + 1])
        argv = argv[:at] + argv[at + 2:]
    files = []
    problems = []
    for name, rows, channels in pictures(size):
        problem = seam_problem(name, rows)
        if problem:
            problems.append(problem)
        files.append((f"textures/{name}", png(rows, channels)))
    if problems:
        for p in problems:
            print(p)
        return 1
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
