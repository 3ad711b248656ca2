"""The body every character shares, shaped by its look: torso, legs, arms, neck, head, hands and
feet, painted with the look's clothes (shirt, trousers, sleeves, boots) as vertex colours. The
clothes that stand off the body (skirts, cloaks, armour, hats) are in clothes.py and heads.py."""

import math

from characters import rig
from characters.mesh import chain, mixed, rigid, smoothstep, lerp

# ---------------------------------------------------------------- the look


class Look:
    """A character's parameters. Colours are linear RGB 0..1; sizes are factors of the base body
    (an adult of 1.8 m on the rig's bones)."""

    def __init__(self, **kw):
        self.skin = (0.86, 0.62, 0.47)
        self.girth = 1.0       # width and depth of the torso
        self.belly = 0.0       # metres the belly stands forward of the chest
        self.limbs = 1.0       # thickness of arms and legs
        self.head = 1.0        # size of the head
        self.shirt = (0.8, 0.78, 0.7)
        self.shirt_stripes = None  # a second colour: horizontal stripes on the shirt
        self.sleeves = "long"  # "long", "short", "none" or "wrist" (to the hand)
        self.sleeve = None     # sleeve colour (default: the shirt's)
        self.trousers = (0.3, 0.24, 0.18)
        self.boots = (0.25, 0.15, 0.08)
        self.boot_top = 0.3    # height of the boots' tops, metres
        self.iris = (0.25, 0.16, 0.08)
        self.hair = (0.2, 0.12, 0.06)
        self.hair_style = "short"  # "short", "long", "tail", "bald"
        self.beard = None      # None, "full", "long", "goatee", "moustache", "stubble"
        self.brows = None      # brow colour (default: the hair's)
        self.wraps = None      # bandage colour: the whole body wrapped in strips
        self.eye_white = (0.95, 0.94, 0.9)
        for k, v in kw.items():
            if not hasattr(self, k):
                raise ValueError(f"a look has no '{k}'")
            setattr(self, k, v)
        if self.sleeve is None:
            self.sleeve = self.shirt
        if self.brows is None:
            self.brows = self.hair


# The torso's sections from the crotch to the base of the neck: (height, half width, half
# depth, forward offset), metres.
TORSO = [(0.79, 0.09, 0.075, 0.0), (0.84, 0.135, 0.095, 0.0), (0.9, 0.155, 0.1, -0.005),
         (0.97, 0.158, 0.1, -0.005), (1.05, 0.142, 0.092, 0.0), (1.13, 0.142, 0.095, 0.008),
         (1.22, 0.152, 0.104, 0.014), (1.265, 0.155, 0.106, 0.015),
         (1.3, 0.158, 0.108, 0.016), (1.37, 0.158, 0.1, 0.01),
         (1.42, 0.162, 0.088, 0.0), (1.455, 0.118, 0.07, -0.004), (1.485, 0.065, 0.054, -0.004)]

# The leg's sections from the hip down: (height, half width, half depth), metres.
LEG = [(1.0, 0.08, 0.084), (0.9, 0.08, 0.085), (0.77, 0.074, 0.078), (0.64, 0.065, 0.069),
       (0.53, 0.056, 0.06), (0.47, 0.054, 0.058), (0.4, 0.058, 0.064), (0.31, 0.05, 0.054),
       (0.2, 0.04, 0.043), (0.1, 0.036, 0.04)]

WAIST_Y = 1.0
HEAD_CENTRE = (0.0, 1.685, 0.012)
HEAD_RADII = (0.102, 0.122, 0.112)


def torso_section(look, y):
    """(half width, half depth, forward offset) of the torso at height `y`, interpolated."""
    if y <= TORSO[0][0]:
        row = TORSO[0]
        return row[1] * look.girth, row[2] * look.girth, row[3]
    for a, b in zip(TORSO, TORSO[1:]):
        if y <= b[0]:
            t = (y - a[0]) / (b[0] - a[0])
            w, d, f = (a[i] + (b[i] - a[i]) * t for i in (1, 2, 3))
            belly = look.belly * math.exp(-((y - 1.06) / 0.12) ** 2)
            return w * look.girth, d * look.girth + belly * 0.6, f + belly * 0.4
    row = TORSO[-1]
    return row[1] * look.girth, row[2] * look.girth, row[3]


