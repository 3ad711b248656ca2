"""Props the levels are dressed with: a crate of planks in a frame of battens with a diagonal
brace on each side, and a barrel of bellied staves in iron hoops. Each stands on y = 0 at its
middle; their wood is painted with the planks surface (a tint over its textures)."""

from item_models import mesh as M
from item_models.export import shaped
from item_models.shapes import IRON, part, group

PLANK_TINT = [1.0, 0.92, 0.85]
BATTEN_TINT = [0.62, 0.52, 0.45]
CRATE_SIZE = 1.2
# Textures of the props repeat this often a metre (the planks' boards about 30 cm wide).
UV_PER_METRE = 1 / 2.4


def _wood(o, tint_kind="planks"):
    o["surface"] = tint_kind
    return o


def crate():
    s = CRATE_SIZE
    h = s / 2
    b = 0.1  # batten width
    kids = [_wood(part("Panels", "Box", [s - 0.04, s - 0.04, s - 0.04], PLANK_TINT, (0, h, 0)))]
    # Battens along the twelve edges.
    for k, (size, pos) in enumerate(
            [([s, b, b], (0, y, z)) for y in (b / 2, s - b / 2) for z in (-h + b / 2, h - b / 2)] +
            [([b, b, s - 2 * b], (x, y, 0)) for y in (b / 2, s - b / 2)
             for x in (-h + b / 2, h - b / 2)] +
            [([b, s - 2 * b, b], (x, h, z)) for x in (-h + b / 2, h - b / 2)
             for z in (-h + b / 2, h - b / 2)]):
        kids.append(_wood(part(f"Batten{k + 1}", "Box", size, BATTEN_TINT, pos)))
    # A diagonal brace across each of the four sides.
    diag = ((s - 2 * b) ** 2 * 2) ** 0.5
    for k, (pos, rot) in enumerate([((0, h, -h), (0, 0, 45)), ((0, h, h), (0, 0, -45)),
                                    ((-h, h, 0), (45, 0, 0)), ((h, h, 0), (-45, 0, 0))]):
        size = [b * 0.8, diag, 0.05] if k < 2 else [0.05, diag, b * 0.8]
        kids.append(_wood(part(f"Brace{k + 1}", "Box", size, BATTEN_TINT, pos, rot)))
    return ("Crate", "A crate of planks in a frame of battens with a diagonal brace on each "
            f"side, {s} m a side, standing on y = 0.", group("Crate", kids))


def barrel():
    height, end_r, belly_r = 0.9, 0.27, 0.33
    n = 8
    profile = [(end_r + (belly_r - end_r) * (1 - (2 * k / n - 1) ** 2), height * k / n)
               for k in range(n + 1)]

    def staves(mesh, key, frame):
        M.lathe(mesh, key, frame, profile, segments=14, smooth=False)

    def hoop_at(y):
        r = end_r + (belly_r - end_r) * (1 - (2 * y / height - 1) ** 2) + 0.008

        def build(mesh, key, frame):
            M.lathe(mesh, key, frame, [(r, y - 0.03), (r, y + 0.03)], segments=14)
        return build
    kids = [_wood(shaped("Staves", PLANK_TINT, staves))]
    for k, y in enumerate((0.07, 0.27, height - 0.27, height - 0.07)):
        kids.append(shaped(f"Hoop{k + 1}", IRON, hoop_at(y)))
    return ("Barrel", "A barrel of bellied staves in four iron hoops, 0.9 m tall, standing on "
            "y = 0.", group("Barrel", kids))
