"""The mesh builder of the characters: vertices with a colour and up to four bone weights, and the
shapes the bodies and clothes are made of (ellipsoids, tubes along a path, sheets with a
thickness). Everything is in model space in metres: x right, y up, z forward, feet on y = 0."""

import math

from characters import rig


# ---------------------------------------------------------------- small vector helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return mul(a, 1 / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smoothstep(a, b, v):
    if b == a:
        return 1.0 if v >= a else 0.0
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def rotate_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rotate_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rotate_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


# ---------------------------------------------------------------- skin weights
#
# A weight rule maps a model-space point to {bone name: weight}. The builder keeps the four
# largest and scales them to add up to 1.


def rigid(bone):
    """Every point follows one bone."""
    w = {bone: 1.0}
    return lambda p: w


def chain(joints, blend):
    """A limb along a chain of bones: `joints` is [(bone, point where it starts), ...] down the
    limb. A point is projected on the polyline through the joint points; across each joint the
    weight passes from the bone above to the bone below over `blend` metres on either side, so
    elbows and knees bend without tearing."""
    pts = [j[1] for j in joints]
    bones = [j[0] for j in joints]
    seg_len = [math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    starts = [0.0]
    for length in seg_len:
        starts.append(starts[-1] + length)

    def along(p):
        best, best_s = 1e9, 0.0
        for i in range(len(pts) - 1):
            a, b = pts[i], pts[i + 1]
            d = sub(b, a)
            ll = dot(d, d)
            t = dot(sub(p, a), d) / ll if ll > 0 else 0.0
            # The chain runs on past its ends so that caps and overhangs keep their blend.
            lo = -10.0 if i == 0 else 0.0
            hi = 10.0 if i == len(pts) - 2 else 1.0
            t = min(hi, max(lo, t))
            q = add(a, mul(d, t))
            dist = math.dist(p, q)
            if dist < best - 1e-9:
                best, best_s = dist, starts[i] + t * seg_len[i]
        return best_s

    def weights(p):
        s = along(p)
        out = {}
        rest = 1.0
        for i in range(1, len(bones)):
            t = smoothstep(starts[i] - blend, starts[i] + blend, s)
            w = rest * (1 - t)
            if w > 0:
                out[bones[i - 1]] = out.get(bones[i - 1], 0) + w
            rest *= t
        if rest > 0:
            out[bones[-1]] = out.get(bones[-1], 0) + rest
        return out

    return weights


def mixed(rule_a, rule_b, amount):
    """Blends two rules: `amount(p)` 0..1 is the share of `rule_b`."""
    def weights(p):
        t = amount(p)
        out = {b: w * (1 - t) for b, w in rule_a(p).items()}
        if t > 0:
            for b, w in rule_b(p).items():
                out[b] = out.get(b, 0) + w * t
        return out
    return weights


def limit(weights):
    """The four largest weights, scaled to add up to 1, as ([4 joint indices], [4 weights])."""
    items = sorted(((w, b) for b, w in weights.items() if w > 1e-4), reverse=True)[:4]
    total = sum(w for w, _ in items)
    joints = [rig.index(b) for _, b in items]
    ws = [w / total for w, _ in items]
    while len(joints) < 4:
        joints.append(0)
        ws.append(0.0)
    return joints, ws


# ---------------------------------------------------------------- the builder


class Surface:
    """The vertices and triangles of one material."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.colors = []
        self.joints = []
        self.weights = []
        self.indices = []


class Builder:
    """Collects the shapes of one character, by material ("cloth" matte, "metal" shiny)."""

    def __init__(self):
        self.surfaces = {}

    def surface(self, material):
        return self.surfaces.setdefault(material, Surface())

    def grid(self, rows, wrap, color, weights, material="cloth", flip=False):
        """A quad grid through `rows` (lists of points of equal length); with `wrap` each row
        closes on itself. `color` is an RGB triple or a function (point, row, column) -> RGB.
        Returns the index of its first vertex."""
        s = self.surface(material)
        base = len(s.positions)
        nr, nc = len(rows), len(rows[0])
        for r, row in enumerate(rows):
            for c, p in enumerate(row):
                s.positions.append(p)
                col = color(p, r, c) if callable(color) else color
                s.colors.append(tuple(col))
                j, w = limit(weights(p))
                s.joints.append(j)
                s.weights.append(w)
        tris = []
        cols = nc if wrap else nc - 1
        for r in range(nr - 1):
            for c in range(cols):
                a = base + r * nc + c
                b = base + r * nc + (c + 1) % nc
                d = base + (r + 1) * nc + c
                e = base + (r + 1) * nc + (c + 1) % nc
                tris.append((a, d, b) if not flip else (a, b, d))
                tris.append((b, d, e) if not flip else (b, e, d))
        s.indices.extend(tris)
        return base

    def fan(self, ring_start, count, centre, color, weights, material="cloth", flip=False):
        """Closes a ring of `count` vertices starting at index `ring_start` with a fan to
        `centre`."""
        s = self.surface(material)
        base = len(s.positions)
        s.positions.append(centre)
        s.colors.append(tuple(color))
        j, w = limit(weights(centre))
        s.joints.append(j)
        s.weights.append(w)
        tris = []
        for c in range(count):
            a, b = ring_start + c, ring_start + (c + 1) % count
            tris.append((base, b, a) if not flip else (base, a, b))
        s.indices.extend(tris)

    def finish(self):
        """Smooth normals: each vertex takes the area-weighted average of its triangles'."""
        for s in self.surfaces.values():
            acc = [(0.0, 0.0, 0.0)] * len(s.positions)
            for a, b, c in s.indices:
                pa, pb, pc = s.positions[a], s.positions[b], s.positions[c]
                n = cross(sub(pb, pa), sub(pc, pa))
                for i in (a, b, c):
                    acc[i] = add(acc[i], n)
            s.normals = [norm(n) for n in acc]
        return self

    def triangle_count(self):
        return sum(len(s.indices) for s in self.surfaces.values())

    # ------------------------------------------------------------ shapes

    def ellipsoid(self, centre, radii, color, weights, seg=14, rings=9, material="cloth",
                  shape=None, turn=(0, 0, 0)):
        """An ellipsoid of `radii` about `centre`, turned by Euler degrees `turn` (x, then y,
        then z). `shape(u, v, p)` may move each local point p (u around 0..1 from +z towards +x,
        v from the top 0 to the bottom 1) before it is placed."""
        rows = []
        for r in range(1, rings):
            v = r / rings
            th = math.pi * v
            row = []
            for c in range(seg):
                u = c / seg
                ph = 2 * math.pi * u
                p = (radii[0] * math.sin(th) * math.sin(ph), radii[1] * math.cos(th),
                     radii[2] * math.sin(th) * math.cos(ph))
                if shape:
                    p = shape(u, v, p)
                row.append(self._place(p, centre, turn))
            rows.append(row)
        top = self._place(shape(0, 0, (0, radii[1], 0)) if shape else (0, radii[1], 0),
                          centre, turn)
        bottom = self._place(shape(0, 1, (0, -radii[1], 0)) if shape else (0, -radii[1], 0),
                             centre, turn)
        colr = color if callable(color) else None
        start = self.grid(rows, True, color, weights, material)
        self.fan(start, seg, top, colr(top, 0, 0) if colr else color, weights, material,
                 flip=True)
        last = start + (len(rows) - 1) * seg
        self.fan(last, seg, bottom, colr(bottom, len(rows), 0) if colr else color, weights,
                 material)

    @staticmethod
    def _place(p, centre, turn):
        if turn[0]:
            p = rotate_x(p, turn[0])
        if turn[1]:
            p = rotate_y(p, turn[1])
        if turn[2]:
            p = rotate_z(p, turn[2])
        return add(p, centre)

    def tube(self, path, color, weights, seg=12, caps=(True, True), material="cloth",
             power=2.0):
        """A tube through `path`: a list of (centre, half width along the ring's side axis,
        half depth along its front axis). Rings stand across the path; for a path along y the
        side axis is x and the front axis z. `power` above 2 squares the section off. Ends are
        closed with domes unless `caps` says otherwise."""
        rows = []
        n = len(path)
        for i, (c, rx, rz) in enumerate(path):
            a = path[max(0, i - 1)][0]
            b = path[min(n - 1, i + 1)][0]
            t = norm(sub(a, b))  # runs down the path: for a limb hanging along -y, +y
            side = (1.0, 0.0, 0.0)
            if abs(dot(side, t)) > 0.9:
                side = (0.0, 0.0, 1.0)
            front = norm(cross(side, t))
            side = norm(cross(t, front))
            row = []
            for k in range(seg):
                ph = 2 * math.pi * k / seg
                sx, sz = math.sin(ph), math.cos(ph)
                e = 2 / power
                x = math.copysign(abs(sx) ** e, sx) * rx
                z = math.copysign(abs(sz) ** e, sz) * rz
                row.append(add(add(c, mul(side, x)), mul(front, z)))
            rows.append(row)
        start = self.grid(rows, True, color, weights, material)
        colr = color if callable(color) else None
        if caps[0]:
            c0, rx0, rz0 = path[0]
            t = norm(sub(path[0][0], path[1][0]))
            tip = add(c0, mul(t, min(rx0, rz0) * 0.6))
            self.fan(start, seg, tip, colr(tip, 0, 0) if colr else color, weights, material,
                     flip=True)
        if caps[1]:
            c1, rx1, rz1 = path[-1]
            t = norm(sub(path[-1][0], path[-2][0]))
            tip = add(c1, mul(t, min(rx1, rz1) * 0.6))
            self.fan(start + (n - 1) * seg, seg, tip, colr(tip, n, 0) if colr else color,
                     weights, material)

    def shell(self, rows, wrap, thickness, color, weights, material="cloth", inner=None,
              hidden_inside=False):
        """A surface with a thickness: `rows` is the outer side (listed so that its triangles
        face out, as a tube's do when its rows run downwards and each row turns from +z towards
        +x), the inner side lies `thickness` metres inside, and the open edges are closed. A
        shell that lies on the body (`hidden_inside`: a belt, a breastplate) leaves out its
        inner side, which nobody sees."""
        outer = rows
        normals = _grid_normals(rows, wrap)
        inside = [[sub(p, mul(normals[r][c], thickness)) for c, p in enumerate(row)]
                  for r, row in enumerate(rows)]
        self.grid(outer, wrap, color, weights, material)
        if not hidden_inside:
            self.grid(inside, wrap, inner or color, weights, material, flip=True)
        # The rims: first and last rows (and the side columns of an open sheet).
        self.grid([outer[0], inside[0]], wrap, color, weights, material, flip=True)
        self.grid([outer[-1], inside[-1]], wrap, color, weights, material)
        if not wrap:
            self.grid([[r[0] for r in outer], [r[0] for r in inside]], False, color, weights,
                      material)
            self.grid([[r[-1] for r in outer], [r[-1] for r in inside]], False, color,
                      weights, material, flip=True)


def _grid_normals(rows, wrap):
    nr, nc = len(rows), len(rows[0])
    out = []
    for r in range(nr):
        line = []
        for c in range(nc):
            r0, r1 = max(0, r - 1), min(nr - 1, r + 1)
            if wrap:
                c0, c1 = (c - 1) % nc, (c + 1) % nc
            else:
                c0, c1 = max(0, c - 1), min(nc - 1, c + 1)
            down = sub(rows[r1][c], rows[r0][c])
            across = sub(rows[r][c1], rows[r][c0])
            line.append(norm(cross(down, across)))
        out.append(line)
    return out