def leg_x(y):
    """Distance of a leg's axis from the body's middle at height `y`: the knees closer."""
    return 0.088 + 0.014 * smoothstep(0.9, 0.5, y)


def leg_z(y):
    """How far forward a leg's axis lies at height `y`: the thigh forward, the shin back."""
    return 0.008 * math.sin((y - 0.1) / 0.9 * math.pi)


def lower_section(look, y):
    """(half width, half depth, forward offset) round the torso and both legs at height `y`:
    what a skirt must clear."""
    hw, hd, f = torso_section(look, y)
    for (y0, rx0, rz0), (y1, rx1, rz1) in zip(LEG, LEG[1:]):
        if y1 <= y <= y0:
            t = (y0 - y) / (y0 - y1)
            rx = (rx0 + (rx1 - rx0) * t) * look.limbs
            rz = (rz0 + (rz1 - rz0) * t) * look.limbs
            return max(hw, leg_x(y) + rx), max(hd if y > TORSO[0][0] else 0, rz), f
    return hw, hd, f


def arm_x(look):
    """Distance of the arm's axis from the body's middle: clear of the chest."""
    w, _, _ = torso_section(look, 1.3)
    return max(0.2, w + 0.048 * look.limbs)


def bandage(look, base):
    """Paints wrapping strips over `base` when the look is wrapped: bands that run round the
    body at a slant, each a little lighter or darker than the next, with dark gaps between."""
    if not look.wraps:
        return base

    def paint(p, r, c):
        band = p[1] * 11 + p[0] * 3.5 + p[2] * 2.5
        k = band % 1.0
        n = math.floor(band)
        shade = 0.55 if k < 0.14 else 0.86 + 0.18 * ((n * 7919) % 5) / 4
        return tuple(min(1.0, v * shade) for v in look.wraps)
    return paint


def cut(rows, heights):
    """`rows` (height first, falling) with rows added just above and below each of `heights`, so
    that a colour changes there sharply instead of fading over a whole section."""
    out = list(rows)
    for h in heights:
        for y in (h + 0.004, h - 0.004):
            for i in range(len(out) - 1):
                a, b = out[i], out[i + 1]
                if a[0] > y > b[0]:
                    t = (a[0] - y) / (a[0] - b[0])
                    out.insert(i + 1, (y,) + tuple(a[k] + (b[k] - a[k]) * t
                                                   for k in range(1, len(a))))
                    break
    return out


# ---------------------------------------------------------------- weights


def torso_weights(look):
    spine = chain([("hips", (0, 0.95, 0)), ("spine", (0, 1.07, 0)), ("spine2", (0, 1.27, 0)),
                   ("neck", (0, 1.47, 0))], 0.06)
    ax = arm_x(look)

    def shoulder(p):
        return 0.55 * smoothstep(ax - 0.1, ax - 0.02, abs(p[0])) * smoothstep(1.3, 1.43, p[1])

    def arm(p):
        return {"upperArmL" if p[0] < 0 else "upperArmR": 1.0}

    def thigh_share(p):
        return 0.6 * smoothstep(0.95, 0.8, p[1]) * smoothstep(0.0, 0.09, abs(p[0]))

    def thigh(p):
        return {"thighL" if p[0] < 0 else "thighR": 1.0}

    return mixed(mixed(spine, arm, shoulder), thigh, thigh_share)


def leg_weights(tag):
    x = rig.at("thigh" + tag)[0]
    return chain([("hips", (x, 1.02, 0)), ("thigh" + tag, rig.at("thigh" + tag)),
                  ("shin" + tag, rig.at("shin" + tag)), ("foot" + tag, rig.at("foot" + tag))],
                 0.07)


