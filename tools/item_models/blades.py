"""Builders of the items' shaped parts: sword blades with edges and points, axe bits that thin
to their edge, bow limbs that curve and taper with a string between the tips, mace flanges and
spikes, arrow vanes and a faceted throwing star. Each returns a function
build(mesh, key, frame) for export.shaped."""

import math

from item_models import mesh as M

# ---------------------------------------------------------------- swords


def _section(kind, xc, y, w, t, edge_side=1):
    """The blade's cross-section at height y as a loop of points: a hexagon (flat with bevelled
    edges), a diamond (a ridge down the middle) or a wedge (a back and one edge, on side
    edge_side of the middle)."""
    if kind == "hex":
        pts = [(-w / 2, 0), (-w / 4, t / 2), (w / 4, t / 2), (w / 2, 0), (w / 4, -t / 2),
               (-w / 4, -t / 2)]
    elif kind == "diamond":
        pts = [(-w / 2, 0), (0, t / 2), (w / 2, 0), (0, -t / 2)]
    else:
        s = edge_side
        pts = [(-s * w / 2, t / 2), (s * w / 2, 0), (-s * w / 2, -t / 2)]
    return [(xc + x, y, z) for x, z in pts]


def sword_blade(style, b0, length, width, thick):
    """A blade from the guard at y = b0 up to its point, `length` long and `width` wide."""
    n = 14

    def profile(f):
        # (width, centre x) at fraction f of the length.
        if style in ("broad", "long"):
            knee = 0.84 if style == "broad" else 0.88
            w = width if f < knee else width * math.sqrt(max(0.0, (1 - f) / (1 - knee)))
            return w, 0.0
        if style == "slim":
            w = width * (1 - 0.25 * f)
            return (w if f < 0.9 else w * (1 - f) / 0.1), 0.0
        if style == "tapered":
            w = width * (1 - 0.65 * f)
            return (w if f < 0.86 else w * (1 - f) / 0.14), 0.0
        if style == "curved":
            w = width * (1 + 0.15 * f)
            w = w if f < 0.82 else w * ((1 - f) / 0.18) ** 0.8
            return w, length * 0.16 * f * f
        # falchion: widens towards a clipped point; its back stays straight
        back = -width * 0.4
        w = width * (0.8 + 0.45 * f)
        if f > 0.78:
            w *= ((1 - f) / 0.22) ** 0.7
        return w, back + w / 2

    kind = {"broad": "hex", "long": "hex", "slim": "diamond", "tapered": "diamond"}.get(
        style, "wedge")
    # A curved blade cuts with its outer (convex, -x) side, a falchion with its belly (+x).
    edge_side = -1 if style == "curved" else 1

    def build(mesh, key, frame):
        stations = []
        for k in range(n + 1):
            f = k / n
            w, xc = profile(f)
            y = b0 + f * length
            t = thick * (1 - 0.45 * f)
            if w < 1e-4:
                stations.append([(xc, y, 0.0)] * len(_section(kind, 0, 0, 1, 1)))
            else:
                stations.append(_section(kind, xc, y, w, t, edge_side))
        M.loft(mesh, key, frame, stations)
    return build


# ---------------------------------------------------------------- axes


def axe_bit(side, reach, tall, eye_h, thick, beard=False, crescent=False, u0=0.0, u1=1.0):
    """One bit of an axe head from the eye (x = ±0.03) out to its edge, as the part of it
    between fractions u0 and u1 of the way out (the cheek and the brighter edge are separate
    parts). side: +1 towards +x, -1 towards -x."""
    drop = tall * 0.45 if beard else 0.0

    def surface(u, v):
        g = u0 + (u1 - u0) * u
        flare = g ** 1.6
        lo = -eye_h / 2 + (-tall / 2 - drop + eye_h / 2) * (g ** 2.2 if beard else flare)
        hi = eye_h / 2 + (tall / 2 - eye_h / 2) * flare
        y = lo + (hi - lo) * v
        out = reach * g
        if crescent:
            out = reach * g * (0.72 + 0.28 * math.sin(math.pi * v))
        elif beard:
            out = reach * g * (1 - 0.25 * (1 - v) ** 2)
        return (side * (0.03 + out), y)

    def thickness(u, v):
        g = u0 + (u1 - u0) * u
        return thick * (1 - g) ** 1.1 + 0.002

    def build(mesh, key, frame):
        M.patch(mesh, key, frame, surface, thickness, nu=3, nv=6)
    return build


# ---------------------------------------------------------------- bows


