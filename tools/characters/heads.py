"""Faces, hair, beards and what the characters wear on their heads. Every piece follows the
head bone; the positions are those of the body's head (body.HEAD_CENTRE, scaled by the look's
head size)."""

import math

from characters import body
from characters.mesh import chain, mixed, rigid, smoothstep, lerp

HEAD = rigid("head")


def _front(u):
    """1 straight ahead, 0 at the sides, -1 behind, for an ellipsoid's u."""
    return math.cos(u * 2 * math.pi)


def _centre(look, dy=0.0, dz=0.0):
    cx, cy, cz = body.HEAD_CENTRE
    return (cx, cy + dy * look.head, cz + dz * look.head)


def _on_face(look, x, dy, out=0.0):
    """A point on the face at `x` across and `dy` above the head's centre, `out` metres in
    front of the skin."""
    cx, cy, cz = body.HEAD_CENTRE
    y = cy + dy * look.head
    x = x * look.head
    return (x, y, body.head_surface_z(look, x, y) + out)


def covering(look, grow, line, extra=None):
    """A shape for an ellipsoid the size of the head plus `grow` that covers the head above
    `line(front)` (a v from 0 at the crown to 1 under the chin) and sinks out of sight below
    it. `extra(u, v, p)` may move the covering points further."""
    head = body.head_shape(look)
    # Hidden points sink well inside the head, however far out the covering stands.
    least = min(body.head_radii(look))
    sink = 0.85 * least / (least + grow)

    def shape(u, v, p):
        p = head(u, v, p)
        if v > line(_front(u)):
            return (p[0] * sink, p[1] * sink, p[2] * sink)
        return extra(u, v, p) if extra else p
    return shape


# ---------------------------------------------------------------- face


def face(b, look, glow_eyes=False):
    """Eyes (whites, irises, pupils), brows, nose, mouth and ears."""
    skin = look.skin
    lips = lerp(skin, (0.55, 0.2, 0.18), 0.45)
    for s in (-1, 1):
        white = _on_face(look, s * 0.037, 0.018, -0.007)
        b.ellipsoid(white, (0.021 * look.head, 0.0145 * look.head, 0.012), look.eye_white, HEAD,
                    seg=8, rings=5)
        iris = (white[0], white[1] - 0.0005, white[2] + 0.0095)
        b.ellipsoid(iris, (0.0105 * look.head, 0.0105 * look.head, 0.0035), look.iris, HEAD,
                    seg=8, rings=4)
        if not glow_eyes:
            pupil = (iris[0], iris[1], iris[2] + 0.0022)
            b.ellipsoid(pupil, (0.0052, 0.0052, 0.002), (0.02, 0.02, 0.025), HEAD, seg=6,
                        rings=3)
        # The upper lid: a fold of skin over the top of the eye.
        lid = (white[0], white[1] + 0.0115, white[2] + 0.0005)
        b.ellipsoid(lid, (0.022 * look.head, 0.005, 0.011), lerp(skin, (0.4, 0.25, 0.2), 0.15),
                    HEAD, seg=8, rings=4)
        brow = _on_face(look, s * 0.04, 0.045, 0.0)
        b.ellipsoid(brow, (0.024 * look.head, 0.0065, 0.009), look.brows, HEAD, seg=6, rings=4,
                    turn=(0, 0, -s * 9))
        ear = (s * body.head_radii(look)[0] * 0.94, body.HEAD_CENTRE[1] + 0.002,
               body.HEAD_CENTRE[2] - 0.01)
        b.ellipsoid(ear, (0.016, 0.031 * look.head, 0.022), lerp(skin, (0.6, 0.3, 0.25), 0.12),
                    HEAD, seg=8, rings=5, turn=(0, s * 20, 0))
    nose = _on_face(look, 0, -0.006, 0.004)
    b.ellipsoid(nose, (0.015 * look.head, 0.03 * look.head, 0.021), lerp(skin, lips, 0.12),
                HEAD, seg=8, rings=6, turn=(-18, 0, 0))
    bearded = look.beard in ("full", "long")
    mouth = _on_face(look, 0, -0.056, 0.012 if bearded else -0.002)
    b.ellipsoid(mouth, (0.026 * look.head, 0.0075, 0.01), lips, HEAD, seg=8, rings=4)
    b.ellipsoid((mouth[0], mouth[1] - 0.0005, mouth[2] + 0.0055), (0.02 * look.head, 0.0022,
                                                                   0.006),
                (0.2, 0.06, 0.06), HEAD, seg=6, rings=3)


# ---------------------------------------------------------------- hair and beards


