"""Clothes that stand off the body: tunic skirts and robes, belts and sashes, cuffs and boot
tops, cloaks, armour, quivers and loose bandage ends. Each follows the bones under it with
weights that blend as the body's do."""

import math

from characters import body, rig
from characters.mesh import chain, mixed, rigid, smoothstep, lerp

SEG = 20  # points round a ring of the torso's clothes


def ring(look, y, grow, seg=SEG, arc=None, back=0.0, legs=True):
    """Points round the torso at height `y`, `grow` metres off its skin (and, with `legs`, clear
    of the tops of the legs); `arc` (degrees, from the front) limits them to an open sheet,
    `back` pushes them back (a cloak)."""
    hw, hd, f = (body.lower_section if legs else body.torso_section)(look, y)
    out = []
    if arc:
        a0, a1 = arc
        angles = [math.radians(a0 + (a1 - a0) * c / (seg - 1)) for c in range(seg)]
    else:
        angles = [2 * math.pi * c / seg for c in range(seg)]
    for a in angles:
        out.append(((hw + grow) * math.sin(a), y, f + (hd + grow) * math.cos(a) - back))
    return out


def _side_thigh(p):
    return "thighL" if p[0] < 0 else "thighR"


def skirt_weights(top, bottom):
    """The hips at the waist, more and more of the thigh on the same side further down (the
    middle of the front and back shares both thighs)."""
    def weights(p):
        down = smoothstep(top, bottom, p[1]) * 0.75
        lean = smoothstep(-0.07, 0.07, p[0])
        out = {"hips": 1 - down}
        if down > 0:
            out["thighL"] = down * (1 - lean)
            out["thighR"] = down * lean
        return out
    return weights


def skirt(b, look, color, top=1.0, bottom=0.62, flare=0.07, hem=None, split=False):
    """A tunic's skirt from `top` down to `bottom`, standing out `flare` metres at the hem, with
    a band of `hem` colour. A split skirt is open at the front (a coat's tails)."""
    arc = (25, 335) if split else None
    band = 0.04 if hem else 0.0
    ts = [0.0, 0.35, 0.7]
    if hem:
        ts += [1 - (band + 0.004) / (top - bottom), 1 - band / (top - bottom)]
    ts.append(1.0)
    rows = []
    for t in ts:
        y = top + (bottom - top) * t
        rows.append(ring(look, min(y, 0.98), 0.014 + flare * t ** 1.3, arc=arc))
    first_hem = len(ts) - 2

    def paint(p, r, c):
        return hem if r >= first_hem else color

    b.shell(rows, not split, 0.01, paint if hem else color, skirt_weights(top, bottom))


def robe(b, look, color, trim):
    """A robe to the ankles with a broad trim at the hem and up the front."""
    rows = []
    top, bottom = 1.0, 0.04
    for t in (0.0, 0.2, 0.4, 0.6, 0.8, 0.87, 0.875, 1.0):
        y = top + (bottom - top) * t
        rows.append(ring(look, min(y, 0.99), 0.016 + 0.2 * t ** 1.4, seg=20))

    def paint(p, r, c):
        if r >= 6 or c in (0, 1, 19):
            return trim
        return color

    b.shell(rows, True, 0.012, paint, skirt_weights(top, bottom + 0.2))


def belt(b, look, leather, buckle, y=1.0, height=0.055, sash=False):
    """A belt round the waist with a buckle (or a sash knotted at the side with loose ends)."""
    # Level all round: as wide at its lower edge as at its upper one.
    rows = [ring(look, y, 0.017, legs=False), ring(look, y, 0.017, legs=False)]
    rows = [[(p[0], p[1] + dy, p[2]) for p in row]
            for row, dy in zip(rows, (height / 2, -height / 2))]
    b.shell(rows, True, 0.008, leather, rigid("hips") if y < 1.0 else rigid("spine"),
            hidden_inside=True)
    w, d, f = body.torso_section(look, y)
    if sash:
        # Knotted over the right hip, in front of the hand that hangs there.
        s = 1
        knot = (s * w * 0.62, y, f + d * 0.8 + 0.02)
        b.ellipsoid(knot, (0.022, 0.032, 0.03), leather, rigid("hips"), seg=8, rings=5)
        for dz, length in ((0.02, 0.26), (-0.02, 0.2)):
            end = (knot[0] + s * 0.02, y - length, knot[2] + dz + 0.015)
            rule = mixed(rigid("hips"), rigid("thighR"),
                         lambda p: 0.6 * smoothstep(y - 0.05, y - 0.25, p[1]))
            b.tube([(knot, 0.03, 0.01), (lerp(knot, end, 0.5), 0.034, 0.009),
                    (end, 0.036, 0.008)], leather, rule, seg=6)
        return
    b.ellipsoid((0, y, f + d + 0.024), (0.03, 0.026, 0.008), buckle, rigid("hips"), seg=8,
                rings=5, material="metal", shape=lambda u, v, p: (p[0], p[1], p[2]))


