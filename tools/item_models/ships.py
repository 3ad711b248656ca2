"""Ships from a 6 m sloop to a 14 m galleon: waterline y = 0, bow along +z, origin in the
middle of the hull on the waterline."""

import math

from item_models.shapes import (
    BLACK_STEEL, GOLD, WOOD_PALE, WOOD, WOOD_DARK, WOOD_RED, WOOD_BLACK, DECK, mix, part,
    root,
)

# ---------------------------------------------------------------- ships

# Per shop index: masts, hull wood, strake, sail, flag; length grows from 6 m to 14 m.
SHIPS = [
    ("sloop", 1, WOOD, [0.85, 0.75, 0.35], [0.95, 0.93, 0.85], [0.85, 0.15, 0.1]),
    ("cutter", 1, WOOD_PALE, [0.2, 0.35, 0.6], [0.75, 0.25, 0.18], [0.95, 0.95, 0.95]),
    ("schooner", 2, WOOD_DARK, [0.95, 0.95, 0.9], [0.93, 0.86, 0.68], [0.15, 0.3, 0.75]),
    ("brigantine", 2, WOOD_RED, [0.1, 0.1, 0.1], [0.16, 0.16, 0.18], [0.1, 0.1, 0.1]),
    ("brig", 2, WOOD, [0.15, 0.45, 0.3], [0.9, 0.9, 0.82], [0.2, 0.65, 0.3]),
    ("frigate", 3, WOOD_DARK, [0.9, 0.75, 0.2], [0.86, 0.3, 0.22], [0.95, 0.8, 0.2]),
    ("man-of-war", 3, WOOD_BLACK, [0.85, 0.8, 0.6], [0.96, 0.95, 0.9], [0.6, 0.1, 0.55]),
    ("galleon", 3, WOOD_RED, GOLD, [0.48, 0.2, 0.55], GOLD),
]


