"""The game's surface materials as renderer fields, for the content tools that dress scenes and
prefabs (the level tools, the ships, the world prefabs).

`surface("brick")` gives the fields that paint a renderer with the brick textures of
content/textures/ (tools/gen_textures.py draws them): base colour, normal and roughness maps and
the metres one repeat of them covers on the surface (world-space box mapping, so a scaled box
keeps its bricks the same size). A tint multiplies the texture's own colours; white keeps them.
"""

TEXTURES = "textures/"

# name: (metres per repeat, roughness factor, metalness)
SURFACES = {
    "grass": (4.0, 1.0, 0.0),
    "dirt_path": (3.0, 1.0, 0.0),
    "rock": (3.0, 1.0, 0.0),
    "bark": (1.2, 1.0, 0.0),
    "planks": (2.4, 1.0, 0.0),
    "stone": (2.5, 1.0, 0.0),
    "brick": (2.0, 1.0, 0.0),
    # Half metallic: with only the sky to reflect, a fully metallic surface reads as black.
    "metal": (1.0, 1.0, 0.4),
    "cloth": (0.6, 1.0, 0.0),
    "skin": (0.5, 1.0, 0.0),
}


def _round(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


def surface(name, tint=(1.0, 1.0, 1.0), tile=None, mesh_uv=False):
    """Renderer fields for surface `name` tinted by `tint` (sRGB 0..1). tile overrides the metres
    per repeat; mesh_uv lays the maps by the mesh's own uv instead (a moving prop whose texture
    should travel with it)."""
    if name not in SURFACES:
        raise KeyError(f"no surface '{name}' (known: {', '.join(SURFACES)})")
    metres, rough, metal = SURFACES[name]
    fields = {"color": [_round(c) for c in tint],
              "texture": f"{TEXTURES}{name}_albedo.png",
              "normalMap": f"{TEXTURES}{name}_normal.png",
              "roughnessMap": f"{TEXTURES}{name}_rough.png",
              "roughness": rough}
    if metal:
        fields["metallic"] = metal
    if not mesh_uv:
        fields["tileSize"] = _round(tile if tile is not None else metres)
    return fields


# Mean colour of each surface's base-colour texture (sRGB): a part's own colour over it is the
# tint that keeps the part's colour on average.
MEAN_COLOR = {
    "bark": (0.325, 0.241, 0.166),
    "rock": (0.521, 0.485, 0.437),
    "planks": (0.496, 0.334, 0.187),
    "cloth": (0.784, 0.769, 0.745),
}


def dress(o, rules, tile, mesh_uv=False):
    """Paints the parts of an object tree (MeshRenderer components) by the start of their names:
    rules is a list of (name prefixes, surface name, keep colour). A part keeps its own colour
    as a tint over the texture (its colour over the texture's mean); a part much lighter than
    the texture (a birch's white bark) or a rule with keep colour set takes only the surface's
    relief and roughness under its plain colour. Returns the tree."""
    for c in o.get("components", []):
        if c["type"] != "MeshRenderer":
            continue
        for prefixes, name, keep in rules:
            if not o.get("name", "").startswith(prefixes):
                continue
            color = c["fields"]["color"]
            mean = MEAN_COLOR.get(name)
            tint = None if keep or mean is None else [a / b for a, b in zip(color, mean)]
            if tint is None or max(tint) > 1.3:
                fields = surface(name, color, tile=tile, mesh_uv=mesh_uv)
                del fields["texture"]
            else:
                fields = surface(name, [min(1.0, t) for t in tint], tile=tile, mesh_uv=mesh_uv)
            c["fields"].update(fields)
            break
    for child in o.get("children", []):
        dress(child, rules, tile, mesh_uv)
    return o


def water(tint, tile=3.0):
    """Fields for a still water surface: its colour, the wave normals and a glossy finish."""
    return {"color": [_round(c) for c in tint], "normalMap": f"{TEXTURES}water_normal.png",
            "roughness": 0.08, "tileSize": _round(tile)}
