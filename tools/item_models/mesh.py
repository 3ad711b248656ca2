"""Triangle meshes for the item models: the renderer's round and boxy primitives, lofts through
cross-sections (blades, stocks), swept tubes (bow limbs, loops) and thick patches (axe bits),
gathered per material and handed to tools/gltf_writer.py.

Coordinates are the game's (metres, x right, y up, z forward); rotations are Euler degrees
composed yaw·pitch·roll like the game's transforms. Faces are flat-shaded where they meet at an
edge (blades, bits) and smooth round a primitive's curve; texture coordinates are a box mapping
of the position, `UV_PER_METRE` repeats a metre, so a material's tiling texture keeps one scale.
"""

import math

UV_PER_METRE = 4.0


# ---------------------------------------------------------------- small vector maths


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def euler_matrix(rot):
    """3 x 3 rotation (rows) of Euler degrees (pitch x, yaw y, roll z) as Ry·Rx·Rz."""
    x, y, z = (math.radians(a) for a in rot)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), \
        math.sin(z)
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return _mm(_mm(ry, rx), rz)


def _mm(a, b):
    return tuple(tuple(sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3))
                 for r in range(3))


class Frame:
    """A placement: p ↦ rotation · (scale ∘ p) + position, composable parent · child."""

    def __init__(self, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1)):
        r = euler_matrix(rotation)
        self.m = tuple(tuple(r[i][j] * scale[j] for j in range(3)) for i in range(3))
        self.t = tuple(position)

    def then(self, child):
        """The frame of `child` placed inside this one."""
        out = Frame()
        out.m = _mm(self.m, child.m)
        out.t = self.point(child.t)
        return out

    def point(self, p):
        m = self.m
        return (m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + self.t[0],
                m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + self.t[1],
                m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + self.t[2])

    def normal(self, n):
        # The inverse transpose of rotation·scale is rotation·scale⁻¹ up to length.
        m = self.m
        sx = [math.sqrt(m[0][j] ** 2 + m[1][j] ** 2 + m[2][j] ** 2) or 1.0 for j in range(3)]
        q = (n[0] / (sx[0] ** 2), n[1] / (sx[1] ** 2), n[2] / (sx[2] ** 2))
        return _norm((m[0][0] * q[0] + m[0][1] * q[1] + m[0][2] * q[2],
                      m[1][0] * q[0] + m[1][1] * q[1] + m[1][2] * q[2],
                      m[2][0] * q[0] + m[2][1] * q[1] + m[2][2] * q[2]))


# ---------------------------------------------------------------- the builder


class Mesh:
    """Triangles gathered per material key; `parts()` gives (key, positions, normals, uvs,
    indices) for each material in the order first used."""

    def __init__(self, uv_per_metre=UV_PER_METRE):
        self._parts = {}
        self._shared = {}  # per material: (position, normal) rounded → vertex index
        self._uv = uv_per_metre

    def _part(self, key):
        return self._parts.setdefault(key, ([], [], [], []))

    def add(self, key, frame, verts, tris):
        """Adds vertices [(position, normal)] and triangles [(a, b, c)] (cross(b - a, c - a)
        outwards) placed by `frame`."""
        pos, nor, uvs, idx = self._part(key)
        shared = self._shared.setdefault(key, {})
        index = []
        for p, n in verts:
            wp = frame.point(p)
            wn = frame.normal(n)
            # Vertices that coincide in place and normal are one (flat faces of a facet share
            # their corners).
            k = (round(wp[0], 5), round(wp[1], 5), round(wp[2], 5), round(wn[0], 3),
                 round(wn[1], 3), round(wn[2], 3))
            if k not in shared:
                shared[k] = len(pos)
                pos.append(wp)
                nor.append(wn)
                uvs.append(_box_uv(wp, wn, self._uv))
            index.append(shared[k])
        for a, b, c in tris:
            idx.extend((index[a], index[b], index[c]))

    def add_flat(self, key, frame, tris):
        """Adds triangles given as three points each, each with its own face normal."""
        verts, out = [], []
        for a, b, c in tris:
            n = _cross(_sub(b, a), _sub(c, a))
            if n == (0.0, 0.0, 0.0):
                continue
            n = _norm(n)
            k = len(verts)
            verts += [(a, n), (b, n), (c, n)]
            out.append((k, k + 1, k + 2))
        self.add(key, frame, verts, out)

    def parts(self):
        return [(key,) + data for key, data in self._parts.items() if data[3]]

    def bounds(self):
        pts = [p for data in self._parts.values() for p in data[0]]
        return (tuple(min(p[i] for p in pts) for i in range(3)),
                tuple(max(p[i] for p in pts) for i in range(3)))


def _box_uv(p, n, per_metre):
    ax = max(range(3), key=lambda i: abs(n[i]))
    u, v = [(2, 1), (0, 2), (0, 1)][ax]
    return (p[u] * per_metre, -p[v] * per_metre)


# ---------------------------------------------------------------- primitives (unit sizes as
# the renderer's MeshFilter shapes: Box full size, round shapes diameter x and height y)