def hair(b, look):
    if look.hair_style == "bald":
        return
    lines = {"short": (0.3, 0.52, 0.72), "long": (0.3, 0.55, 0.95), "tail": (0.28, 0.5, 0.7)}
    f0, f1, f2 = lines[look.hair_style]

    def line(f):
        # The hairline from the forehead (f0) over the temples (f1) to the nape (f2).
        return f1 + (f0 - f1) * f if f > 0 else f1 + (f2 - f1) * -f

    def fringe(u, v, p):
        # A little lift over the forehead and a fuller crown.
        lift = 0.01 * smoothstep(0.5, 0.0, v)
        return (p[0], p[1] + lift, p[2])

    b.ellipsoid(body.HEAD_CENTRE, body.head_radii(look, 0.012), look.hair, HEAD, seg=16,
                rings=12, shape=covering(look, 0.012, line, fringe))
    if look.hair_style == "long":
        rule = mixed(HEAD, rigid("neck"), lambda p: smoothstep(1.62, 1.52, p[1]))
        b.ellipsoid(_centre(look, -0.09, -0.06), (0.1 * look.head, 0.11, 0.055), look.hair,
                    rule, seg=12, rings=8)
    elif look.hair_style == "tail":
        knot = _centre(look, 0.02, -0.115)
        b.ellipsoid(knot, (0.03, 0.03, 0.03), look.hair, HEAD, seg=8, rings=6)
        rule = chain([("head", knot), ("neck", (0, 1.52, -0.13))], 0.05)
        b.tube([(knot, 0.028, 0.024), ((0, knot[1] - 0.08, knot[2] - 0.02), 0.026, 0.022),
                ((0, knot[1] - 0.17, knot[2] - 0.01), 0.012, 0.01)], look.hair, rule, seg=8)


def beard(b, look):
    kind = look.beard
    if kind in ("full", "long"):
        drop = 0.1 if kind == "long" else 0.035

        def line(f):
            return 2.0 if f > 0.1 else -1.0  # only the front half, below the cheeks

        def grow(u, v, p):
            if v < 0.56:
                return (p[0] * 0.75, p[1] * 0.75, p[2] * 0.75)
            down = smoothstep(0.62, 1.0, v) * max(0.0, _front(u))
            return (p[0], p[1] - drop * down, p[2] + 0.01 * down)

        b.ellipsoid(body.HEAD_CENTRE, body.head_radii(look, 0.016), look.hair, HEAD, seg=14,
                    rings=12, shape=covering(look, 0.016, line, grow))
    if kind in ("full", "long", "moustache"):
        for s in (-1, 1):
            m = _on_face(look, s * 0.02, -0.038, 0.012)
            b.ellipsoid(m, (0.024 * look.head, 0.0085, 0.011), look.hair, HEAD, seg=8, rings=5,
                        turn=(0, 0, s * 16))
    if kind == "goatee":
        chin = _on_face(look, 0, -0.1, 0.0)
        b.ellipsoid(chin, (0.024, 0.034, 0.018), look.hair, HEAD, seg=8, rings=6)


# ---------------------------------------------------------------- headgear


def helmet(b, look, metal, plume=None):
    """A kettle helmet: a steel bowl to the brow with a round brim and a nose guard."""
    def line(f):
        return 0.32 if f > 0 else 0.32 + 0.18 * -f

    b.ellipsoid(_centre(look, 0.01), body.head_radii(look, 0.026), metal, HEAD, seg=18,
                rings=12, material="metal", shape=covering(look, 0.026, line))
    rx, ry, rz = body.head_radii(look, 0.05)
    brim = _centre(look, 0.048)
    b.ellipsoid(brim, (rx + 0.03, 0.012, rz + 0.03), metal, HEAD, seg=20, rings=6,
                material="metal")
    b.ellipsoid(_centre(look, ry * 0.95 + 0.01), (0.018, 0.014, 0.018), metal, HEAD, seg=8,
                rings=5, material="metal")
    if plume:
        b.ellipsoid(_centre(look, 0.17, -0.03), (0.02, 0.05, 0.08), plume, HEAD, seg=8, rings=6,
                    turn=(20, 0, 0))


def crown(b, look, gold, gems):
    """A gold band with five points and gems, over a velvet cap."""
    cx, cy, cz = _centre(look)
    rx, ry, rz = body.head_radii(look, 0.014)
    rows = []
    for y in (0.055, 0.12):
        k = 1 + (y - 0.055) * 0.4
        rows.append([(cx + rx * k * math.sin(2 * math.pi * c / 18), cy + y * look.head,
                      cz + rz * k * math.cos(2 * math.pi * c / 18)) for c in range(18)])
    rows.reverse()  # from the top down, as a tube's rows run
    b.shell(rows, True, 0.008, gold, HEAD, material="metal")
    for n in range(5):
        a = 2 * math.pi * n / 5
        pos = (cx + rx * 1.03 * math.sin(a), cy + 0.15 * look.head, cz + rz * 1.03 * math.cos(a))
        b.ellipsoid(pos, (0.014, 0.035, 0.01), gold, HEAD, seg=6, rings=4, material="metal",
                    turn=(0, math.degrees(a), 0))
        tip = (pos[0], pos[1] + 0.038, pos[2])
        b.ellipsoid(tip, (0.009, 0.009, 0.009), gold, HEAD, seg=6, rings=3, material="metal")
        gem = (cx + rx * 1.07 * math.sin(a), cy + 0.087 * look.head,
               cz + rz * 1.07 * math.cos(a))
        b.ellipsoid(gem, (0.011, 0.011, 0.007), gems[n % len(gems)], HEAD, seg=6, rings=3,
                    material="metal", turn=(0, math.degrees(a), 0))