def ship(i):
    kind, masts, hull_c, strake_c, sail_c, flag_c = SHIPS[i]
    n = len(SHIPS)
    length = 6 + 8 * i / (n - 1)  # stern to stem
    W = length * (0.34 - 0.012 * i)
    L = length - W / 2  # the hull's box; the pointed prow adds W / 2
    top = 0.55 + 0.07 * i  # freeboard: the deck's height above the waterline
    dark = mix(hull_c, [0, 0, 0], 0.3)
    # Under the hull's box a V of two planks runs down to the keel.
    vee = 26
    plank = W * 0.56
    drop = math.sin(math.radians(vee)) * plank
    kids = []
    for side, tag in ((1, "L"), (-1, "R")):
        kids.append(part(f"Bilge{tag}", "Box", [plank, 0.12, L * 0.94], dark,
                         (side * (W / 2 - math.cos(math.radians(vee)) * plank / 2), -top - drop / 2,
                          -0.05), (0, 0, side * vee)))
    kids += [
        part("Keel", "Box", [0.16, 0.3, L * 0.92], WOOD_BLACK, (0, -top - drop + 0.05, -0.05)),
        # The prow rises a little above the deck, as the stern does.
        part("Prow", "Box", [W / math.sqrt(2), 2 * top + 0.35, W / math.sqrt(2)], hull_c,
             (0, 0.17, L / 2), (0, 45, 0)),
        part("Stem", "Box", [0.14, 2 * top + 0.9, 0.3], dark,
             (0, 0.1, L / 2 + W / 2 - 0.05), (-14, 0, 0)),
        part("Transom", "Box", [W * 1.02, 2 * top + 0.5, 0.3], dark, (0, 0.25, -L / 2)),
        part("Strake", "Box", [W + 0.04, 0.14, L * 0.98], strake_c, (0, top - 0.1, 0)),
        part("Deck", "Box", [W * 0.92, 0.06, L], DECK, (0, top + 0.02, 0)),
        part("Rudder", "Box", [0.1, 2 * top + drop * 0.8, 0.4], WOOD_DARK,
             (0, -drop * 0.4, -L / 2 - 0.3)),
    ]
    for side, tag in ((1, "L"), (-1, "R")):
        kids.append(part(f"Rail{tag}", "Box", [0.08, 0.3, L * 0.98], strake_c,
                         (side * (W / 2 - 0.04), top + 0.15, 0)))
    bow_z = L / 2 + W / 2
    sprit = 1.6 + 0.3 * i
    lift = 20  # the bowsprit's rise above the horizontal
    sprit_dir = (math.sin(math.radians(lift)), math.cos(math.radians(lift)))  # (y, z)
    sprit_foot = (top + 0.3, bow_z - 0.4)
    sprit_tip = (sprit_foot[0] + sprit_dir[0] * sprit, sprit_foot[1] + sprit_dir[1] * sprit)
    kids.append(part("Bowsprit", "Cylinder", [0.12, sprit, 0.12], WOOD_DARK,
                     (0, (sprit_foot[0] + sprit_tip[0]) / 2, (sprit_foot[1] + sprit_tip[1]) / 2),
                     (90 - lift, 0, 0)))
    castle_h = 0.55 + 0.06 * i
    if i >= 2:
        aft = L * 0.26
        kids.append(part("Aftcastle", "Box", [W * 0.96, castle_h, aft], hull_c,
                         (0, top + castle_h / 2, -L / 2 + aft / 2)))
        kids.append(part("AftRail", "Box", [W * 0.98, 0.12, aft + 0.04], strake_c,
                         (0, top + castle_h + 0.06, -L / 2 + aft / 2)))
    if i >= 5:
        fore = L * 0.17
        kids.append(part("Forecastle", "Box", [W * 0.9, castle_h * 0.7, fore], hull_c,
                         (0, top + castle_h * 0.35, L / 2 - fore / 2)))
    if i >= 6:
        kids.append(part("SternLantern", "Sphere", [0.32, 0.4, 0.32], [1, 0.8, 0.35],
                         (0, top + castle_h + 0.45, -L / 2 - 0.05), glow=1.5))
        kids.append(part("Windows", "Box", [W * 0.7, 0.26, 0.32], [1, 0.78, 0.4],
                         (0, top + castle_h * 0.5, -L / 2 - 0.02), glow=0.8))
    # Masts: their feet along the deck, the main one the tallest.
    spots = {1: [0.1], 2: [0.2, -0.14], 3: [0.28, 0.0, -0.26]}[masts]
    heights = {1: [1.0], 2: [0.9, 1.0], 3: [0.86, 1.0, 0.74]}[masts]
    names = {1: ["Main"], 2: ["Fore", "Main"], 3: ["Fore", "Main", "Mizzen"]}[masts]
    mast_h = length * (0.92 - 0.025 * i)
    for k, (z, hk, tag) in enumerate(zip(spots, heights, names)):
        h = mast_h * hk
        mz = z * L
        kids.append(part(f"{tag}Mast", "Cylinder", [0.14 + 0.014 * i, h, 0.14 + 0.014 * i],
                         WOOD_DARK, (0, top + h / 2, mz)))
        square = kind not in ("sloop", "cutter", "schooner") and tag != "Mizzen"
        if square:
            sail_w = W * 1.45 * (0.9 if hk < 1 else 1.0)
            low_h = h * 0.34
            low_y = top + 1.1 + 0.05 * i + low_h / 2
            kids.append(part(f"{tag}Yard", "Cylinder", [0.1, sail_w + 0.4, 0.1], WOOD_DARK,
                             (0, low_y + low_h / 2, mz + 0.12), (0, 0, 90)))
            kids.append(part(f"{tag}Course", "Box", [sail_w, low_h, 0.08], sail_c,
                             (0, low_y, mz + 0.2)))
            if i >= 3:
                up_h = h * 0.25
                up_y = low_y + low_h / 2 + 0.2 + up_h / 2
                kids.append(part(f"{tag}Topsail", "Box", [sail_w * 0.76, up_h, 0.08], sail_c,
                                 (0, up_y, mz + 0.18)))
        else:  # fore-and-aft sail: a tall sail behind the mast with a boom under it
            s_len = L * (0.4 if masts == 1 else 0.26)
            s_h = h * 0.68
            kids.append(part(f"{tag}Boom", "Cylinder", [0.09, s_len + 0.25, 0.09], WOOD_DARK,
                             (0, top + 0.95, mz - s_len / 2), (90, 0, 0)))
            kids.append(part(f"{tag}Sail", "Box", [0.07, s_h, s_len], sail_c,
                             (0, top + 1.05 + s_h / 2, mz - s_len / 2 - 0.08)))
        kids.append(part(f"{tag}Flag", "Box", [0.04, 0.4 + 0.05 * i, 0.8 + 0.08 * i], flag_c,
                         (0, top + h + 0.1, mz - 0.45 - 0.04 * i)))
        if tag == "Main" and i >= 4:
            kids.append(part("CrowsNest", "Cylinder", [0.75, 0.32, 0.75], WOOD,
                             (0, top + h * 0.8, mz)))
    # A jib along the stay from the bowsprit's tip to high on the fore mast.
    fore_z = spots[0] * L
    head = (top + mast_h * heights[0] * 0.7, fore_z + 0.15)
    dy, dz = head[0] - sprit_tip[0], head[1] - sprit_tip[1]
    stay = math.hypot(dy, dz)
    tilt = math.degrees(math.atan2(dz, dy))  # from +y towards +z
    jib_w = stay * 0.2
    # Centred a little behind and below the stay's middle, so its front edge follows the stay.
    ny, nz = dz / stay, -dy / stay  # the stay's normal, pointing down and back
    kids.append(part("Jib", "Box", [0.06, stay * 0.82, jib_w], sail_c,
                     (0, (sprit_tip[0] + head[0]) / 2 + ny * jib_w / 2,
                      (sprit_tip[1] + head[1]) / 2 + nz * jib_w / 2), (tilt, 0, 0)))
    # Cannons through both sides under a dark band of gun ports.
    guns = [0, 0, 1, 1, 2, 3, 3, 4][i]
    if guns:
        kids.append(part("GunDeck", "Box", [W + 0.06, 0.3, L * 0.62], [0.12, 0.08, 0.06],
                         (0, top - 0.36, 0.05)))
    for g in range(guns):
        z = (g - (guns - 1) / 2) * (L * 0.5 / max(guns, 1)) + 0.05
        kids.append(part(f"Cannon{g + 1}", "Cylinder", [0.17, W + 0.8, 0.17], BLACK_STEEL,
                         (0, top - 0.36, z), (0, 0, 90)))
    if i == len(SHIPS) - 1:
        kids.append(part("Figurehead", "Sphere", [0.42, 0.55, 0.42], GOLD,
                         (0, top + 0.1, bow_z + 0.05), glow=0.3))
    r = root(f"Ship{i + 1:02d}", "Box", [W, 2 * top, L], hull_c, kids)
    header = (f"Ship model {i + 1} of {n} (shop ship index {i}): a {kind}, {length:.1f} m long, "
              f"with {masts} mast" + "s" * (masts > 1) + (f" and {2 * guns} cannons" if guns
                                                           else "") +
              ". The waterline is y = 0, the bow points along +z and the origin is the middle of "
              "the hull on the waterline.")
    return r["name"], header, r
