"""Scene-file objects as the content tools write them: a named object with its placing, tag,
layer and components, and a prefab instance. Positions and scales are rounded to millimetres,
rotations (Euler degrees) to hundredths, so generated files stay short and stable."""


def _placing(pos, rot, scale):
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 2) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 3) for v in scale]
    return t


def node(name, components=None, children=None, pos=None, rot=None, scale=None, tag=None,
         layer=None, active=True):
    """An object; empty parts (no tag, default layer, no transform, …) are left out."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = _placing(pos, rot, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def prefab(name, pos=None, rot=None, scale=None, rename=None, overrides=None):
    """An instance of the prefab `name`, optionally renamed and with field overrides."""
    o = {"prefab": name}
    if rename:
        o["name"] = rename
    t = _placing(pos, rot, scale)
    if t:
        o["transform"] = t
    if overrides:
        o["overrides"] = overrides
    return o
