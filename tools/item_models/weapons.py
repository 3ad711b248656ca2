"""Swords, axes, maces, bows and guns. The grip sits at the origin and the weapon points along
+y (a gun's barrel along +z); a later shop index is longer, brighter and carries more gold and
gems."""

import math

from item_models.shapes import (
    IRON, STEEL, BRIGHT, BLUED, BLACK_STEEL, DAMASK, BRONZE, COPPER, BRASS, SILVER, GOLD,
    ROSE_GOLD, WOOD_PALE, WOOD, WOOD_DARK, WOOD_RED, WOOD_BLACK, LEATHER, LEATHER_BLACK,
    LEATHER_RED, LEATHER_BLUE, LEATHER_GREEN, LEATHER_TAN, GEMS, STRING_CREAM, STRING_WHITE,
    STRING_BLACK, STRING_RED, STRING_GOLD, mix, part, root,
)
from item_models import blades
from item_models.export import shaped

# ---------------------------------------------------------------- swords

# Blade styles, in the order the shop cycles through them.
SWORD_STYLES = ["broad", "slim", "long", "tapered", "curved", "falchion"]
# (blade metal, guard metal, grip leather); a sword takes entry (index * 5) % len.
SWORD_LOOKS = [
    (IRON, IRON, LEATHER), (STEEL, BRASS, LEATHER_BLACK), (STEEL, BRONZE, LEATHER_RED),
    (BRIGHT, IRON, LEATHER_BLUE), (DAMASK, COPPER, LEATHER_TAN), (BLUED, SILVER, LEATHER_BLACK),
    (STEEL, BLACK_STEEL, LEATHER_GREEN), (BLACK_STEEL, BRASS, LEATHER_RED),
    (BRIGHT, BRONZE, LEATHER), (DAMASK, SILVER, LEATHER_BLUE), (BLUED, GOLD, LEATHER_BLACK),
    (STEEL, ROSE_GOLD, LEATHER_TAN), (BRIGHT, GOLD, LEATHER_RED),
]
# Cross-guard shapes, cycled with a stride of their own.
GUARDS = ["straight", "swept", "disc", "straight", "knuckle", "swept", "straight"]


