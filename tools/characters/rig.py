"""The humanoid rig the characters are skinned to, as the glTF writer lists it (the engine's rig
keeps the same table): feet on y = 0, facing +z, the arms hanging along -y, "L" bones on the
character's left at -x."""

import gltf_writer

NAMES = gltf_writer.HUMANOID_BONES
_INDEX = {name: i for i, name in enumerate(NAMES)}
_WORLD = gltf_writer.humanoid_bind_positions()


def index(name):
    """A bone's place in the skin's joint list."""
    return _INDEX[name]


def at(name):
    """Model-space position of a bone's joint in the bind pose, metres."""
    return _WORLD[name]


def side(tag):
    """The x sign of a side: "L" is -1, "R" is +1."""
    return -1 if tag == "L" else 1