def bow_limbs(grip, segs, turns, width):
    """Both limbs from the grip's ends (y = ±grip) as curved, tapering tubes, and the string
    between the tips. Returns (limb builder, string builder, upper tip (y, z))."""
    paths = {}
    for side in (1, -1):
        y, z, angle = side * grip, 0.0, 0.0
        pts = [(0.0, y, z)]
        for length, turn in zip(segs, turns):
            for _ in range(3):  # each segment bends in three steps: a smooth curve
                angle += turn / 3
                y += math.cos(math.radians(angle)) * side * length / 3
                z += math.sin(math.radians(angle)) * length / 3
                pts.append((0.0, y, z))
        paths[side] = pts
    tip = paths[1][-1]

    def limbs(mesh, key, frame):
        for side in (1, -1):
            pts = paths[side]
            radii = [width / 2 * (1.05 - 0.55 * k / (len(pts) - 1)) for k in range(len(pts))]
            M.tube(mesh, key, frame, pts, radii, sides=8)

    def string(mesh, key, frame):
        low = paths[-1][-1]
        M.tube(mesh, key, frame, [tip, ((tip[0] + low[0]) / 2, 0.0, tip[2]), low],
               [0.0035] * 3, sides=5)
    return limbs, string, (tip[1], tip[2])


# ---------------------------------------------------------------- maces


def mace_flanges(count, r, hy):
    """`count` plates round the head's core, each pointed outwards and thinning to its rim."""

    def surface(u, v):
        x = r * (0.3 + 0.85 * u)
        h = r * (1.05 - 0.5 * u ** 1.5)
        return (x, hy + (v - 0.5) * 2 * h)

    def thickness(u, v):
        return 0.022 * (1 - u) + 0.006

    def build(mesh, key, frame):
        for k in range(count):
            f = frame.then(M.Frame(rotation=(0, 360 * k / count, 0)))
            M.patch(mesh, key, f, surface, thickness, nu=3, nv=4)
    return build


def mace_spikes(directions, r, span, hy, base=0.03):
    """Cone spikes out of a ball of radius r at height hy, two per direction (Euler degrees of
    the axis through the ball), reaching span / 2 from the centre."""
    length = span / 2 - r * 0.6

    def build(mesh, key, frame):
        for d in directions:
            for flip in (0, 180):
                f = frame.then(M.Frame((0, hy, 0), d)).then(M.Frame(rotation=(flip, 0, 0)))
                M.cone(mesh, key, f.then(M.Frame((0, r * 0.6 + length / 2, 0))),
                       [base, length, base], 8)
    return build


# ---------------------------------------------------------------- ammunition


def vane(length, width, thick=0.003):
    """An arrow's fletching vane in its box's place: full width at the nock end (+y), running
    out to nothing towards the head."""

    def surface(u, v):
        y = (u - 0.5) * length
        w = width / 2 * (0.15 + 0.85 * u ** 0.8)
        return ((v - 0.5) * 2 * w, y)

    def build(mesh, key, frame):
        M.patch(mesh, key, frame, surface, lambda u, v: thick, nu=4, nv=2)
    return build


def star(points, outer, inner, thick):
    """A flat star with `points` points facing +z, faceted from a raised middle to sharp
    edges."""

    def build(mesh, key, frame):
        rim = []
        for k in range(points * 2):
            a = math.pi * k / points
            r = outer if k % 2 == 0 else inner
            rim.append((-math.sin(a) * r, math.cos(a) * r, 0.0))
        tris = []
        for s in (1, -1):
            c = (0.0, 0.0, s * thick / 2)
            for k in range(len(rim)):
                tris.append(M._outwards((c, rim[k], rim[(k + 1) % len(rim)]), (0, 0, -s)))
        mesh.add_flat(key, frame, tris)
    return build


# ---------------------------------------------------------------- guns


def stock(stations, along="z"):
    """A wooden stock or grip through chamfered rectangular sections: each station is (centre
    (x, y, z), half width along x, half height), the sections square to `along` ("z": a fore
    stock or butt running with the barrel, height along y; "y": a grip running down, height
    along z)."""

    def section(c, hw, hh):
        k = 0.35  # how much of each corner is cut away
        pts = [(-hw, -hh * (1 - k)), (-hw * (1 - k), -hh), (hw * (1 - k), -hh), (hw, -hh * (1 - k)),
               (hw, hh * (1 - k)), (hw * (1 - k), hh), (-hw * (1 - k), hh), (-hw, hh * (1 - k))]
        if along == "z":
            return [(c[0] + a, c[1] + b, c[2]) for a, b in pts]
        return [(c[0] + a, c[1], c[2] + b) for a, b in pts]

    def build(mesh, key, frame):
        M.loft(mesh, key, frame, [section(c, hw, hh) for c, hw, hh in stations])
    return build
