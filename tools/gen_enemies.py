#!/usr/bin/env python3
"""Writes the main campaign's enemy prefabs: content/prefabs/enemies/{Guard,Archer,King,Mummy}.json.

Each enemy is the controller-driven enemy brain of content/prefabs/EnemyAnimGraph.json (its
states, triggers, animation table and attack receiver) on the humanoid rig of
content/prefabs/HumanoidRig.json, whose bones carry the rag doll of the modular hero
(content/prefabs/HeroModular.json: bodies, colliders and joints of the hips, chest, head, arms
and legs). On top come the enemy's game side: the rag-doll helper and interactor, the damage
handler (with the hips box as its hit trigger), the activity manager, an audio source, and a
weapon in hand that drops on death. Enemies are tagged "barb" (what the hero's projectiles look
for) on layer 12. Each kind wears its character model (content/models/characters/<kind>.gltf,
drawn by a ModelRenderer) once that file exists, and its rig in the kind's colour until then:
rerun the tool when the models arrive. Every kind also has a "LongAttack" state, which an arrow
switches it to: an archer shoots from there, the others charge.

Usage:  gen_enemies.py [--check] [content-dir]
  content-dir  defaults to content/ next to the tools folder
  --check      compare instead of writing; exit status 1 when a file differs
"""

import copy
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no caches beside the tool
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import content_files  # noqa: E402
import gen_menu_scenes as ui  # noqa: E402

LAYER = 12
TAG = "barb"
RAGDOLL_PARTS = {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                 "ConeTwistJoint", "HingeJoint"}
SCREAMS = ["punch_hit", "sword_hit_2"]

# Kind: colour of the rig, health, scale, weapon (prefab, hand slot), speeds, whether it shoots,
# the model its character art will use, and a line for the file's header.
KINDS = {
    "Guard": dict(color=[0.55, 0.12, 0.1], health=100, scale=1.0,
                  weapon=("weapons/Sword05", "handSlotR"), walk=1.5, run=3.5, ranged=False,
                  damage=10, model="guard",
                  about="a sword-carrying guard who patrols, sees the hero, calls for help and fights"),
    "Archer": dict(color=[0.2, 0.42, 0.18], health=70, scale=0.97,
                   weapon=("weapons/Bow03", "handSlotL"), walk=1.5, run=3.0, ranged=True,
                   damage=8, model="archer",
                   about="an archer who keeps its distance and shoots at the hero"),
    "King": dict(color=[0.75, 0.6, 0.12], health=300, scale=1.15,
                 weapon=("weapons/Sword20", "handSlotR"), walk=1.3, run=3.2, ranged=False,
                 damage=18, model="king",
                 about="the king: a large, tough swordsman (a level sets King on him where his death ends it)"),
    "Mummy": dict(color=[0.78, 0.72, 0.55], health=150, scale=1.0, weapon=None, walk=0.9,
                  run=2.2, ranged=False, damage=12, model="mummy",
                  about="a slow mummy that strikes with its bare hands"),
}


def read_json(path):
    """A content file: JSON with whole-line // comments."""
    text = path.read_text(encoding="utf-8")
    return json.loads("\n".join(l for l in text.split("\n") if not l.lstrip().startswith("//")))


def ragdoll_parts(node, out):
    """Bone name -> the modular hero's rag-doll components on that bone."""
    parts = [c for c in node.get("components", []) if c["type"] in RAGDOLL_PARTS]
    if parts:
        out[node["name"]] = parts
    for c in node.get("children", []):
        ragdoll_parts(c, out)
    return out


def bone_id(name):
    return "bone_" + name


def rig(node, parts, kind):
    """The rig's bone tree with the rag-doll parts, every object on the enemy's layer."""
    out = {"name": node["name"], "id": bone_id(node["name"]), "layer": LAYER}
    if node["name"] == "hips":
        out["tag"] = TAG  # the hit trigger: projectiles know an enemy by the tag of what they hit
    if "transform" in node:
        out["transform"] = copy.deepcopy(node["transform"])
    comps = []
    for c in parts.get(node["name"], []):
        c = copy.deepcopy(c)
        fields = c.setdefault("fields", {})
        if "connectedBody" in fields:
            fields["connectedBody"] = {"id": bone_id(fields["connectedBody"].split("/")[-1])}
        comps.append(c)
    if comps:
        out["components"] = comps
    children = [rig(c, parts, kind) for c in node.get("children", [])]
    weapon = kind["weapon"]
    if weapon and node["name"] == weapon[1]:
        children.append({
            "prefab": weapon[0], "name": "Weapon", "id": "weapon", "layer": LAYER,
            "components": [
                {"type": "Rigidbody", "fields": {"mass": 2, "isKinematic": True}},
                {"type": "BoxCollider", "fields": {"center": [0, 0.3, 0], "size": [0.12, 0.8, 0.06],
                                                   "isTrigger": True}}]})
    if children:
        out["children"] = children
    return out