def box(mesh, key, frame, size, segments=None):
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    c = [(sx * hx, sy * hy, sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]

    def at(sx, sy, sz):
        return c[(sx > 0) * 4 + (sy > 0) * 2 + (sz > 0)]
    quads = []
    for axis in range(3):
        for s in (-1, 1):
            u, v = [(1, 2), (2, 0), (0, 1)][axis]
            corners = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                k = [0, 0, 0]
                k[axis], k[u], k[v] = s, a * s, b
                corners.append(at(*k))
            quads.append(corners)
    tris = []
    for q in quads:
        tris += [(q[0], q[1], q[2]), (q[0], q[2], q[3])]
    # Corners may wind either way: turn each triangle outwards.
    mesh.add_flat(key, frame, [_outwards(t, (0, 0, 0)) for t in tris])


def _outwards(tri, centre):
    a, b, c = tri
    n = _cross(_sub(b, a), _sub(c, a))
    mid = ((a[0] + b[0] + c[0]) / 3 - centre[0], (a[1] + b[1] + c[1]) / 3 - centre[1],
           (a[2] + b[2] + c[2]) / 3 - centre[2])
    return tri if n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] >= 0 else (a, c, b)


def lathe(mesh, key, frame, profile, segments=16, smooth=True):
    """A surface of revolution about y through profile points (radius, y), bottom to top; a
    radius of 0 closes the end there."""
    verts, tris = [], []
    rings = []
    for k, (r, y) in enumerate(profile):
        # Normal of the profile here: perpendicular to the neighbouring segment(s).
        r0, y0 = profile[max(k - 1, 0)]
        r1, y1 = profile[min(k + 1, len(profile) - 1)]
        dr, dy = r1 - r0, y1 - y0
        nr, ny = dy, -dr
        ln = math.hypot(nr, ny) or 1.0
        ring = []
        for j in range(segments + 1):
            a = 2 * math.pi * j / segments
            ca, sa = math.cos(a), math.sin(a)
            ring.append(len(verts))
            verts.append(((r * ca, y, r * sa), (nr / ln * ca, ny / ln, nr / ln * sa)))
        rings.append(ring)
    for k in range(len(rings) - 1):
        lo, hi = rings[k], rings[k + 1]
        for j in range(segments):
            tris += [(lo[j], hi[j + 1], lo[j + 1]), (lo[j], hi[j], hi[j + 1])]
    if smooth:
        mesh.add(key, frame, verts, tris)
    else:
        mesh.add_flat(key, frame, [tuple(verts[i][0] for i in t) for t in tris])
    # Flat caps where the profile ends away from the axis.
    for (r, y), down in ((profile[0], True), (profile[-1], False)):
        if r > 1e-6:
            disc(mesh, key, frame, r, y, down, segments)


def disc(mesh, key, frame, r, y, down, segments):
    n = (0, -1, 0) if down else (0, 1, 0)
    verts = [((0, y, 0), n)] + [((r * math.cos(2 * math.pi * j / segments), y,
                                 r * math.sin(2 * math.pi * j / segments)), n)
                                for j in range(segments)]
    tris = []
    for j in range(segments):
        a, b = 1 + j, 1 + (j + 1) % segments
        tris.append((0, a, b) if down else (0, b, a))
    mesh.add(key, frame, verts, tris)


def cylinder(mesh, key, frame, size, segments=16):
    r, h = size[0] / 2, size[1] / 2
    lathe(mesh, key, frame.then(Frame(scale=(1, 1, size[2] / size[0]))), [(r, -h), (r, h)],
          segments)


def cone(mesh, key, frame, size, segments=16):
    r, h = size[0] / 2, size[1] / 2
    lathe(mesh, key, frame.then(Frame(scale=(1, 1, size[2] / size[0]))), [(r, -h), (0, h)],
          segments)


def sphere(mesh, key, frame, size, segments=14):
    rings = max(4, segments // 2)
    prof = [(math.sin(math.pi * k / rings) * 0.5, -math.cos(math.pi * k / rings) * 0.5)
            for k in range(rings + 1)]
    lathe(mesh, key, frame.then(Frame(scale=size)), prof, segments)


def capsule(mesh, key, frame, size, segments=14):
    r = size[0] / 2
    half = max(size[1] / 2 - r, 0.0)
    q = 4
    prof = [(r * math.sin(math.pi / 2 * k / q), -half - r * math.cos(math.pi / 2 * k / q))
            for k in range(q + 1)]
    prof += [(r * math.cos(math.pi / 2 * k / q), half + r * math.sin(math.pi / 2 * k / q))
             for k in range(q + 1)]
    lathe(mesh, key, frame.then(Frame(scale=(1, 1, size[2] / size[0]))), prof, segments)


PRIMITIVES = {"Box": box, "Cylinder": cylinder, "Cone": cone, "Sphere": sphere,
              "Capsule": capsule}


# ---------------------------------------------------------------- shaped parts


def loft(mesh, key, frame, stations, cap_start=True, cap_end=True):
    """A solid through cross-sections: each station is a closed loop of points (all stations
    the same count), flat-shaded so edges stay crisp. A loop of one repeated point (a tip)
    closes the solid there."""
    def centroid(pts):
        return tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))
    tris = []
    for s0, s1 in zip(stations, stations[1:]):
        n = len(s0)
        inside = centroid(list(s0) + list(s1))  # each slice is wound about its own middle
        for j in range(n):
            a, b = s0[j], s0[(j + 1) % n]
            c, d = s1[(j + 1) % n], s1[j]
            tris += [_outwards((a, b, c), inside), _outwards((a, c, d), inside)]
    for st, nxt, on in ((stations[0], stations[1], cap_start),
                        (stations[-1], stations[-2], cap_end)):
        if on and len(set(st)) > 2:
            mid = centroid(st)
            inside = centroid(list(st) + list(nxt))
            for j in range(len(st)):
                tris.append(_outwards((mid, st[j], st[(j + 1) % len(st)]), inside))
    mesh.add_flat(key, frame, [t for t in tris if len(set(t)) == 3])