def cuffs(b, look, color, y=0.975, grow=0.012):
    """Flared cuffs over the end of the sleeves."""
    ax = body.arm_x(look)
    for tag in ("L", "R"):
        s = rig.side(tag)
        rows = []
        for yy, r in ((y + 0.05, 0.041 * look.limbs), (y, 0.043 * look.limbs + grow)):
            rows.append([(s * ax + r * math.sin(2 * math.pi * c / 10), yy,
                          r * math.cos(2 * math.pi * c / 10)) for c in range(10)])
        b.shell(rows, True, 0.006, color, rigid("forearm" + tag), hidden_inside=True)


def boot_tops(b, look, color):
    """The turned-down tops of tall boots."""
    for tag in ("L", "R"):
        s = rig.side(tag)
        x = s * (0.092 + 0.012 * smoothstep(0.9, 0.5, look.boot_top))
        rows = []
        for yy, r in ((look.boot_top + 0.01, 0.06), (look.boot_top - 0.055, 0.068)):
            rows.append([(x + r * look.limbs * math.sin(2 * math.pi * c / 14), yy,
                          r * look.limbs * math.cos(2 * math.pi * c / 14)) for c in range(14)])
        b.shell(rows, True, 0.008, color, rigid("shin" + tag), hidden_inside=True)


def cloak(b, look, color, lining, bottom=0.55, clasp=None):
    """A cloak from the shoulders down the back to `bottom`, falling in a few folds."""
    rows = []
    steps = 6
    for k in range(steps + 1):
        t = k / steps
        y = 1.45 + (bottom - 1.45) * t
        grow = 0.03 + 0.1 * t
        row = ring(look, max(y, 0.85), grow, seg=14, arc=(92, 268), back=0.01 + 0.06 * t)
        # Folds: the hem waves more than the shoulders.
        row = [(p[0], y, p[2] - 0.018 * t * (1 + math.cos(c * 1.6))) for c, p in enumerate(row)]
        rows.append(row)
    rule = chain([("spine2", (0, 1.45, -0.1)), ("spine", (0, 1.2, -0.14)),
                  ("hips", (0, 0.95, -0.16))], 0.12)
    b.shell(rows, False, 0.012, color, rule, inner=lining)
    if clasp:
        w, d, f = body.torso_section(look, 1.42)
        for s in (-1, 1):
            b.ellipsoid((s * (w - 0.03), 1.43, f + d - 0.01), (0.02, 0.02, 0.01), clasp,
                        rigid("spine2"), seg=8, rings=5, material="metal")


def cuirass(b, look, steel, top=1.43, bottom=1.0):
    """A breast and back plate: a steel shell round the chest, a ridge down its front."""
    rows = []
    for y in (top, top - 0.05, 1.3, 1.18, 1.08, bottom):
        grow = 0.022 if y > top - 0.06 else 0.026
        rows.append(ring(look, y, grow))
    b.shell(rows, True, 0.01, steel, body.torso_weights(look), material="metal",
            hidden_inside=True)


def pauldrons(b, look, steel):
    """Shoulder plates: two overlapping lames on each shoulder."""
    ax = body.arm_x(look)
    for tag in ("L", "R"):
        s = rig.side(tag)
        rule = mixed(rigid("upperArm" + tag), rigid("spine2"), lambda p: 0.3)
        for k, (dy, r) in enumerate(((0.0, 0.085), (-0.045, 0.078))):
            def dome(u, v, p):
                return (p[0], max(p[1], -0.01), p[2])
            b.ellipsoid((s * (ax - 0.01 + 0.012 * k), 1.44 + dy, 0.0), (r, 0.05, r * 0.95), steel,
                        rule, seg=12, rings=5, material="metal", shape=dome)