def states(base, kind):
    """The brain's states and triggers, tuned for the kind, with its "LongAttack"."""
    st = copy.deepcopy(base)
    st["layer"] = LAYER
    by_id = {c.get("id"): c for c in st["components"]}
    by_id["patrol"]["fields"]["movementSpeed"] = kind["walk"]
    for key in ("seek", "help", "follow"):
        by_id[key]["fields"]["movementSpeed"] = kind["run"]
    by_id["getHelp"]["fields"]["helpTag"] = TAG
    attack = by_id["attack"]["fields"]
    attack["attackDamage"] = kind["damage"]
    by_id["defend"]["fields"].update({
        "defensiveCallScript": {"id": "damageHandler"},
        "startDefendMethodName": "OnStartDefending",
        "endDefendMethodName": "OnStopDefending"})
    if kind["ranged"]:
        # The archer stops at range and shoots; closer in it still strikes with the bow.
        long_attack = copy.deepcopy(by_id["attack"])
        long_attack["id"] = "longAttack"
        long_attack["fields"].update({
            "name": "LongAttack", "methodName": "RangedAttack", "attackPoint": 0.4,
            "cooldownTime": 1.6, "attacksBeforeReload": 2, "movementSpeed": 0,
            "audioClip": "bow_shot", "triggers": [{"id": "attackLow"}, {"id": "longLost"},
                                                  {"id": "longFar"}, {"id": "longNear"}]})
        by_id["seek"]["fields"]["distanceToTargetThreshold"] = 12
        by_id["seek"]["fields"]["seekTargetReachedState"] = {"id": "longAttack"}
        st["components"] += [
            long_attack,
            {"type": "NoPlayerInSightTrigger", "id": "longLost",
             "fields": {"transitionState": {"id": "patrol"}, "triggerAfterTime": 3}},
            {"type": "BeyondDistanceTrigger", "id": "longFar",
             "fields": {"transitionState": {"id": "seek"}, "distanceThreshold": 16}},
            {"type": "WithinDistanceTrigger", "id": "longNear",
             "fields": {"transitionState": {"id": "attack"}, "distanceThreshold": 2}}]
    else:
        # A melee enemy shot from afar charges the shooter.
        charge = copy.deepcopy(by_id["seek"])
        charge["id"] = "longAttack"
        charge["fields"]["name"] = "LongAttack"
        charge["fields"]["movementSpeed"] = kind["run"] * 1.2
        st["components"].append(charge)
    return st


def layered(node):
    """A copy of an object tree with every object on the enemy's layer."""
    out = copy.deepcopy(node)
    out["layer"] = LAYER
    if "children" in out:
        out["children"] = [layered(c) for c in out["children"]]
    return out


def model_path(kind):
    return f"models/characters/{kind['model']}.gltf"


def look(kind, content):
    """The character model once its art is in content/, else the rig drawn in the kind's
    colour."""
    if (content / model_path(kind)).exists():
        return {"type": "ModelRenderer", "fields": {"model": model_path(kind)}}
    return {"type": "RigRenderer", "fields": {"color": kind["color"]}}


def enemy(name, kind, base, rig_src, parts, content):
    src = base["objects"][0]
    comps = []
    for c in copy.deepcopy(src["components"]):
        if c["type"] == "RigRenderer":
            c = look(kind, content)
        if c["type"] == "NpcBrain":
            c["fields"]["states"].append({"id": "longAttack"})
            c["fields"]["health"] = kind["health"]
            c["fields"]["maxHealth"] = kind["health"]
        if c["type"] == "ExampleAttackComponent" and kind["ranged"]:
            c["fields"] = {"projectilePrefab": {"prefab": "EnemyProjectile"},
                           "launchPointWeapon": {"id": bone_id("handSlotL")}}
        comps.append(c)
    comps = [{"type": "Skeleton"}] + comps + [
        {"type": "AudioSource", "fields": {"spatial": True}},
        {"type": "RagdollHelper", "fields": {"ragdollToAnimBlendTime": 0.5}},
        {"type": "RagdollInteractor", "fields": {"deathSoundClips": SCREAMS}},
        {"type": "ExampleGotHitComponent", "id": "damageHandler",
         "fields": {"UseRagdoll": True, "automatika": True, "Hip": {"id": bone_id("hips")},
                    "Weapons": [{"id": "weapon"}] if kind["weapon"] else [],
                    "thrust": 100, "partikly": {"prefab": "FX_Dust"}}},
        # Asleep, the weapon in hand is hidden (no drawing, no body to poll).
        {"type": "OptimalizationScriptEnemy",
         "fields": {"Hide": [{"id": "weapon"}] if kind["weapon"] else []}}]
    root_bone = next(c for c in rig_src["children"] if c["name"] == "root")
    obj = {"name": name, "tag": TAG, "layer": LAYER, "components": comps,
           "children": [rig(root_bone, parts, kind), states(src["children"][0], kind)]
           + [layered(c) for c in src["children"][1:]]}
    if kind["scale"] != 1.0:
        obj["transform"] = {"scale": [kind["scale"]] * 3}
    return {"objects": [obj]}


def header(name, kind):
    return (f"Enemy prefab \"{name}\": {kind['about']}. The enemy brain on the humanoid rig "
            "with its rag doll, the damage handler, the rag-doll helper and interactor and the "
            f"activity manager; tagged \"{TAG}\" on layer {LAYER}. It wears the character model "
            f"content/{model_path(kind)} (the rig in its colour while that file is missing). "
            "Written by tools/gen_enemies.py: edit the tool, not this file.")


def main(argv):
    args = [a for a in argv if a != "--check"]
    content = pathlib.Path(args[0]) if args else content_files.ROOT / "content"
    base = read_json(content / "prefabs" / "EnemyAnimGraph.json")
    rig_src = read_json(content / "prefabs" / "HumanoidRig.json")["objects"][0]
    hero = read_json(content / "prefabs" / "HeroModular.json")["objects"][0]
    parts = ragdoll_parts({"name": "", "children": hero["children"]}, {})
    files = [(f"prefabs/enemies/{name}.json",
              ui.render(header(name, kind), enemy(name, kind, base, rig_src, parts, content)))
             for name, kind in KINDS.items()]
    return content_files.run(argv, files)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
