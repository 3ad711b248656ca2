"""The materials: each draws one tile's base colour, height and roughness from parameters.

A material function takes the tile size in pixels and returns a `Tile`: rows of sRGB colours
(0..1), rows of heights (0..1, what the normal map is derived from) and rows of roughness
(0..1), plus how strong its relief is. Colours are painted in the warm, saturated palette of the
game; metal, cloth and skin stay light and nearly neutral because their renderers tint them.
"""

import math
import random
from collections import namedtuple

from textures.noise import cells, fbm, mix, scale, smoothstep, stretch, value_noise

# albedo: rows of (r, g, b); height, rough: rows of floats; relief: pixels of rise per 0..1 height
Tile = namedtuple("Tile", "albedo height rough relief")


def build(size, texel, relief):
    """A tile whose texel (x, y) is what `texel(x, y)` gives: base colour, height, roughness."""
    texels = [[texel(x, y) for x in range(size)] for y in range(size)]
    return Tile(*([[t[k] for t in row] for row in texels] for k in range(3)), relief)


def _row_layout(size, widths, rng):
    """Cuts a wrapping row of `size` pixels into pieces of the given widths, from a random
    start; returns per column (piece index, pixels to the nearest cut)."""
    start = rng.randrange(size)
    cuts, at = [], 0
    for w in widths:
        cuts.append((start + at) % size)
        at += w
    piece, edge = [], []
    for x in range(size):
        best, idx = size, 0
        for k, c in enumerate(cuts):
            d = (x - c) % size          # distance past cut k
            if d < best:
                best, idx = d, k
        nxt = cuts[(idx + 1) % len(cuts)]
        ahead = (nxt - x) % size
        piece.append(idx)
        edge.append(min(best, ahead))
    return piece, edge


def _split(size, lo, hi, step, rng):
    """Random piece widths (multiples of step within lo..hi) that add up to size."""
    widths, left = [], size
    while left > 0:
        if left <= hi:
            widths.append(left)
            break
        w = rng.randrange(lo, hi + 1, step)
        if left - w < lo:
            w = left - lo
        widths.append(w)
        left -= w
    return widths


def grass(size, seed):
    patches = fbm(size, 3, 3, 3, seed)
    clumps = fbm(size, 12, 12, 3, seed + 1)
    blades = stretch(fbm(size, 40, 28, 2, seed + 2), 0, 1)
    dark, mid, light = (0.13, 0.26, 0.09), (0.28, 0.47, 0.16), (0.46, 0.61, 0.25)
    dry = (0.60, 0.57, 0.30)

    def texel(x, y):
        b = blades[y][x]
        c = clumps[y][x]
        v = 0.55 * b + 0.45 * c
        col = mix(dark, mid, v * 1.6) if v < 0.62 else mix(mid, light, (v - 0.62) * 2.6)
        col = mix(col, dry, smoothstep(0.58, 0.85, patches[y][x]) * 0.45)
        return col, v, 0.78 + 0.18 * (1 - b)

    return build(size, texel, 1.5)


def dirt_path(size, seed):
    rng = random.Random(seed)
    base = fbm(size, 4, 4, 5, seed)
    fine = value_noise(size, 64, 64, rng)
    f1, _, ids = cells(size, 14, seed + 3)
    pebble = [rng.random() for _ in range(14 * 14)]
    radius = [2.5 + rng.random() * 4.5 for _ in range(14 * 14)]
    earth_dark, earth_light = (0.33, 0.22, 0.13), (0.60, 0.46, 0.30)
    stone_dark, stone_light = (0.40, 0.36, 0.31), (0.60, 0.55, 0.48)

    def texel(x, y):
        v = 0.75 * base[y][x] + 0.25 * fine[y][x]
        col = mix(earth_dark, earth_light, (v - 0.25) * 1.8)
        hv = v * 0.5
        rv = 0.9
        k = ids[y][x]
        if pebble[k] < 0.3 and f1[y][x] < radius[k]:
            t = 1 - f1[y][x] / radius[k]
            dome = math.sqrt(t)
            col = mix(stone_dark, stone_light, pebble[k] * 2.0 + 0.3 * dome)
            hv = 0.5 + 0.5 * dome
            rv = 0.7
        elif pebble[k] < 0.3 and f1[y][x] < radius[k] + 1.5:
            col = scale(col, 0.7)  # the pebble's shadowed rim in the earth
        return col, hv, rv

    return build(size, texel, 4.0)


