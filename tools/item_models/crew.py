"""Pirates for the ship's crew: standing figures about 1.75 m tall, feet on y = 0, facing +z."""

import math

from item_models.shapes import (
    IRON, STEEL, BRASS, GOLD, WOOD, LEATHER, LEATHER_BLACK, mix, part, group,
)

# ---------------------------------------------------------------- crew

SKIN = [[0.96, 0.8, 0.66], [0.86, 0.64, 0.48], [0.65, 0.44, 0.3], [0.45, 0.3, 0.2],
        [0.93, 0.74, 0.6], [0.76, 0.55, 0.38]]
HAIR = [[0.1, 0.07, 0.05], [0.45, 0.28, 0.12], [0.72, 0.3, 0.1], [0.8, 0.7, 0.45],
        [0.6, 0.6, 0.6], [0.22, 0.14, 0.08]]
COATS = [[0.6, 0.1, 0.1], [0.15, 0.22, 0.5], [0.2, 0.4, 0.25], [0.45, 0.3, 0.15],
         [0.12, 0.12, 0.14], [0.5, 0.18, 0.45], [0.85, 0.6, 0.2], [0.3, 0.5, 0.6],
         [0.55, 0.55, 0.5], [0.7, 0.35, 0.15], [0.9, 0.88, 0.8], [0.25, 0.15, 0.35]]
TROUSERS = [[0.3, 0.25, 0.2], [0.15, 0.15, 0.2], [0.85, 0.82, 0.72], [0.35, 0.2, 0.12],
            [0.2, 0.3, 0.45], [0.5, 0.15, 0.12]]
HATS = ["tricorn", "bandana", "cap", "none", "tricorn", "bandana", "none", "cap", "bandana",
        "tricorn"]
BANDANAS = [[0.8, 0.1, 0.1], [0.1, 0.3, 0.7], [0.95, 0.95, 0.9], [0.2, 0.6, 0.3],
            [0.9, 0.7, 0.1]]
ITEMS = ["cutlass", "spyglass", "lantern", "hook", "none", "cutlass", "bottle", "spyglass",
         "lantern", "parrot", "hook"]
BEARDS = ["full", "none", "goatee", "none", "long", "full", "stubble"]


