#!/usr/bin/env python3
"""Writes content/prefabs/HeroIntegrated.json, the integrated hero.

The hero stands on the same humanoid rig as the modular hero: the bones (layer 8) with the
shop weapons' empty hand and back placeholders, read from content/prefabs/HeroModular.json so
that both heroes carry the same weapon slots for Create_Weapon. The bones carry no bodies of
their own yet (the integrated hero's rag doll adds them). The root, tagged "Player" on layer 9,
has one body and a capsule whose friction HeroCtrl switches between 0 (moving) and 3
(standing on a slope), the animation controller "baseC", an audio source, the weapon builder,
HeroCtrl and its state log, and the follow camera HeroCamera. The camera pivot (a child of the
root that HeroCamera takes out of the hero at start) holds the main camera with the aiming points
the ranged weapons use. The chosen character's model (Ranger or Warden) draws the hero.

Usage:  gen_hero_integrated.py [--check] [content-dir]
  content-dir  defaults to content/ next to the tools folder
  --check      compare instead of writing; exit status 1 when the file differs
"""

import copy
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402

NAME = "HeroIntegrated"
SOURCE = "HeroModular"
# Components of the modular hero's bones that belong to its rag doll.
RAGDOLL_PARTS = {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                 "ConeTwistJoint", "HingeJoint"}
WEAPON_LISTS = ["Mece", "MeceDrawHolster", "Sekery", "SekeryDrawHolster", "Kladiva",
                "KladivaDrawHolster", "Luky", "LukyDrawHolster"]


def read_json(path):
    """A content file: JSON with whole-line // comments."""
    text = path.read_text(encoding="utf-8")
    return json.loads("\n".join(l for l in text.split("\n") if not l.lstrip().startswith("//")))


def bare_rig(node):
    """The rig subtree without the modular hero's rag-doll bodies, colliders and joints."""
    out = copy.deepcopy(node)
    comps = [c for c in out.get("components", []) if c["type"] not in RAGDOLL_PARTS]
    if comps:
        out["components"] = comps
    else:
        out.pop("components", None)
    if "children" in out:
        out["children"] = [bare_rig(c) for c in out["children"]]
    return out


def repath(paths):
    return [NAME + p[len(SOURCE):] if p.startswith(SOURCE + "/") else p for p in paths]


# The follow camera. The look pad's scale (the HUD's pad) is set for the hero's own turning; the
# orbit's yaw factor matches it, so the pad turns the view as fast whether it orbits the camera
# or turns the walking hero.
ORBIT_YAW_SPEED = 0.7
# Where the pivot starts: the follow view's place with the camera's defaults (5 m back along a
# 22-degree pitch, raised by 2 / 1.2 m), so the first frame already looks as the camera will.
PIVOT_START = [0, 3.54, -4.64]
PIVOT_PITCH = 22


def camera_rig():
    """The camera pivot HeroCamera moves, with the main camera and its aiming points in it."""
    main = {
        "name": "Main Camera", "tag": "MainCamera",
        "components": [
            {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 250}},
            {"type": "AudioListener"},
            {"type": "VariableManager",
             "fields": {"SipTarget": f"{NAME}/CameraPivot/Main Camera/SipTarget",
                        "SipKamera": f"{NAME}/CameraPivot/Main Camera/SipKamera"}},
            # Wakes the enemies it looks at (walls and the ground block its ray).
            {"type": "OptimalizationScriptCamera", "fields": {"layerMask": [0, 12]}}],
        "children": [
            {"name": "SipTarget", "transform": {"position": [0, 0, 30]}},
            {"name": "SipKamera", "transform": {"position": [0.4, -0.3, 1]}}]}
    return {"name": "CameraPivot",
            "transform": {"position": PIVOT_START, "rotation": [PIVOT_PITCH, 0, 0]},
            "children": [main]}


def hero_camera():
    return {"type": "HeroCamera", "fields": {"xSpeed": ORBIT_YAW_SPEED}}


# The selectable characters' models ("postava" 0 and 1: the menu's "Ranger" and "Warden"), each
# on an inactive child that binds to the hero's rig; vyberPostavu activates the chosen one.
CHARACTERS = [("Ranger", "ranger"), ("Warden", "warden")]


def models():
    return [{"name": name, "active": False,
             "components": [{"type": "ModelRenderer",
                             "fields": {"model": f"models/characters/{model}.gltf"}}]}
            for name, model in CHARACTERS]


def models_chooser():
    return [{"type": "vyberPostavu",
             "fields": {"postavy": [f"{NAME}/{name}" for name, _ in CHARACTERS]}}]


def hero(source):
    src = source["objects"][0]
    rig = next(c for c in src["children"] if c["name"] == "root")
    weapons = next(c for c in src["components"] if c["type"] == "Create_Weapon")
    create_weapon = {"type": "Create_Weapon",
                     "fields": {k: repath(weapons["fields"][k]) for k in WEAPON_LISTS
                                if k in weapons["fields"]}}
    camera = camera_rig()
    root = {
        "name": NAME, "tag": "Player", "layer": 9,
        "components": [
            {"type": "Skeleton"},
            {"type": "RigRenderer", "fields": {"color": [0.55, 0.22, 0.16], "thickness": 1}},
            {"type": "Rigidbody", "fields": {"mass": 3, "angularDrag": 0,
                                             "collisionDetectionMode": "Continuous"}},
            {"type": "CapsuleCollider",
             "fields": {"center": [0, 1, 0], "radius": 0.3, "height": 2, "direction": 1,
                        "material": {"friction": 0, "frictionCombine": "Multiply"}}},
            {"type": "AnimController", "fields": {"controller": "baseC"}},
            {"type": "AudioSource", "fields": {"playOnAwake": False}},
            create_weapon,
            {"type": "HeroCtrl",
             "fields": {"animCtrl": {"baseC": "baseC", "climb": "climb", "swim": "swim",
                                     "fly": "fly"}}},
            {"type": "HeroCtrlLog"},
            hero_camera()] + models_chooser(),
        "children": [bare_rig(rig), camera] + models()}
    return {"objects": [root]}


HEADER = (
    "The integrated hero (written by tools/gen_hero_integrated.py; edit the tool, not this "
    "file): the humanoid rig with the shop weapons' hand and back placeholders, one body and a "
    "capsule whose friction HeroCtrl sets (0 moving, 3 gripping a slope), the animation "
    "controller baseC, an audio source, the weapon builder, HeroCtrl with its four controller "
    "assets and its state log (which speaks while an input script replays), the follow camera "
    "HeroCamera, and the camera pivot it moves (taken out of the hero at start) with the main "
    "camera and its aiming points SipTarget and SipKamera. The look is the chosen character's "
    "model (children Ranger and Warden, the saved \"postava\" 0 and 1, activated by "
    "vyberPostavu) over the rig; the rig renderer is the debug view.")


def main(argv):
    args = [a for a in argv if a != "--check"]
    content = pathlib.Path(args[0]) if args else content_files.ROOT / "content"
    source = read_json(content / "prefabs" / f"{SOURCE}.json")
    return content_files.run(argv, [(f"prefabs/{NAME}.json", ui.render(HEADER, hero(source)))])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