def arm_weights(look, tag):
    s = rig.side(tag)
    ax = arm_x(look)
    sh = rig.at("upperArm" + tag)
    return chain([("spine2", (s * 0.08, sh[1], 0)), ("upperArm" + tag, (s * ax, sh[1], 0)),
                  ("forearm" + tag, (s * ax, rig.at("forearm" + tag)[1], 0)),
                  ("hand" + tag, (s * ax, rig.at("hand" + tag)[1], 0))], 0.055)


# ---------------------------------------------------------------- the body


def torso(b, look):
    w = torso_weights(look)
    path = []
    heights = [r[0] for r in reversed(TORSO)]
    stripes = [n / 22 for n in range(22, 33)] if look.shirt_stripes else []
    for (y,) in cut([(h,) for h in heights], [WAIST_Y - 0.02] + stripes):
        hw, hd, f = torso_section(look, y)
        path.append(((0, y, f), hw, hd))

    def paint(p, r, c):
        col = look.shirt
        if p[1] < WAIST_Y - 0.02:
            col = look.trousers
        elif look.shirt_stripes and int(p[1] * 22) % 2 == 0:
            col = look.shirt_stripes
        return col

    b.tube(path, bandage(look, paint), w, seg=16, caps=(False, True), power=2.4)


def neck(b, look):
    w = chain([("spine2", (0, 1.4, 0)), ("neck", (0, 1.47, 0)), ("head", (0, 1.57, 0))], 0.04)
    r = 0.054 * max(1.0, look.girth * 0.95)
    path = [((0, 1.64, 0.0), r, r * 1.05), ((0, 1.55, 0.004), r, r * 1.08),
            ((0, 1.46, -0.004), r * 1.25, r * 1.2)]
    b.tube(path, bandage(look, look.skin), w, seg=12, caps=(False, False))


def leg(b, look, tag):
    s = rig.side(tag)
    k = look.limbs
    path = []
    for y, rx, rz in cut(LEG, [look.boot_top]):
        path.append(((s * leg_x(y), y, leg_z(y)), rx * k, rz * k))

    def paint(p, r, c):
        return look.boots if p[1] < look.boot_top else look.trousers

    b.tube(path, bandage(look, paint), leg_weights(tag), seg=12, caps=(True, True))


def foot(b, look, tag):
    s = rig.side(tag)
    x = s * 0.104
    k = max(1.0, look.limbs)

    def flat(u, v, p):
        # A flat sole, a higher instep behind the toes.
        y = max(p[1], -0.048)
        return (p[0], y + 0.012 * smoothstep(0.0, -0.1, p[2]) * (y > 0), p[2])

    rule = mixed(rigid("foot" + tag), rigid("shin" + tag),
                 lambda p: 0.8 * smoothstep(0.075, 0.13, p[1]))
    b.ellipsoid((x, 0.053, 0.04), (0.052 * k, 0.055, 0.125), bandage(look, look.boots), rule,
                seg=12, rings=7, shape=flat)


# The arm's sections from the shoulder down: (height, half width, half depth), metres.
ARM = [(1.465, 0.036, 0.038), (1.43, 0.056, 0.058), (1.37, 0.054, 0.056), (1.28, 0.046, 0.048),
       (1.19, 0.04, 0.042), (1.15, 0.038, 0.041), (1.1, 0.041, 0.044), (1.02, 0.036, 0.038),
       (0.95, 0.03, 0.032), (0.9, 0.027, 0.029)]


def limb_section(rows, y):
    """(half width, half depth) of a limb's section table at height `y`, interpolated."""
    for (y0, rx0, rz0), (y1, rx1, rz1) in zip(rows, rows[1:]):
        if y1 <= y <= y0:
            t = (y0 - y) / (y0 - y1)
            return rx0 + (rx1 - rx0) * t, rz0 + (rz1 - rz0) * t
    last = rows[0] if y > rows[0][0] else rows[-1]
    return last[1], last[2]


