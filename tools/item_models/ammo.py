"""The ammunition the shop sells, each resting on y = 0 and named as the shop knows it."""

import math

from item_models.shapes import (
    STEEL, BRIGHT, BLACK_STEEL, BRASS, WOOD_PALE, WOOD, WOOD_DARK, LEATHER, LEATHER_BLACK,
    LEATHER_TAN, part, group,
)
from item_models import blades
from item_models.export import shaped

# ---------------------------------------------------------------- ammunition


def arrow_parts(tag, x, z, lean, length, shaft_c, fletch_c, head_c, base_y):
    """One arrow standing point-down from `base_y`: shaft, fletching and nock-end; `lean` tilts
    it about z (degrees). Only the shaft and fletching are drawn, the head is hidden below."""
    dx = -math.sin(math.radians(lean))
    dy = math.cos(math.radians(lean))
    mid = (x + dx * length / 2, base_y + dy * length / 2, z)
    fl = (x + dx * (length - 0.07), base_y + dy * (length - 0.07), z)
    out = [part(f"{tag}Shaft", "Cylinder", [0.014, length, 0.014], shaft_c, mid, (0, 0, lean)),
           shaped(f"{tag}Fletch", fletch_c, blades.vane(0.11, 0.045), fl, (0, 45, lean)),
           shaped(f"{tag}Vane", fletch_c, blades.vane(0.11, 0.045), fl, (0, -45, lean))]
    if head_c is not None:
        tip = (x + dx * 0.02, base_y + dy * 0.02, z)
        out.append(part(f"{tag}Head", "Box", [0.03, 0.03, 0.008], head_c, tip, (0, 0, 45 + lean)))
    return out


def quiver():
    kids = [part("Quiver", "Cylinder", [0.16, 0.5, 0.16], LEATHER, (0, 0.25, 0)),
            part("Rim", "Cylinder", [0.175, 0.04, 0.175], LEATHER_TAN, (0, 0.49, 0)),
            part("Bottom", "Cylinder", [0.175, 0.04, 0.175], LEATHER_TAN, (0, 0.02, 0)),
            part("Strap", "Box", [0.04, 0.5, 0.19], LEATHER_BLACK, (0, 0.26, 0), (0, 0, 12))]
    spots = [(-0.03, -0.03, 6), (0.035, -0.02, -7), (0.0, 0.04, 2), (-0.04, 0.03, 11),
             (0.04, 0.035, -12)]
    for k, (x, z, lean) in enumerate(spots):
        kids += arrow_parts(f"Arrow{k + 1}", x, z, lean, 0.68 + 0.02 * (k % 2), WOOD_PALE,
                            [0.95, 0.95, 0.92] if k % 2 else [0.55, 0.65, 0.3], None, 0.08)
    return ("Arrow", "Ammunition model \"Arrow\": a leather quiver of five arrows with white and "
            "green fletching, resting on y = 0.", group("Arrow", kids))


def red_sheaf():
    kids = [part("Tie", "Cylinder", [0.1, 0.05, 0.1], [0.85, 0.7, 0.3], (0, 0.3, 0)),
            part("TieLow", "Cylinder", [0.09, 0.04, 0.09], [0.85, 0.7, 0.3], (0, 0.14, 0))]
    spots = [(0, 0, 0), (0.03, 0.02, -6), (-0.03, -0.02, 6), (0.02, -0.03, -3),
             (-0.02, 0.03, 4)]
    for k, (x, z, lean) in enumerate(spots):
        kids += arrow_parts(f"Arrow{k + 1}", x, z, lean, 0.72, WOOD_DARK, [0.9, 0.08, 0.08],
                            STEEL if k < 2 else None, 0.0)
    return ("Red Arrow", "Ammunition model \"Red Arrow\": a sheaf of five dark arrows with red "
            "fletching tied with golden cord, resting on y = 0.", group("Red Arrow", kids))


def throwing_star():
    cy = 0.13 + 0.07 / math.sqrt(2)  # the lowest point touches the floor
    c = (0, cy, 0)
    kids = [part("Hub", "Cylinder", [0.1, 0.03, 0.1], BLACK_STEEL, c, (90, 0, 0)),
            part("Hole", "Cylinder", [0.035, 0.034, 0.035], [0.05, 0.05, 0.05], c, (90, 0, 0))]
    kids.append(shaped("Star", STEEL, blades.star(4, 0.165, 0.045, 0.016), c))
    kids.append(shaped("Edges", BRIGHT, blades.star(4, 0.168, 0.048, 0.004), c))
    return ("Throwing knife", "Ammunition model \"Throwing knife\": a four-pointed throwing star "
            "standing on a point on y = 0, its face towards +z.", group("Throwing knife", kids))


def bullet_box():
    kids = [part("Box", "Box", [0.36, 0.14, 0.24], WOOD, (0, 0.07, 0)),
            part("Inside", "Box", [0.32, 0.02, 0.2], WOOD_DARK, (0, 0.13, 0)),
            part("Lid", "Box", [0.38, 0.025, 0.25], WOOD_DARK, (0, 0.22, -0.16), (-60, 0, 0)),
            part("Band", "Box", [0.37, 0.03, 0.25], BRASS, (0, 0.05, 0)),
            part("Clasp", "Box", [0.04, 0.05, 0.02], BRASS, (0, 0.1, 0.125))]
    k = 0
    for row, z in enumerate((-0.05, 0.03)):
        for col in range(4):
            kids.append(part(f"Ball{k + 1}", "Sphere", [0.06] * 3, [0.38, 0.39, 0.42],
                             (-0.11 + 0.073 * col + 0.03 * row, 0.16, z)))
            k += 1
    for n in range(3):  # paper cartridges leaning on the box
        kids.append(part(f"Cartridge{n + 1}", "Cylinder", [0.035, 0.12, 0.035],
                         [0.9, 0.85, 0.7], (-0.09 + 0.09 * n, 0.06, 0.15), (80, 0, 0)))
    return ("Bullet", "Ammunition model \"Bullet\": an open wooden box of lead balls with paper "
            "cartridges before it, resting on y = 0.", group("Bullet", kids))