def pirate(i, count):
    tier = i / (count - 1)
    skin = SKIN[(i * 5) % len(SKIN)]
    hair = HAIR[(i * 7 + 1) % len(HAIR)]
    coat = COATS[(i * 5) % len(COATS)]
    shirt = [[0.95, 0.93, 0.86], [0.85, 0.8, 0.7], [0.7, 0.2, 0.2], [0.25, 0.35, 0.6],
             [0.9, 0.9, 0.9], [0.2, 0.2, 0.2]][(i * 5 + 1) % 6]
    legs_c = TROUSERS[(i * 5 + 2) % len(TROUSERS)]
    hat = "captain" if i >= count - 3 else HATS[i % len(HATS)]
    item = ITEMS[(i * 4 + i // 11) % len(ITEMS)]
    beard = BEARDS[(i * 3) % len(BEARDS)]
    patch = i % 4 == 2
    peg = i % 5 == 3
    stout = i % 3 == 1
    long_coat = i % 2 == 0 or tier > 0.6
    s = 0.96 + 0.06 * ((i * 7) % 5) / 4  # height factor around 1.75 m
    trim = GOLD if tier > 0.6 else BRASS

    def at(x, y, z):
        return (x, round(y * s, 4), z)

    w = 0.44 if stout else 0.38  # shoulders
    kids = []
    # Legs, boots (or a peg), belt.
    for side, tag in ((1, "L"), (-1, "R")):
        x = side * 0.095
        if peg and side < 0:
            kids.append(part("LegR", "Capsule", [0.16, 0.45 * s, 0.16], legs_c,
                             at(x, 0.66, 0)))
            kids.append(part("Peg", "Cylinder", [0.05, 0.5 * s, 0.05], WOOD, at(x, 0.25, 0)))
        else:
            kids.append(part(f"Leg{tag}", "Capsule", [0.16, 0.8 * s, 0.16], legs_c,
                             at(x, 0.48, 0)))
            kids.append(part(f"Boot{tag}", "Box", [0.13, 0.14, 0.24], LEATHER_BLACK,
                             at(x, 0.07, 0.04)))
    # Body.
    body_c = coat
    # A long coat reaches down over the thighs.
    low = 0.68 if long_coat else 0.89
    kids.append(part("Torso", "Box", [w, (1.45 - low) * s, 0.26 + 0.06 * stout], body_c,
                     at(0, (1.45 + low) / 2, 0)))
    # The shirt shows down the open front of the coat.
    kids.append(part("Shirt", "Box", [0.14, 0.5 * s, 0.02], shirt,
                     at(0, 1.18, 0.13 + 0.03 * stout)))
    captain = hat == "captain"
    kids.append(part("Belt", "Box", [w + 0.02, 0.09 if captain else 0.07, 0.28 + 0.06 * stout],
                     [0.72, 0.1, 0.12] if captain else LEATHER, at(0, 0.93, 0)))
    if not captain:  # a captain wears a sash and no buckle
        kids.append(part("Buckle", "Box", [0.07, 0.06, 0.02], trim,
                         at(0, 0.93, 0.15 + 0.03 * stout)))
    if tier > 0.6:
        for side, tag in ((1, "L"), (-1, "R")):
            kids.append(part(f"Epaulette{tag}", "Box", [0.12, 0.04, 0.14], trim,
                             at(side * (w / 2 - 0.02), 1.45, 0)))
    # Arms: the right arm holds the item forward, the left hangs.
    arm_c = shirt if i % 3 == 1 else coat  # some work in their shirt sleeves
    sh_y = 1.38
    kids.append(part("ArmL", "Capsule", [0.11, 0.6 * s, 0.11], arm_c,
                     at(w / 2 + 0.05, sh_y - 0.28, 0), (0, 0, 8)))
    kids.append(part("HandL", "Sphere", [0.1] * 3, skin, at(w / 2 + 0.09, sh_y - 0.6, 0)))
    # The right forearm reaches forward; upper arm hangs.
    kids.append(part("ArmR", "Capsule", [0.11, 0.34 * s, 0.11], arm_c,
                     at(-w / 2 - 0.05, sh_y - 0.15, 0)))
    kids.append(part("ForearmR", "Capsule", [0.1, 0.32 * s, 0.1], arm_c,
                     at(-w / 2 - 0.05, sh_y - 0.3, 0.13), (-75, 0, 0)))
    hand = at(-w / 2 - 0.05, sh_y - 0.33, 0.3)
    if item == "hook":
        kids.append(part("Hook", "Capsule", [0.028, 0.14, 0.028], STEEL,
                         (hand[0], hand[1] + 0.05, hand[2] + 0.01)))
        kids.append(part("HookCurl", "Capsule", [0.028, 0.1, 0.028], STEEL,
                         (hand[0], hand[1] + 0.12, hand[2] + 0.045), (70, 0, 0)))
    else:
        kids.append(part("HandR", "Sphere", [0.1] * 3, skin, hand))
    if item == "cutlass":
        blade = [0.92, 0.93, 0.95] if tier > 0.3 else STEEL
        kids += [part("CutlassBlade", "Box", [0.05, 0.6, 0.012], blade,
                      (hand[0], hand[1] + 0.36, hand[2] + 0.02), (0, 0, -6)),
                 part("CutlassGuard", "Box", [0.12, 0.025, 0.04], trim,
                      (hand[0], hand[1] + 0.06, hand[2] + 0.01))]
    elif item == "spyglass":
        kids += [part("Spyglass", "Cylinder", [0.05, 0.36, 0.05], BRASS,
                      (hand[0], hand[1] + 0.02, hand[2] + 0.1), (90, 0, 0)),
                 part("SpyglassLens", "Cylinder", [0.065, 0.08, 0.065], LEATHER,
                      (hand[0], hand[1] + 0.02, hand[2] + 0.3), (90, 0, 0))]
    elif item == "lantern":
        kids += [part("Lantern", "Box", [0.12, 0.16, 0.12], [1, 0.78, 0.3],
                      (hand[0], hand[1] - 0.14, hand[2]), glow=1.4),
                 part("LanternCap", "Box", [0.15, 0.04, 0.15], IRON,
                      (hand[0], hand[1] - 0.05, hand[2]))]
    elif item == "bottle":
        kids += [part("Bottle", "Cylinder", [0.07, 0.16, 0.07], [0.2, 0.45, 0.2],
                      (hand[0], hand[1] + 0.07, hand[2])),
                 part("BottleNeck", "Cylinder", [0.03, 0.08, 0.03], [0.2, 0.45, 0.2],
                      (hand[0], hand[1] + 0.18, hand[2]))]
    elif item == "parrot":  # on the left shoulder
        kids += [part("Parrot", "Capsule", [0.1, 0.2, 0.1], [0.1, 0.7, 0.25],
                      at(w / 2 - 0.04, 1.55, 0)),
                 part("ParrotHead", "Sphere", [0.09] * 3, [0.9, 0.15, 0.1],
                      at(w / 2 - 0.04, 1.67, 0.02)),
                 part("ParrotBeak", "Box", [0.03, 0.03, 0.05], [1, 0.8, 0.1],
                      at(w / 2 - 0.04, 1.66, 0.07))]
    # Head and face.
    head_y = 1.6
    kids.append(part("Head", "Sphere", [0.24, 0.26, 0.24], skin, at(0, head_y, 0)))
    if beard not in ("full", "long"):  # a big beard hides the nose
        kids.append(part("Nose", "Sphere", [0.05, 0.05, 0.06],
                         mix(skin, [0.6, 0.2, 0.15], 0.15), at(0, head_y - 0.01, 0.12)))
    for side, tag in ((1, "L"), (-1, "R")):
        if patch and side < 0:
            kids.append(part("EyePatch", "Box", [0.07, 0.06, 0.03], LEATHER_BLACK,
                             at(-0.05, head_y + 0.03, 0.105)))
            kids.append(part("PatchStrap", "Box", [0.25, 0.015, 0.25], LEATHER_BLACK,
                             at(0, head_y + 0.04, 0), (0, 0, -20)))
        else:
            kids.append(part(f"Eye{tag}", "Sphere", [0.035] * 3, [0.08, 0.06, 0.05],
                             at(side * 0.05, head_y + 0.03, 0.105)))
    if beard == "full":
        kids.append(part("Beard", "Sphere", [0.22, 0.18, 0.16], hair, at(0, head_y - 0.08, 0.05)))
    elif beard == "long":
        kids.append(part("Beard", "Capsule", [0.15, 0.24, 0.1], hair, at(0, head_y - 0.15, 0.08)))
    elif beard == "goatee":
        kids.append(part("Beard", "Box", [0.06, 0.08, 0.05], hair, at(0, head_y - 0.1, 0.1)))
    elif beard == "stubble":
        kids.append(part("Beard", "Sphere", [0.23, 0.14, 0.2], mix(hair, skin, 0.5),
                         at(0, head_y - 0.06, 0.03)))
    # Hats.
    crown_y = head_y + 0.1
    if hat in ("tricorn", "captain"):
        # Three upturned brims make a triangle with a corner to the front; the captain's is
        # larger, black and plumed.
        big = hat == "captain"
        hat_c = [0.07, 0.06, 0.08] if big else [[0.12, 0.1, 0.1], [0.3, 0.2, 0.12],
                                                [0.15, 0.18, 0.35]][i % 3]
        k = 1.25 if big else 1.0
        kids.append(part("HatCrown", "Cylinder", [0.25, 0.12, 0.25], hat_c,
                         at(0, crown_y + 0.04, 0)))
        for n, a in enumerate((180, 60, 300)):
            d = 0.115 * k  # from the crown's axis to the middle of each brim
            kids.append(part(f"HatBrim{n + 1}", "Box", [0.4 * k, 0.1 * k, 0.035], hat_c,
                             at(round(d * math.sin(math.radians(a)), 4), crown_y + 0.03 * k,
                                round(d * math.cos(math.radians(a)), 4)), (0, a, 0)))
        if big:
            kids.append(part("Feather", "Capsule", [0.06, 0.34, 0.02],
                             [[0.95, 0.95, 0.95], [0.85, 0.15, 0.15], [0.2, 0.6, 0.9]][i % 3],
                             at(0.13, crown_y + 0.16, -0.06), (0, 0, -35)))
    elif hat == "bandana":
        band = BANDANAS[i % len(BANDANAS)]
        kids.append(part("Bandana", "Sphere", [0.255, 0.16, 0.255], band,
                         at(0, crown_y - 0.02, -0.005)))
        kids.append(part("BandanaKnot", "Box", [0.05, 0.1, 0.04], band,
                         at(0, crown_y - 0.08, -0.12), (25, 0, 0)))
    elif hat == "cap":
        cap = [[0.6, 0.15, 0.12], [0.2, 0.25, 0.45], [0.3, 0.3, 0.3]][i % 3]
        kids.append(part("Cap", "Sphere", [0.25, 0.18, 0.25], cap, at(0, crown_y, 0)))
        kids.append(part("CapTop", "Sphere", [0.08] * 3, cap, at(0, crown_y + 0.09, -0.03)))
    else:
        kids.append(part("Hair", "Sphere", [0.25, 0.16, 0.25], hair, at(0, crown_y - 0.02, -0.01)))
    name = f"Pirate{i + 1:02d}"
    items = {"none": "empty-handed", "parrot": "with a parrot"}.get(item, f"holding a {item}")
    looks = [hat.replace("none", "bare-headed").replace("captain", "captain's hat")]
    if beard != "none":
        looks.append(f"{beard} beard")
    if patch:
        looks.append("eye patch")
    if peg:
        looks.append("peg leg")
    header = (f"Crew model {i + 1} of {count} (shop crew index {i}): {', '.join(looks)}, "
              f"{items}. A standing figure about 1.75 m tall, feet on y = 0, facing +z.")
    return name, header, group(name, kids)