def arm(b, look, tag):
    s = rig.side(tag)
    k = look.limbs
    ax = arm_x(look)
    rows = ARM
    end = {"long": 0.955, "wrist": 0.93, "short": 1.27, "none": 1.43}[look.sleeves]
    path = [((s * ax, y, 0.0), rx * k, rz * k) for y, rx, rz in cut(rows, [end])]

    def paint(p, r, c):
        return look.sleeve if p[1] > end else look.skin

    b.tube(path, bandage(look, paint), arm_weights(look, tag), seg=12, caps=(True, True))


def hand(b, look, tag):
    s = rig.side(tag)
    ax = arm_x(look)
    hy = rig.at("hand" + tag)[1]
    rule = mixed(rigid("hand" + tag), rigid("forearm" + tag),
                 lambda p: 0.5 * smoothstep(hy - 0.02, hy + 0.03, p[1]))
    col = bandage(look, look.skin)

    def palm(u, v, p):
        # Fuller over the knuckles than at the wrist.
        full = smoothstep(0.04, -0.03, p[1])
        return (p[0] * (0.8 + 0.2 * full), p[1], p[2])

    b.ellipsoid((s * (ax + 0.004), hy - 0.05, 0.006), (0.026, 0.052, 0.046), col, rule, seg=10,
                rings=6, shape=palm)
    # Four fingers side by side down from the knuckles, curling in towards the palm.
    for n, (z, length) in enumerate(((-0.026, 0.052), (-0.009, 0.066), (0.008, 0.07),
                                     (0.025, 0.062))):
        base = (s * (ax + 0.004), hy - 0.085, z + 0.006)
        mid = (base[0] - s * 0.004, base[1] - length * 0.55, base[2] + 0.002)
        tip = (base[0] - s * 0.016, base[1] - length, base[2] + 0.004)
        r = 0.0095 if n else 0.0085
        b.tube([(base, r, r), (mid, r * 0.95, r * 0.95), (tip, r * 0.85, r * 0.85)], col, rule,
               seg=6)
    # The thumb, on the front of the hand, turned in towards the thigh.
    base = (s * (ax - 0.008), hy - 0.03, 0.036)
    tip = (s * (ax - 0.02), hy - 0.085, 0.056)
    mid = lerp(base, tip, 0.5)
    b.tube([(base, 0.014, 0.016), (mid, 0.013, 0.014), (tip, 0.011, 0.012)], col, rule, seg=8)


def head_shape(look):
    """Moves a point of the head's unit ellipsoid into a head: narrower jaw, fuller cranium,
    a chin."""
    def shape(u, v, p):
        x, y, z = p
        jaw = smoothstep(0.55, 1.0, v)
        x *= 1 - 0.22 * jaw
        front = max(0.0, math.cos(u * 2 * math.pi))
        z = z * (1 - 0.12 * jaw) + 0.012 * jaw * front
        y -= 0.012 * jaw * front
        back = max(0.0, -math.cos(u * 2 * math.pi))
        z -= 0.01 * back * (1 - jaw)
        return (x, y, z)
    return shape


def head_radii(look, grow=0.0):
    return tuple(r * look.head + grow for r in HEAD_RADII)


def head_surface_z(look, x, y):
    """Depth of the face's surface at (x, y): where a feature sits on it."""
    cx, cy, cz = HEAD_CENTRE
    rx, ry, rz = head_radii(look)
    q = 1 - (x / rx) ** 2 - ((y - cy) / ry) ** 2
    return cz + rz * math.sqrt(max(0.0, q))


def skull(b, look):
    b.ellipsoid(HEAD_CENTRE, head_radii(look), bandage(look, look.skin), rigid("head"), seg=16,
                rings=11, shape=head_shape(look))


def build(b, look):
    """The body of `look` into builder `b`."""
    torso(b, look)
    neck(b, look)
    skull(b, look)
    for tag in ("L", "R"):
        leg(b, look, tag)
        foot(b, look, tag)
        arm(b, look, tag)
        hand(b, look, tag)