def rock(size, seed):
    """Weathered rock: broad facets split by cracks that come and go, over layered noise."""
    rng = random.Random(seed)
    base = fbm(size, 3, 3, 6, seed)
    fade = fbm(size, 4, 4, 3, seed + 7)
    f1, f2, ids = cells(size, 5, seed + 5, jitter=1.0)
    tone = [rng.uniform(-0.1, 0.1) for _ in range(25)]
    tint = [rng.random() for _ in range(25)]
    dark, light = (0.30, 0.29, 0.27), (0.68, 0.65, 0.60)
    warm = (0.58, 0.48, 0.38)

    def texel(x, y):
        gap = f2[y][x] - f1[y][x]
        crack = (1 - smoothstep(0.0, 3.5, gap)) * smoothstep(0.35, 0.6, fade[y][x])
        facet = 1 - min(f1[y][x] / 70.0, 1.0)
        k = ids[y][x]
        v = 0.75 * base[y][x] + 0.25 * facet
        hv = v * (1 - 0.7 * crack)
        col = mix(dark, light, (v - 0.2) * 1.5 + tone[k])
        col = mix(col, warm, tint[k] * 0.4)
        col = scale(col, 1 - 0.5 * crack)
        return col, hv, 0.72 + 0.2 * crack + 0.06 * (1 - base[y][x])

    return build(size, texel, 8.0)


def bark(size, seed, furrows=7):
    """Bark: plates between deep furrows that run along the picture's height (a trunk's
    length) and wander a little, broken across now and then."""
    rng = random.Random(seed)
    wander = fbm(size, 4, 3, 3, seed)
    breaks = value_noise(size, furrows, 5, rng)
    fine = fbm(size, 48, 8, 2, seed + 1)
    furrow_dark, plate, plate_light = (0.12, 0.08, 0.05), (0.33, 0.24, 0.16), (0.50, 0.40, 0.30)

    def texel(x, y):
        t = x * furrows / size + 1.6 * (wander[y][x] - 0.5)
        ridge = abs(math.sin(math.pi * t)) ** 0.6   # 1 on a plate, 0 in a furrow
        crossing = smoothstep(0.72, 0.8, breaks[y][x]) * (1 - smoothstep(0.8, 0.88, breaks[y][x]))
        v = ridge * (1 - 0.7 * crossing) * (0.8 + 0.2 * fine[y][x])
        col = mix(furrow_dark, plate, smoothstep(0.1, 0.55, v))
        col = mix(col, plate_light, smoothstep(0.6, 0.95, v) * fine[y][x])
        return col, v, 0.85 + 0.12 * (1 - v)

    return build(size, texel, 9.0)