def tricorn(b, look, felt, trim):
    """A three-cornered hat: a round crown and a brim turned up between its corners."""
    cx, cy, cz = _centre(look)
    rx, ry, rz = body.head_radii(look, 0.014)

    def flat_top(u, v, p):
        return (p[0], min(p[1], 0.05), p[2])

    b.ellipsoid((cx, cy + 0.085 * look.head, cz - 0.005), (rx + 0.004, 0.075, rz + 0.004), felt,
                HEAD, seg=16, rings=8, shape=flat_top)
    base = cy + 0.07 * look.head
    rows = []
    for t in (0.0, 0.25, 0.5, 0.75, 1.0):  # inner edge first: the top side faces up
        row = []
        for c in range(30):
            a = 2 * math.pi * c / 30
            up = 0.07 * (1 - math.cos(3 * a)) / 2
            r_out = 0.19 + 0.035 * math.cos(3 * a)
            r = lerp((rx * 0.98,), (r_out,), t)[0]
            rr = r / rx * rz if t == 0 else r
            row.append((cx + r * math.sin(a), base + up * t * t, cz + rr * math.cos(a)))
        rows.append(row)
    b.shell(rows, True, 0.008, lambda p, r, c: trim if r >= 4 else felt, HEAD)


def bandana(b, look, cloth):
    """A cloth tied over the head, knotted at the back with two loose ends."""
    def line(f):
        return 0.3 if f > 0 else 0.3 + 0.3 * -f

    # Over the hair (which stands 0.012 m off the scalp).
    b.ellipsoid(body.HEAD_CENTRE, body.head_radii(look, 0.02), cloth, HEAD, seg=18, rings=14,
                shape=covering(look, 0.02, line))
    knot = _centre(look, -0.02, -0.125)
    b.ellipsoid(knot, (0.025, 0.022, 0.02), cloth, HEAD, seg=8, rings=5)
    for s in (-1, 1):
        end = (knot[0] + s * 0.035, knot[1] - 0.1, knot[2] - 0.03)
        rule = chain([("head", knot), ("neck", end)], 0.04)
        b.tube([(knot, 0.018, 0.006), (lerp(knot, end, 0.5), 0.02, 0.006), (end, 0.016, 0.005)],
               cloth, rule, seg=6)


def hood(b, look, cloth, lining):
    """A hood over the head that leaves the face open, and its cowl over the shoulders."""
    def line(f):
        return 2.0

    def opening(u, v, p):
        f = _front(u)
        if f > 0.5 and 0.2 < v < 0.97:
            # Sunk inside the head: the hood's edge frames the face.
            return (p[0] * 0.72, p[1] * 0.72, p[2] * 0.72)
        point = smoothstep(0.35, 0.0, v) * max(0.0, -f)
        return (p[0], p[1] + 0.012 * point, p[2] - 0.03 * point)

    centre = _centre(look, 0.012, -0.012)
    b.ellipsoid(centre, body.head_radii(look, 0.03), cloth, HEAD, seg=18, rings=14,
                shape=covering(look, 0.03, line, opening))
    cowl(b, look, cloth)


def cowl(b, look, cloth):
    rule = chain([("head", (0, 1.6, 0)), ("neck", (0, 1.5, 0)), ("spine2", (0, 1.42, 0))], 0.05)
    rule = mixed(rule, lambda p: {"upperArmL" if p[0] < 0 else "upperArmR": 1.0},
                 lambda p: 0.4 * smoothstep(0.12, 0.22, abs(p[0])))
    rows = []
    w, d, _ = body.torso_section(look, 1.4)
    for y, rx, rz in ((1.62, 0.085, 0.085), (1.55, 0.1, 0.1), (1.48, w + 0.04, d + 0.05),
                      (1.4, w + 0.08, d + 0.06), (1.33, w + 0.09, d + 0.065)):
        rows.append([(rx * math.sin(2 * math.pi * c / 20), y,
                      rz * math.cos(2 * math.pi * c / 20) - 0.01) for c in range(20)])
    b.shell(rows, True, 0.01, cloth, rule)