def tube(mesh, key, frame, path, radii, sides=8):
    """A round tube along path points with a radius at each, ends closed."""
    rings = []
    for k, p in enumerate(path):
        a = path[max(k - 1, 0)]
        b = path[min(k + 1, len(path) - 1)]
        t = _norm(_sub(b, a))
        ref = (1, 0, 0) if abs(t[0]) < 0.9 else (0, 0, 1)
        u = _norm(_cross(t, ref))
        v = _cross(t, u)
        r = radii[k]
        rings.append([(p[0] + r * (math.cos(2 * math.pi * j / sides) * u[0] +
                                   math.sin(2 * math.pi * j / sides) * v[0]),
                       p[1] + r * (math.cos(2 * math.pi * j / sides) * u[1] +
                                   math.sin(2 * math.pi * j / sides) * v[1]),
                       p[2] + r * (math.cos(2 * math.pi * j / sides) * u[2] +
                                   math.sin(2 * math.pi * j / sides) * v[2]))
                      for j in range(sides)])
    verts, tris = [], []
    for k, ring in enumerate(rings):
        c = path[k]
        for q in ring:
            verts.append((q, _norm(_sub(q, c))))
    for k in range(len(rings) - 1):
        for j in range(sides):
            a, b = k * sides + j, k * sides + (j + 1) % sides
            c, d = a + sides, b + sides
            tris += [(a, c, d), (a, d, b)]
    # Wind each triangle outwards from its own ring's centre.
    fixed = []
    for a, b, c in tris:
        pa, pb, pc = verts[a][0], verts[b][0], verts[c][0]
        n = _cross(_sub(pb, pa), _sub(pc, pa))
        out = verts[a][1]
        fixed.append((a, b, c) if n[0] * out[0] + n[1] * out[1] + n[2] * out[2] >= 0
                     else (a, c, b))
    mesh.add(key, frame, verts, fixed)
    for k, (ring, c) in enumerate(((rings[0], path[0]), (rings[-1], path[-1]))):
        cap = [_outwards((c, ring[j], ring[(j + 1) % sides]), path[1] if k == 0 else path[-2])
               for j in range(sides)]
        # _outwards measures from the inside point: the cap faces away from the tube.
        mesh.add_flat(key, frame, cap)


def patch(mesh, key, frame, surface, thickness, nu=8, nv=6):
    """A thick sheet: surface(u, v) → (x, y) points of its middle plane z = 0 for u, v in 0..1,
    thickness(u, v) → full thickness in z (0 makes a sharp edge). Front, back and the four
    rims, flat-shaded."""
    grid = [[surface(i / nu, j / nv) for j in range(nv + 1)] for i in range(nu + 1)]
    half = [[thickness(i / nu, j / nv) / 2 for j in range(nv + 1)] for i in range(nu + 1)]

    def pt(i, j, s):
        x, y = grid[i][j]
        return (x, y, s * half[i][j])
    tris = []
    for i in range(nu):
        for j in range(nv):
            for s in (1, -1):
                a, b, c, d = pt(i, j, s), pt(i + 1, j, s), pt(i + 1, j + 1, s), pt(i, j + 1, s)
                below = (a[0], a[1], -s)  # a point behind this face
                tris += [_outwards((a, b, c), below), _outwards((a, c, d), below)]
    # Rims: each boundary cell's quad faces away from the next grid point inwards.
    rims = [[((i, 0), (i, 1)) for i in range(nu + 1)],
            [((nu, j), (nu - 1, j)) for j in range(nv + 1)],
            [((i, nv), (i, nv - 1)) for i in range(nu + 1)],
            [((0, j), (1, j)) for j in range(nv + 1)]]
    for rim in rims:
        for ((i0, j0), (k0, l0)), ((i1, j1), _) in zip(rim, rim[1:]):
            a, b = pt(i0, j0, 1), pt(i1, j1, 1)
            c, d = pt(i1, j1, -1), pt(i0, j0, -1)
            inner = grid[k0][l0] + (0.0,)
            tris += [_outwards((a, d, c), inner), _outwards((a, c, b), inner)]
    mesh.add_flat(key, frame, [t for t in tris if len(set(t)) == 3])