def planks(size, seed, boards=8):
    rng = random.Random(seed)
    grain = fbm(size, 2, 24, 3, seed + 1)
    knots_f1, _, knot_ids = cells(size, 5, seed + 2)
    knot_on = [rng.random() < 0.3 for _ in range(25)]
    bh = size // boards
    rows = [_row_layout(size, _split(size, size // 2, size, size // 8, rng), rng)
            for _ in range(boards)]
    tone = [[rng.uniform(-0.12, 0.12) for _ in range(4)] for _ in range(boards)]
    ring_phase = [[rng.random() * 6.28 for _ in range(4)] for _ in range(boards)]
    dark, light = (0.36, 0.22, 0.11), (0.68, 0.48, 0.28)
    gap_col = (0.10, 0.06, 0.04)

    def texel(x, y):
        b = y // bh
        ly = y - b * bh
        piece, edge_x = rows[b]
        p = piece[x]
        edge = min(edge_x[x], ly, bh - 1 - ly)
        g = grain[y][x]
        rings = 0.5 + 0.5 * math.sin(ly * 0.45 + g * 14.0 + ring_phase[b][p % 4])
        v = 0.55 * g + 0.45 * rings
        col = mix(dark, light, v + tone[b][p % 4])
        k = knot_ids[y][x]
        if knot_on[k] and knots_f1[y][x] < 5.0:
            col = scale(col, 0.55 + 0.08 * knots_f1[y][x])
        bevel = smoothstep(0.0, 3.0, edge)
        if edge < 1.0:
            col = gap_col
        hv = bevel * (0.75 + 0.25 * v)
        return col, hv, 0.62 + 0.2 * (1 - v) + 0.15 * (1 - bevel)

    return build(size, texel, 5.0)


def stone(size, seed, courses=4):
    """Cut stone blocks laid in courses of random lengths, with mortar between."""
    rng = random.Random(seed)
    surface = fbm(size, 8, 8, 4, seed + 1)
    pits = fbm(size, 32, 32, 2, seed + 2)
    ch = size // courses
    rows = [_row_layout(size, _split(size, size // 5, size // 2, size // 16, rng), rng)
            for _ in range(courses)]
    tone = [[rng.uniform(-0.1, 0.1) for _ in range(8)] for _ in range(courses)]
    tilt = [[(rng.uniform(-1, 1), rng.uniform(-1, 1)) for _ in range(8)] for _ in range(courses)]
    dark, light = (0.40, 0.38, 0.35), (0.70, 0.67, 0.61)
    mortar = (0.30, 0.28, 0.25)

    def texel(x, y):
        c = y // ch
        ly = y - c * ch
        piece, edge_x = rows[c]
        p = piece[x] % 8
        edge = min(edge_x[x], ly, ch - 1 - ly)
        s = surface[y][x]
        tx, ty = tilt[c][p]
        v = 0.7 * s + 0.3 * pits[y][x]
        bevel = smoothstep(1.5, 6.0, edge)
        hv = bevel * (0.7 + 0.2 * v + 0.05 * (tx * (x % 64) / 64 + ty * ly / ch))
        if edge < 2.5:
            col, hv, rv = mix(mortar, dark, pits[y][x] * 0.5), 0.05 * pits[y][x], 0.95
        else:
            col = mix(dark, light, v + tone[c][p])
            col = scale(col, 0.8 + 0.2 * bevel)
            rv = 0.7 + 0.2 * (1 - v)
        return col, hv, rv

    return build(size, texel, 6.0)


def brick(size, seed, courses=8, per_course=4):
    rng = random.Random(seed)
    surface = fbm(size, 16, 16, 3, seed + 1)
    speck = value_noise(size, 96, 96, rng)
    bh, bw = size // courses, size // per_course
    tone = [[rng.uniform(-0.1, 0.1) for _ in range(per_course)] for _ in range(courses)]
    burnt = [[rng.random() < 0.15 for _ in range(per_course)] for _ in range(courses)]
    red, red_light = (0.42, 0.17, 0.11), (0.70, 0.34, 0.22)
    dark_brick = (0.30, 0.14, 0.10)
    mortar = (0.68, 0.64, 0.57)

    def texel(x, y):
        row = y // bh
        ly = y - row * bh
        shift = (bw // 2) * (row % 2)
        sx = (x + shift) % size
        col_i = sx // bw
        lx = sx - col_i * bw
        edge = min(lx, bw - 1 - lx, ly, bh - 1 - ly)
        v = 0.7 * surface[y][x] + 0.3 * speck[y][x]
        if edge < 2:
            col = mix(mortar, scale(mortar, 0.8), speck[y][x])
            hv, rv = 0.1 * speck[y][x], 0.95
        else:
            base = dark_brick if burnt[row][col_i] else red
            col = mix(base, red_light, v + tone[row][col_i])
            bevel = smoothstep(2.0, 5.0, edge)
            col = scale(col, 0.85 + 0.15 * bevel)
            hv = 0.4 + 0.5 * bevel + 0.1 * v
            rv = 0.8 + 0.15 * (1 - v)
        return col, hv, rv

    return build(size, texel, 4.0)


def metal(size, seed):
    rng = random.Random(seed)
    brushed = fbm(size, 1, 64, 3, seed)
    cloud = fbm(size, 4, 4, 3, seed + 1)
    scratches = [[0.0] * size for _ in range(size)]
    for _ in range(24):
        x0, y0 = rng.uniform(0, size), rng.uniform(0, size)
        ang = rng.uniform(0, math.pi)
        length = rng.uniform(10, 70)
        for s in range(int(length)):
            px = int(x0 + math.cos(ang) * s) % size
            py = int(y0 + math.sin(ang) * s) % size
            scratches[py][px] = 1.0

    def texel(x, y):
        v = 0.6 * brushed[y][x] + 0.4 * cloud[y][x]
        sc = scratches[y][x]
        g = 0.72 + 0.16 * (v - 0.5) + 0.06 * sc
        return (g, g, g * 1.02), 0.5 + 0.1 * v - 0.3 * sc, 0.38 + 0.25 * (cloud[y][x] - 0.5) - 0.15 * sc

    return build(size, texel, 2.0)


def cloth(size, seed, thread=8):
    """A plain weave: threads one over, one under, in both directions; light, to be tinted."""
    slub = fbm(size, 2, 32, 2, seed)
    slub_v = fbm(size, 32, 2, 2, seed + 1)
    wear = fbm(size, 4, 4, 3, seed + 2)

    def texel(x, y):
        cy = y // thread
        ly = (y % thread + 0.5) / thread
        cx = x // thread
        lx = (x % thread + 0.5) / thread
        weft_on_top = (cx + cy) % 2 == 0
        # Across a thread its height is a rounded bump; the thread on top wins.
        across = math.sin(ly * math.pi) if weft_on_top else math.sin(lx * math.pi)
        along = 0.75 + 0.25 * math.sin((lx if weft_on_top else ly) * math.pi)
        tone = slub[y][x] if weft_on_top else slub_v[y][x]
        hv = across * along
        g = 0.62 + 0.28 * hv + 0.08 * (tone - 0.5) - 0.06 * (wear[y][x] - 0.5)
        return (g, g * 0.98, g * 0.95), hv, 0.92 - 0.06 * hv

    return build(size, texel, 2.5)


def skin(size, seed):
    blotch = fbm(size, 4, 4, 4, seed)
    f1, _, _ = cells(size, 40, seed + 1)
    base, flush = (0.96, 0.91, 0.87), (0.97, 0.86, 0.82)

    def texel(x, y):
        b = blotch[y][x]
        pore = 1 - smoothstep(0.0, 1.6, f1[y][x])
        col = mix(base, flush, b)
        col = scale(col, 1 - 0.05 * pore)
        return col, 0.6 + 0.2 * b - 0.4 * pore, 0.55 + 0.1 * pore + 0.08 * (b - 0.5)

    return build(size, texel, 1.5)


def water_height(size, seed):
    """Wave heights for the water's normals: whole-number wave counts across the tile in
    several directions (so they wrap), roughened with a little noise."""
    rng = random.Random(seed)
    waves = [(rng.choice([1, 2, 3, 4, 5]) * rng.choice([-1, 1]), rng.choice([1, 2, 3, 4, 6]),
              rng.random() * 6.283, rng.uniform(0.5, 1.0)) for _ in range(7)]
    ripple = fbm(size, 8, 8, 3, seed + 1)
    out = []
    total = sum(w[3] for w in waves) + 0.6
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size * 6.283185307, y / size * 6.283185307
            s = sum(amp * math.sin(kx * u + ky * v + ph) for kx, ky, ph, amp in waves)
            row.append(0.5 + 0.5 * (s + 0.6 * (ripple[y][x] - 0.5) * 2) / total)
        out.append(row)
    return out


# name: (function, seed)
MATERIALS = {
    "grass": (grass, 11),
    "dirt_path": (dirt_path, 23),
    "rock": (rock, 37),
    "bark": (bark, 41),
    "planks": (planks, 53),
    "stone": (stone, 67),
    "brick": (brick, 71),
    "metal": (metal, 83),
    "cloth": (cloth, 97),
    "skin": (skin, 101),
}
WATER_SEED = 113
