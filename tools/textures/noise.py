"""Periodic noise and cell fields over a square tile, as lists of rows of floats.

Every field wraps at the tile's edges (the lattices and cell grids repeat a whole number of
times across the tile), so a texture built from them tiles without a seam. Fields are computed
a row at a time with the per-column terms worked out once, which keeps pure Python fast enough
for 256 x 256 tiles.
"""

import math
import random


def _smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(size, cells_x, cells_y, rng):
    """Smoothly interpolated random values on a cells_x x cells_y lattice that wraps; 0..1."""
    grid = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]
    cols = []
    for x in range(size):
        fx = x * cells_x / size
        i0 = int(fx)
        cols.append((i0 % cells_x, (i0 + 1) % cells_x, _smooth(fx - i0)))
    out = []
    for y in range(size):
        fy = y * cells_y / size
        j0 = int(fy)
        ty = _smooth(fy - j0)
        r0 = grid[j0 % cells_y]
        r1 = grid[(j0 + 1) % cells_y]
        row = []
        for i0, i1, tx in cols:
            a = r0[i0] + (r0[i1] - r0[i0]) * tx
            b = r1[i0] + (r1[i1] - r1[i0]) * tx
            row.append(a + (b - a) * ty)
        out.append(row)
    return out


def fbm(size, base_x, base_y, octaves, seed, gain=0.5):
    """Octaves of value noise, each twice as fine as the last, normalised to 0..1.

    base_x and base_y are the lattice cells of the coarsest octave across the tile; unequal
    values stretch the pattern (grain, furrows, brushing)."""
    rng = random.Random(seed)
    total = [[0.0] * size for _ in range(size)]
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        layer = value_noise(size, base_x << o, base_y << o, rng)
        for trow, lrow in zip(total, layer):
            for x in range(size):
                trow[x] += lrow[x] * amp
        norm += amp
        amp *= gain
    return [[v / norm for v in row] for row in total]


def stretch(field, lo, hi):
    """Remaps the field's own range [min, max] onto [lo, hi]."""
    mn = min(min(r) for r in field)
    mx = max(max(r) for r in field)
    k = (hi - lo) / (mx - mn) if mx > mn else 0.0
    return [[lo + (v - mn) * k for v in row] for row in field]


def cells(size, count, seed, jitter=0.9):
    """Worley cells: one random point in each of count x count grid squares (wrapping).

    Returns (f1, f2, ident): distances in pixels to the nearest and second nearest point, and
    the nearest point's index 0..count²-1, per pixel."""
    rng = random.Random(seed)
    step = size / count
    pts = [[((i + 0.5 + (rng.random() - 0.5) * jitter) * step,
             (j + 0.5 + (rng.random() - 0.5) * jitter) * step) for i in range(count)]
           for j in range(count)]
    f1s, f2s, ids = [], [], []
    for y in range(size):
        cy = int(y / step)
        r1, r2, rid = [], [], []
        near = []
        for dj in (-1, 0, 1):
            j = cy + dj
            jw = j % count
            oy = (j - jw) * step
            near.append((jw, oy))
        for x in range(size):
            cx = int(x / step)
            best = second = 1e9
            bid = 0
            for jw, oy in near:
                prow = pts[jw]
                for di in (-1, 0, 1):
                    i = cx + di
                    iw = i % count
                    px, py = prow[iw]
                    dx = px + (i - iw) * step - x
                    dy = py + oy - y
                    d = dx * dx + dy * dy
                    if d < best:
                        second, best, bid = best, d, jw * count + iw
                    elif d < second:
                        second = d
            r1.append(math.sqrt(best))
            r2.append(math.sqrt(second))
            rid.append(bid)
        f1s.append(r1)
        f2s.append(r2)
        ids.append(rid)
    return f1s, f2s, ids


def normal_map(height, strength):
    """Tangent-space normals of a height field (0..1 per pixel), wrapping at the edges.

    x points along the picture's columns (u), y along its rows downwards (v, the way texture
    coordinates run from the top row), z out of the surface; strength is how many pixels of
    rise a full 0..1 height step is worth (bigger: deeper relief). Returns rows of (x, y, z)
    unit vectors."""
    size = len(height)
    out = []
    for y in range(size):
        up = height[(y - 1) % size]
        down = height[(y + 1) % size]
        row = height[y]
        line = []
        for x in range(size):
            dx = (row[(x + 1) % size] - row[x - 1]) * 0.5 * strength
            dy = (down[x] - up[x]) * 0.5 * strength
            nx, ny, nz = -dx, -dy, 1.0
            k = 1.0 / math.sqrt(nx * nx + ny * ny + 1.0)
            line.append((nx * k, ny * k, nz * k))
        out.append(line)
    return out


def mix(a, b, t):
    """Colour a..b at t (clamped to 0..1)."""
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def scale(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def smoothstep(e0, e1, v):
    t = (v - e0) / (e1 - e0)
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return t * t * (3.0 - 2.0 * t)
