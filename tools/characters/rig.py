"""The humanoid rig the characters are skinned to: bone names, parents and bind offsets as the
engine's rig has them (engine/anim/humanoid.cpp), the feet on y = 0, facing +z, the arms hanging
along -y. "L" bones are on the character's left, -x."""

BONES = [
    ("root", None, (0, 0, 0)),
    ("hips", "root", (0, 0.95, 0)),
    ("spine", "hips", (0, 0.12, 0)),
    ("spine2", "spine", (0, 0.2, 0)),
    ("neck", "spine2", (0, 0.2, 0)),
    ("head", "neck", (0, 0.1, 0)),
    ("upperArmL", "spine2", (-0.19, 0.17, 0)),
    ("forearmL", "upperArmL", (0, -0.28, 0)),
    ("handL", "forearmL", (0, -0.26, 0)),
    ("upperArmR", "spine2", (0.19, 0.17, 0)),
    ("forearmR", "upperArmR", (0, -0.28, 0)),
    ("handR", "forearmR", (0, -0.26, 0)),
    ("thighL", "hips", (-0.1, -0.04, 0)),
    ("shinL", "thighL", (0, -0.44, 0)),
    ("footL", "shinL", (0, -0.42, 0)),
    ("thighR", "hips", (0.1, -0.04, 0)),
    ("shinR", "thighR", (0, -0.44, 0)),
    ("footR", "shinR", (0, -0.42, 0)),
]

NAMES = [b[0] for b in BONES]
_INDEX = {name: i for i, name in enumerate(NAMES)}


def index(name):
    return _INDEX[name]


def _world():
    out = {}
    for name, parent, offset in BONES:
        base = out[parent] if parent else (0, 0, 0)
        out[name] = tuple(base[i] + offset[i] for i in range(3))
    return out


WORLD = _world()


def at(name):
    """Model-space position of a bone's joint in the bind pose, metres."""
    return WORLD[name]


def side(tag):
    """The x sign of a side: "L" is -1, "R" is +1."""
    return -1 if tag == "L" else 1