def sword(i, count):
    tier = i / (count - 1)
    style = SWORD_STYLES[i % len(SWORD_STYLES)]
    blade_c, guard_c, grip_c = SWORD_LOOKS[(i * 5) % len(SWORD_LOOKS)]
    if tier > 0.8:
        guard_c = GOLD
    guard = GUARDS[(i // 2 + i) % len(GUARDS)]
    if style == "slim":
        guard = "knuckle" if guard == "swept" else guard
    if style == "curved" and guard == "disc":
        guard = "straight"
    gems = 0 if tier < 0.25 else 1 if tier < 0.55 else 2 if tier < 0.8 else 3
    gem = GEMS[i % len(GEMS)]

    two_handed = style == "long"
    grip_len = 0.28 if two_handed else 0.18 + 0.02 * (i % 2)
    length = {"broad": 0.6, "slim": 0.72, "long": 0.86, "tapered": 0.66, "curved": 0.64,
              "falchion": 0.58}[style] * (1 + 0.3 * tier)
    width = {"broad": 0.085, "slim": 0.026, "long": 0.055, "tapered": 0.07, "curved": 0.05,
             "falchion": 0.075}[style] * (1 + 0.15 * tier)
    thick = 0.014
    g0 = grip_len / 2  # top of the grip, where the guard sits
    guard_w = (0.16 + 0.1 * ((i * 3) % 5) / 4) * (1 + 0.25 * tier)
    kids = []
    # Grip wraps: rings round the grip.
    wraps = 2 + i % 3
    for k in range(wraps):
        y = -g0 + grip_len * (k + 1) / (wraps + 1)
        kids.append(part(f"Wrap{k + 1}", "Cylinder", [0.041, 0.012, 0.041],
                         mix(grip_c, [0, 0, 0], 0.4) if tier < 0.6 else guard_c, (0, y, 0)))
    # Guard.
    gy = g0 + 0.015
    if guard == "straight":
        kids.append(part("Guard", "Box", [guard_w, 0.03, 0.045], guard_c, (0, gy, 0)))
        if tier > 0.4:
            for s in (-1, 1):
                kids.append(part("QuillonEnd" + ("L" if s < 0 else "R"), "Sphere",
                                 [0.04, 0.04, 0.04], guard_c, (s * guard_w / 2, gy, 0)))
    elif guard == "swept":
        for s in (-1, 1):
            kids.append(part("Quillon" + ("L" if s < 0 else "R"), "Box",
                             [guard_w / 2 + 0.02, 0.026, 0.04], guard_c,
                             (s * guard_w / 4, gy + 0.02, 0), (0, 0, s * 22)))
    elif guard == "disc":
        kids.append(part("Guard", "Cylinder", [0.1 + 0.04 * tier, 0.022, 0.1 + 0.04 * tier],
                         guard_c, (0, gy, 0)))
    else:  # knuckle: a bow from the guard down to the pommel
        kids.append(part("Guard", "Box", [guard_w * 0.8, 0.026, 0.04], guard_c, (0, gy, 0)))
        kids.append(part("Knuckle", "Cylinder", [0.018, grip_len + 0.04, 0.018], guard_c,
                         (guard_w * 0.35, 0, 0)))
        kids.append(part("KnuckleFoot", "Box", [guard_w * 0.35, 0.016, 0.016], guard_c,
                         (guard_w * 0.175, -g0 - 0.01, 0)))
        kids.append(part("Cup", "Sphere", [0.07, 0.05, 0.06], guard_c, (0, gy + 0.01, 0)))
    # Blade.
    b0 = gy + 0.015
    fuller_c = mix(blade_c, [0.1, 0.1, 0.12], 0.35)
    kids.append(shaped("Blade", blade_c, blades.sword_blade(style, b0, length, width, thick)))
    if style in ("broad", "long"):
        kids.append(part("Fuller", "Box", [width * 0.22, length * 0.62, thick + 0.002],
                         fuller_c, (0, b0 + length * 0.35, 0)))
    # Pommel and gems.
    pommel = ["sphere", "box", "sphere", "gem"][(i + i // 6) % 4]
    if gems >= 1:
        pommel = "gem"
    if pommel == "sphere":
        kids.append(part("Pommel", "Sphere", [0.055] * 3, guard_c, (0, -g0 - 0.02, 0)))
    elif pommel == "box":
        kids.append(part("Pommel", "Box", [0.045, 0.045, 0.045], guard_c, (0, -g0 - 0.025, 0),
                         (0, 0, 45)))
    else:
        kids.append(part("Pommel", "Sphere", [0.06] * 3, guard_c, (0, -g0 - 0.025, 0)))
        kids.append(part("PommelGem", "Sphere", [0.035] * 3, gem, (0, -g0 - 0.025, 0.02),
                         glow=0.4 if gems else 0))
    if gems >= 2:
        kids.append(part("GuardGem", "Sphere", [0.032] * 3, gem, (0, gy, 0.022), glow=0.5))
        kids.append(part("GuardGemBack", "Sphere", [0.032] * 3, gem, (0, gy, -0.022), glow=0.5))
    if gems >= 3:
        kids.append(part("Inlay", "Box", [width * 0.3, length * 0.3, thick + 0.005], GOLD,
                         (0, b0 + length * 0.2, 0)))
    look = {"broad": "broad", "slim": "slim", "long": "long two-handed", "tapered": "tapered",
            "curved": "curved", "falchion": "cleaver-like"}[style]
    about = f"a {look} blade and a {guard} guard"
    if gems:
        about = f"a {look} blade, a {guard} guard and {gems} gem" + "s" * (gems > 1)
    return root_weapon("Sword", i, count, about,
                       root("", "Cylinder", [0.036, grip_len, 0.036], grip_c, kids))


# ---------------------------------------------------------------- axes

AXE_STYLES = ["single", "bearded", "double", "long", "crescent", "hatchet"]
# (head metal, haft wood, band metal)
AXE_LOOKS = [
    (IRON, WOOD, IRON), (STEEL, WOOD_PALE, LEATHER), (STEEL, WOOD_DARK, BRASS),
    (BLACK_STEEL, WOOD_RED, STEEL), (BRIGHT, WOOD, BRONZE), (DAMASK, WOOD_BLACK, SILVER),
    (BLUED, WOOD_PALE, COPPER), (BRIGHT, WOOD_DARK, GOLD),
]


def axe(i, count):
    tier = i / (count - 1)
    style = AXE_STYLES[i % len(AXE_STYLES)]
    head_c, haft_c, band_c = AXE_LOOKS[(i * 3) % len(AXE_LOOKS)]
    if tier > 0.8:
        band_c = GOLD
    edge_c = mix(head_c, [1, 1, 1], 0.45)
    thick = 0.03
    haft = {"long": 0.95, "hatchet": 0.5}.get(style, 0.68) * (1 + 0.2 * tier)
    top = haft - 0.1  # the head sits near the haft's end
    size = 1 + 0.35 * tier
    kids = [part("Haft", "Cylinder", [0.036, haft, 0.036], haft_c, (0, haft / 2 - 0.1, 0))]
    kids.append(part("Eye", "Box", [0.06, 0.1 * size, 0.05], head_c, (0, top, 0)))

    def bit(side, tag, reach, tall, beard=False, crescent=False):
        # The head's cheek thins out from the eye; the last fifth is the honed, brighter edge.
        eye = 0.1 * size
        kids.append(shaped(f"Cheek{tag}", head_c, blades.axe_bit(
            side, reach, tall, eye, thick, beard, crescent, 0.0, 0.8), (0, top, 0)))
        kids.append(shaped(f"Edge{tag}", edge_c, blades.axe_bit(
            side, reach, tall, eye, thick, beard, crescent, 0.8, 1.0), (0, top, 0)))

    reach = 0.13 * size
    tall = 0.16 * size
    if style == "single":
        bit(1, "", reach, tall)
        kids.append(part("Poll", "Box", [0.05, 0.07 * size, 0.045], head_c, (-0.045, top, 0)))
    elif style == "bearded":
        bit(1, "", reach, tall * 1.2, beard=True)
    elif style == "double":
        bit(1, "R", reach * 0.9, tall * 1.1)
        bit(-1, "L", reach * 0.9, tall * 1.1)
    elif style == "long":
        bit(1, "", reach * 1.1, tall * 1.3, beard=i % 2 == 1)
        kids.append(part("Spike", "Capsule", [0.025, 0.14, 0.025], head_c, (0, top + 0.09, 0)))
    elif style == "crescent":
        bit(1, "", reach, tall * 1.3, crescent=True)
        kids.append(part("BackSpike", "Capsule", [0.026, 0.13, 0.026], head_c,
                         (-0.08, top, 0), (0, 0, 90)))
    else:  # hatchet
        bit(1, "", reach * 0.8, tall * 0.8)
        kids.append(part("Hammer", "Box", [0.06, 0.06, 0.06], head_c, (-0.055, top, 0)))
    bands = 1 + (i % 3) + (1 if tier > 0.5 else 0)
    for k in range(bands):
        y = top - 0.1 - 0.05 * k
        kids.append(part(f"Band{k + 1}", "Cylinder", [0.042, 0.018, 0.042], band_c, (0, y, 0)))
    kids.append(part("Knob", "Sphere", [0.048] * 3, band_c, (0, -0.1, 0)))
    if tier > 0.55:
        kids.append(part("Gem", "Sphere", [0.035] * 3, GEMS[i % len(GEMS)], (0, top, 0.027),
                         glow=0.5))
    about = {"single": "a single bit with a flat poll", "bearded": "a bearded bit",
             "double": "two bits", "long": "a long haft and a top spike",
             "crescent": "a crescent edge and a back spike",
             "hatchet": "a short haft and a hammer poll"}[style]
    return root_weapon("Axe", i, count, about,
                       root("", "Cylinder", [0.042, 0.2, 0.042],
                            LEATHER if style != "hatchet" else haft_c, kids))


# ---------------------------------------------------------------- maces

MACE_HEADS = ["round", "flanged", "spiked", "square", "studded", "flanged", "spiked", "diamond"]
# (head metal, shaft, grip)
MACE_LOOKS = [
    (IRON, WOOD, LEATHER), (STEEL, STEEL, LEATHER_BLACK), (BRONZE, WOOD_DARK, LEATHER),
    (BLACK_STEEL, BLACK_STEEL, LEATHER_RED), (BRIGHT, WOOD_PALE, LEATHER_BLUE),
    (COPPER, WOOD_RED, LEATHER_TAN), (DAMASK, IRON, LEATHER_GREEN), (SILVER, WOOD_BLACK,
                                                                      LEATHER_RED),
    (BLUED, STEEL, LEATHER_BLACK), (GOLD, WOOD_DARK, LEATHER_RED),
]


def mace(i, count):
    tier = i / (count - 1)
    head = MACE_HEADS[i % len(MACE_HEADS)]
    head_c, shaft_c, grip_c = MACE_LOOKS[(i * 7) % len(MACE_LOOKS)]
    trim_c = GOLD if tier > 0.75 else BRASS if tier > 0.4 else mix(head_c, [0, 0, 0], 0.3)
    shaft = (0.5 + 0.08 * (i % 3)) * (1 + 0.3 * tier)
    top = shaft - 0.1
    r = (0.07 + 0.012 * (i % 4)) * (1 + 0.3 * tier)  # head radius
    kids = [part("Shaft", "Cylinder", [0.034, shaft, 0.034], shaft_c, (0, shaft / 2 - 0.1, 0)),
            part("Collar", "Cylinder", [0.05, 0.03, 0.05], trim_c, (0, top - r - 0.01, 0))]
    hy = top
    if head == "round":
        kids.append(part("Head", "Sphere", [2 * r] * 3, head_c, (0, hy, 0)))
        kids.append(part("Band", "Cylinder", [2 * r + 0.012, 0.025, 2 * r + 0.012], trim_c,
                         (0, hy, 0)))
        kids.append(part("Crown", "Sphere", [r * 0.6] * 3, trim_c, (0, hy + r, 0)))
    elif head == "flanged":
        kids.append(part("Core", "Cylinder", [r * 0.8, 2.2 * r, r * 0.8], head_c, (0, hy, 0)))
        flanges = 2 * (3 + (i % 2))
        kids.append(shaped("Flanges", head_c, blades.mace_flanges(flanges, r, hy)))
        kids.append(part("Crown", "Sphere", [r * 0.7] * 3, trim_c, (0, hy + 1.1 * r, 0)))
    elif head in ("spiked", "studded"):
        kids.append(part("Head", "Sphere", [2 * r] * 3, head_c, (0, hy, 0)))
        spike_c = mix(head_c, [1, 1, 1], 0.3) if head == "spiked" else trim_c
        if head == "spiked":
            span = 2 * r + 0.07 + 0.04 * tier
            dirs = [(0, 0, 90), (0, 90, 90), (45, 0, 0), (45, 90, 0), (45, 180, 0),
                    (45, 270, 0), (0, 0, 0)]
            kids.append(shaped("Spikes", spike_c, blades.mace_spikes(dirs, r, span, hy)))
        else:
            for k in range(8):
                a = math.radians(45 * k)
                kids.append(part(f"Stud{k + 1}", "Sphere", [0.045] * 3, spike_c,
                                 (round(r * math.cos(a), 4), hy, round(r * math.sin(a), 4))))
            kids.append(part("Crown", "Sphere", [0.05] * 3, spike_c, (0, hy + r, 0)))
    elif head == "square":
        s = 1.7 * r
        kids.append(part("Head", "Box", [s, s * 1.1, s], head_c, (0, hy, 0)))
        for k, (x, z) in enumerate([(1, 0), (-1, 0), (0, 1), (0, -1)]):
            kids.append(part(f"Boss{k + 1}", "Box", [0.05, 0.05, 0.05], trim_c,
                             (x * s / 2, hy, z * s / 2), (45, 0, 45)))
        kids.append(part("Cap", "Box", [s * 0.6, 0.03, s * 0.6], trim_c, (0, hy + s * 0.57, 0)))
    else:  # diamond: a cube stood on its corner, ringed with a band
        s = 1.5 * r
        kids.append(part("Head", "Box", [s, s, s], head_c, (0, hy, 0), (45, 0, 45)))
        kids.append(part("Band", "Cylinder", [s * 1.25, 0.03, s * 1.25], trim_c, (0, hy, 0)))
        kids.append(part("Spike", "Capsule", [0.026, 0.16, 0.026], trim_c, (0, hy + s * 0.9, 0)))
    kids.append(part("Pommel", "Sphere", [0.05] * 3, trim_c, (0, -0.11, 0)))
    if tier > 0.5:
        kids.append(part("Gem", "Sphere", [0.03] * 3, GEMS[(i + 2) % len(GEMS)],
                         (0, top - r - 0.01, 0.026), glow=0.5))
    about = {"round": "a round head with a band", "flanged": "a flanged head",
             "spiked": "a spiked ball", "square": "a square head with bosses",
             "studded": "a studded ball", "diamond": "a head stood on its corner"}[head]
    return root_weapon("Mace", i, count, about,
                       root("", "Cylinder", [0.04, 0.2, 0.04], grip_c, kids))


# ---------------------------------------------------------------- bows

BOW_STYLES = ["short", "long", "recurve", "flat", "recurve", "long", "horn"]
# (limb wood, string, grip wrap, tips)
BOW_LOOKS = [
    (WOOD_PALE, STRING_CREAM, LEATHER, WOOD_DARK), (WOOD, STRING_WHITE, LEATHER_BLACK, IRON),
    (WOOD_DARK, STRING_CREAM, LEATHER_RED, BRASS), (WOOD_RED, STRING_BLACK, LEATHER_TAN, BRONZE),
    (WOOD_BLACK, STRING_RED, LEATHER_RED, SILVER), ([0.76, 0.44, 0.22], STRING_WHITE,
                                                    LEATHER_GREEN, LEATHER_BLACK),
    ([0.3, 0.42, 0.26], STRING_CREAM, LEATHER_TAN, STEEL), (WOOD_BLACK, STRING_GOLD, GOLD, GOLD),
]


def bow(i, count):
    tier = i / (count - 1)
    style = BOW_STYLES[i % len(BOW_STYLES)]
    wood, string, wrap, tip_c = BOW_LOOKS[(i * 3) % len(BOW_LOOKS)]
    if tier > 0.85:
        tip_c = GOLD
    half = {"short": 0.42, "long": 0.64, "recurve": 0.5, "flat": 0.52, "horn": 0.44}[style]
    half *= 1 + 0.15 * tier
    width = {"flat": 0.05, "long": 0.032}.get(style, 0.036)
    grip = 0.07
    limb = half - grip
    n = 4
    if style == "recurve":
        turns = [6, 10, 10, -34]
    elif style == "horn":
        turns = [-8, 18, 16, 12]
    elif style == "long":
        turns = [3, 4, 5, 6]
    else:
        turns = [5, 8, 9, 10]
    segs = [limb / n] * n
    limbs, string_build, tip = blades.bow_limbs(grip, segs, turns, width)
    if style == "horn":  # horn limbs: darker than any wood
        wood = mix(wood, [0.1, 0.08, 0.06], 0.45)
    kids = [shaped("Limbs", wood, limbs), shaped("String", string, string_build)]
    for side, tag in ((1, "Upper"), (-1, "Lower")):
        kids.append(part(f"{tag}Tip", "Sphere", [width * 1.1] * 3, tip_c,
                         (0, side * tip[0], tip[1])))
    kids.append(part("Rest", "Box", [0.02, 0.03, 0.03], tip_c, (0.02, grip + 0.01, -0.005)))
    if tier > 0.45:
        kids.append(part("Inlay", "Cylinder", [0.048, 0.02, 0.048], tip_c, (0, grip, 0)))
        kids.append(part("InlayLow", "Cylinder", [0.048, 0.02, 0.048], tip_c, (0, -grip, 0)))
    if tier > 0.7:
        kids.append(part("Gem", "Sphere", [0.03] * 3, GEMS[i % len(GEMS)], (0, 0, -0.024),
                         glow=0.5))
    about = {"short": "a short bow", "long": "a longbow", "recurve": "a recurve bow with curled "
             "tips", "flat": "a flat-limbed bow", "horn": "a dark horn bow"}[style]
    r = root("", "Cylinder", [0.046, 2 * grip, 0.046], wrap, kids)
    name = f"Bow{i + 1:02d}"
    r["name"] = name
    header = (f"Bow model {i + 1} of {count} (shop bow index {i}): {about}. The grip sits at the "
              "model's origin, the limbs run along local y and the string is on the +z side.")
    return name, header, r


def root_weapon(family, i, count, about, r):
    name = f"{family}{i + 1:02d}"
    r["name"] = name
    header = (f"{family} model {i + 1} of {count} (shop {family.lower()} index {i}): {about}. "
              "The grip sits at the model's origin and the weapon points along its local +y; "
              "the holder's placeholder sets where and how it is held.")
    return name, header, r


# ---------------------------------------------------------------- guns


def pistol():
    kids = [
        # A fore stock under the barrel, deep at the lock and slim at the front band.
        shaped("Stock", WOOD_RED, blades.stock([((0, 0.062, -0.035), 0.024, 0.036),
                                                  ((0, 0.066, 0.06), 0.022, 0.03),
                                                  ((0, 0.072, 0.15), 0.019, 0.02)])),
        part("Barrel", "Cylinder", [0.032, 0.26, 0.032], BLACK_STEEL, (0, 0.09, 0.2), (90, 0, 0)),
        part("Muzzle", "Cylinder", [0.042, 0.025, 0.042], BRASS, (0, 0.09, 0.33), (90, 0, 0)),
        part("Lock", "Box", [0.05, 0.04, 0.06], STEEL, (0, 0.09, 0.03)),
        part("Hammer", "Box", [0.012, 0.05, 0.016], STEEL, (0, 0.12, 0.0), (-30, 0, 0)),
        part("TriggerGuard", "Box", [0.012, 0.008, 0.06], BRASS, (0, 0.015, 0.06)),
        part("Trigger", "Box", [0.008, 0.03, 0.008], BRASS, (0, 0.03, 0.05)),
        part("ButtCap", "Sphere", [0.055, 0.045, 0.055], BRASS, (0, -0.065, -0.01)),
        part("Band", "Cylinder", [0.04, 0.016, 0.04], BRASS, (0, 0.09, 0.14), (90, 0, 0)),
    ]
    return "Gun01", ("Pistol (shop gun index 0): a flintlock with a red wooden stock and brass "
                     "fittings; the grip sits at the model's origin and the barrel points along "
                     "local +z. The rig carries one in the hand and one holstered and switches "
                     "them on."), {"name": "Gun01", "children": [
                         # The grip curves down and back to a swelling butt.
                         shaped("Grip", WOOD_RED, blades.stock(
                             [((0, 0.05, 0.0), 0.022, 0.03), ((0, -0.01, -0.012), 0.021, 0.027),
                              ((0, -0.055, -0.022), 0.025, 0.03),
                              ((0, -0.07, -0.014), 0.023, 0.022)], along="y"))] + kids}


def musket():
    kids = [
        shaped("Fore", WOOD, blades.stock([((0, 0.052, 0.0), 0.026, 0.03),
                                           ((0, 0.058, 0.4), 0.024, 0.024),
                                           ((0, 0.062, 0.7), 0.02, 0.018)])),
        # The butt drops and deepens from the wrist behind the lock to the butt plate.
        shaped("Butt", WOOD, blades.stock([((0, 0.045, 0.0), 0.024, 0.028),
                                           ((0, 0.03, -0.08), 0.02, 0.03),
                                           ((0, 0.0, -0.2), 0.022, 0.05),
                                           ((0, -0.02, -0.33), 0.024, 0.062)])),
        part("ButtPlate", "Box", [0.05, 0.12, 0.02], BRASS, (0, -0.01, -0.335), (-8, 0, 0)),
        part("Barrel", "Cylinder", [0.03, 1.0, 0.03], IRON, (0, 0.085, 0.5), (90, 0, 0)),
        part("Muzzle", "Cylinder", [0.038, 0.03, 0.038], BRASS, (0, 0.085, 1.0), (90, 0, 0)),
        part("Ramrod", "Cylinder", [0.01, 0.6, 0.01], WOOD_DARK, (0, 0.03, 0.5), (90, 0, 0)),
        part("Lock", "Box", [0.058, 0.045, 0.09], STEEL, (0, 0.07, 0.05)),
        part("Hammer", "Box", [0.012, 0.05, 0.016], STEEL, (0, 0.1, 0.02), (-30, 0, 0)),
        part("TriggerGuard", "Box", [0.012, 0.008, 0.08], BRASS, (0, 0.0, 0.04)),
        part("Band1", "Cylinder", [0.06, 0.02, 0.06], BRASS, (0, 0.07, 0.4), (90, 0, 0)),
        part("Band2", "Cylinder", [0.06, 0.02, 0.06], BRASS, (0, 0.07, 0.62), (90, 0, 0)),
        part("Sight", "Box", [0.008, 0.018, 0.01], BRASS, (0, 0.105, 0.96)),
    ]
    return "Gun02", ("Musket (shop gun index 1): a long flintlock with a brass-banded stock and a "
                     "ramrod; the grip sits at the model's origin and the barrel points along "
                     "local +z. The rig carries one in the hand and one holstered and switches "
                     "them on."), root("Gun02", "Box", [0.045, 0.11, 0.09], WOOD, kids)
