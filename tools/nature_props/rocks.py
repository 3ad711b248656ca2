"""Rocks resting on y = 0 (sunk a little into the ground so no gap shows on a slope): boulders,
clusters of rocks and dark, wet shore rocks. Each carries colliders that roughly fill it."""

from nature_props.kit import (
    MOSS, ROCK, ROCK_DARK, ROCK_WARM, ROCK_WET, box, jitter, mix, part, prop, rng,
    with_components,
)


def _stone(name, r, size, color, pos, solid=True):
    """A rounded stone (a squashed ball) with a slab of a box through it for a flatter face."""
    sx, sy, sz = size
    yaw = r.uniform(0, 360)
    ball = part(name, "Sphere", [sx, sy, sz], color, pos, (r.uniform(-8, 8), yaw, r.uniform(-8, 8)))
    if solid:
        with_components(ball, box([0.8, 0.8, 0.8]))  # in the ball's own (scaled) space
    return ball


def boulder(i):
    """Boulders 01..03, from knee-high to taller than the hero, with moss on top."""
    name = f"Boulder{i + 1:02d}"
    r = rng(name)
    s = 1.0 + 0.8 * i
    base = jitter(r, [ROCK, ROCK_WARM, ROCK_DARK][i % 3])
    kids = [
        _stone("Stone", r, [s * 1.4, s * 1.0, s * 1.15], base, (0, s * 0.38, 0)),
        part("Facet", "Box", [s * 0.95, s * 0.55, s * 0.9], mix(base, [0, 0, 0], 0.1),
             (s * 0.18, s * 0.42, -s * 0.05), (r.uniform(10, 25), r.uniform(0, 90), r.uniform(5, 20))),
        part("Moss", "Sphere", [s * 0.9, s * 0.22, s * 0.75], jitter(r, MOSS),
             (-s * 0.08, s * 0.84, s * 0.05)),
    ]
    return name, f"A boulder about {s:.1f} m high.", prop(name, kids)


def rock_cluster(i):
    """Rock clusters 01..02: a big rock with smaller ones leaning on it."""
    name = f"RockCluster{i + 1:02d}"
    r = rng(name)
    base = jitter(r, [ROCK, ROCK_WARM][i % 2])
    kids = []
    spots = [((0, 0, 0), 1.8), ((1.3, 0, 0.5), 1.0), ((-1.0, 0, 0.9), 0.8), ((0.4, 0, -1.2), 0.9),
             ((-1.4, 0, -0.6), 0.55)]
    if i == 1:
        spots.append(((1.9, 0, -0.9), 0.6))
    for k, ((x, _, z), s) in enumerate(spots):
        kids.append(_stone(f"Stone{k + 1}", r, [s * 1.3, s * 0.9, s * 1.1],
                           mix(base, [0.2, 0.2, 0.2], 0.05 * k), (x, s * 0.32, z), solid=s >= 0.8))
    return name, "A cluster of rocks around a big one.", prop(name, kids)


def shore_rock(i):
    """Shore rocks 01..02: dark, wet rocks for the waterline, flat-topped, half under water when
    set at the sea's level."""
    name = f"ShoreRock{i + 1:02d}"
    r = rng(name)
    s = 1.6 + 1.0 * i
    wet = jitter(r, ROCK_WET)
    kids = [
        _stone("Stone", r, [s * 1.8, s * 0.9, s * 1.3], wet, (0, 0, 0)),
        part("Ledge", "Box", [s * 0.8, s * 0.45, s * 0.7], mix(wet, ROCK, 0.35),
             (s * 0.25, s * 0.12, s * 0.1), (r.uniform(12, 20), r.uniform(0, 90), r.uniform(10, 18))),
        _stone("Pebble", r, [s * 0.6, s * 0.4, s * 0.5], mix(wet, ROCK_DARK, 0.5),
               (-s * 0.95, 0, s * 0.4), solid=False),
    ]
    kids[1] = with_components(kids[1], box([1, 1, 1]))
    return name, f"A wet shore rock about {s:.1f} m across; its middle sits at y = 0.", \
        prop(name, kids)