def quiver(b, look, leather, fletch):
    """A quiver slung across the back with the fletchings of its arrows showing."""
    w, d, f = body.torso_section(look, 1.25)
    bottom = (0.1, 0.95, f - d - 0.06)
    top = (-0.12, 1.55, f - d - 0.08)
    rule = rigid("spine2")
    b.tube([(top, 0.05, 0.04), (lerp(top, bottom, 0.5), 0.048, 0.038), (bottom, 0.04, 0.032)],
           leather, rule, seg=10, caps=(False, True))
    for n in range(4):
        off = ((n % 2) * 0.03 - 0.015, 0, (n // 2) * 0.025 - 0.012)
        tip = (top[0] + off[0] - 0.02, top[1] + 0.1, top[2] + off[2])
        b.ellipsoid(tip, (0.008, 0.045, 0.02), fletch, rule, seg=6, rings=5, turn=(0, 0, 18))
    # The strap across the chest.
    strap = []
    for k in range(9):
        t = k / 8
        y = 1.42 - 0.38 * t
        hw, hd, ff = body.torso_section(look, y)
        x = -0.12 + 0.28 * t
        strap.append(((x, y, ff + hd + 0.012), 0.022, 0.004))
    b.tube(strap, leather, body.torso_weights(look), seg=6)


def wraps(b, look, cloth):
    """A mummy's bandages: slanting bands wound round the legs, arms, body and head, each a
    shade of its own, and loose ends hanging from an arm and the waist."""
    def band_color(n):
        return tuple(min(1.0, v * (1.05 + 0.12 * ((n * 7) % 4) / 3)) for v in cloth)

    def band(n, centre, radii, tilt, rule, seg, height=0.034):
        rows = []
        for dy in (height / 2, -height / 2):
            row = []
            for c in range(seg):
                a = 2 * math.pi * c / seg
                row.append((centre[0] + radii[0] * math.sin(a),
                            centre[1] + dy + tilt * math.sin(a + n),
                            centre[2] + radii[1] * math.cos(a)))
            rows.append(row)
        b.shell(rows, True, 0.006, band_color(n), rule, hidden_inside=True)

    n = 0
    for tag in ("L", "R"):
        s = rig.side(tag)
        rule = body.leg_weights(tag)
        for k in range(8):
            y = 0.16 + 0.105 * k
            rx, rz = body.limb_section(body.LEG, y)
            grow = 0.005
            band(n, (s * body.leg_x(y), y, body.leg_z(y)), (rx * look.limbs + grow, rz * look.limbs + grow),
                 0.018, rule, 10)
            n += 1
        ax = body.arm_x(look)
        rule = body.arm_weights(look, tag)
        for k in range(5):
            y = 0.99 + 0.095 * k
            rx, rz = body.limb_section(body.ARM, y)
            band(n, (s * ax, y, 0.0), (rx * look.limbs + 0.005, rz * look.limbs + 0.005), 0.016,
                 rule, 10)
            n += 1
    rule = body.torso_weights(look)
    for k in range(7):
        y = 0.86 + 0.085 * k
        hw, hd, f = body.torso_section(look, y)
        band(n, (0.0, y, f), (hw + 0.006, hd + 0.006), 0.022, rule, 16, height=0.04)
        n += 1
    cx, cy, cz = body.HEAD_CENTRE
    rx, ry, rz = body.head_radii(look)
    for dy in (0.078, -0.085):
        q = (1 - (dy / ry) ** 2) ** 0.5
        band(n, (cx, cy + dy, cz), (rx * q * (0.82 if dy < 0 else 1) + 0.006, rz * q + 0.006),
             0.01, rigid("head"), 14, height=0.03)
        n += 1
    # The loose ends.
    ax = body.arm_x(look)
    for tag, y, dz in (("L", 1.05, 0.03), ("R", 1.22, -0.02)):
        s = rig.side(tag)
        top = (s * (ax + 0.04), y, dz)
        end = (s * (ax + 0.06), y - 0.2, dz + 0.02)
        b.tube([(top, 0.004, 0.022), (lerp(top, end, 0.5), 0.004, 0.02), (end, 0.003, 0.018)],
               cloth, rigid("forearm" + tag if y < 1.16 else "upperArm" + tag), seg=6)
    w, d, f = body.torso_section(look, 0.98)
    top = (w * 0.6, 0.98, f + d + 0.005)
    end = (w * 0.7, 0.68, f + d + 0.03)
    b.tube([(top, 0.025, 0.004), (lerp(top, end, 0.5), 0.024, 0.004), (end, 0.02, 0.003)],
           cloth, skirt_weights(1.0, 0.62), seg=6)


def collar(b, look, color, high=0.06):
    """A stand-up collar round the base of the neck."""
    rows = []
    for y, r in ((1.5 + high, 0.07), (1.47, 0.075), (1.44, 0.09)):
        rows.append([(r * math.sin(2 * math.pi * c / 16), y, r * math.cos(2 * math.pi * c / 16))
                     for c in range(16)])
    b.shell(rows, True, 0.008, color, chain([("spine2", (0, 1.4, 0)), ("neck", (0, 1.5, 0))],
                                            0.04), hidden_inside=True)


def mantle(b, look, color, spots=None):
    """A short shoulder cape (a king's fur mantle)."""
    rows = []
    for y, grow in ((1.5, 0.0), (1.44, 0.05), (1.36, 0.09), (1.26, 0.11)):
        if y > 1.46:
            rows.append([(0.08 * math.sin(2 * math.pi * c / 18), y,
                          0.075 * math.cos(2 * math.pi * c / 18)) for c in range(18)])
        else:
            rows.append(ring(look, y, grow, seg=18))
    rule = mixed(chain([("neck", (0, 1.5, 0)), ("spine2", (0, 1.42, 0))], 0.04),
                 lambda p: {"upperArmL" if p[0] < 0 else "upperArmR": 1.0},
                 lambda p: 0.45 * smoothstep(0.1, 0.24, abs(p[0])))
    b.shell(rows, True, 0.012, color, rule)
    if spots:  # the ermine's black tail tips
        for n in range(9):
            y = 1.41 - 0.1 * (n % 2) - 0.02 * (n % 3)
            row = ring(look, y, 0.05 + 0.8 * (1.44 - y) * 0.5 + 0.01, seg=9)
            b.ellipsoid(row[n], (0.01, 0.018, 0.01), (0.03, 0.03, 0.03), rule, seg=6, rings=3)
