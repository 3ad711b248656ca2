#!/usr/bin/env python3
"""Writes content/anim/clips.json, the clip catalogue of the humanoid rig.

Clips are built from a few families (locomotion cycles per weapon stance, turns, one-shot
actions, climbing, swimming) so the catalogue stays consistent and small. Pose tracks use the
rig's conventions: Euler degrees (pitch x, yaw y, roll z) relative to the bind pose, where the
limbs hang along -y. A negative pitch swings a leg or an arm forward, a positive pitch bends a
knee back or leans the spine forward; a negative roll lifts the left arm sideways, a positive
roll the right one; a positive yaw turns right.

Usage:  gen_clip_catalogue.py [--check] [output]
  output   defaults to content/anim/clips.json next to this tool's folder
  --check  compare instead of writing; exit status 1 when the file differs
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUT = ROOT / "content" / "anim" / "clips.json"

# ---------------------------------------------------------------- channel helpers


def _num(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def _vec(v):
    return [_num(x) for x in v]


def wave(bone, amp=(0, 0, 0), base=(0, 0, 0), cycles=1, phase=0.0):
    """A sine rotation channel: base + amp * sin(2 pi (cycles u + phase))."""
    return {"bone": bone, "rot": {"base": _vec(base), "amp": _vec(amp), "cycles": _num(cycles),
                                  "phase": _num(phase)}}


def rot(bone, x=0, y=0, z=0):
    """A constant rotation."""
    return {"bone": bone, "rot": {"base": _vec((x, y, z)), "amp": [0, 0, 0], "cycles": 1,
                                  "phase": 0}}


def keys(bone, *ks):
    """Rotation keys: (u, (x, y, z)) pairs over normalised time."""
    return {"bone": bone, "rotKeys": [[_num(u)] + _vec(v) for u, v in ks]}


def bob(bone, amp=(0, 0, 0), base=(0, 0, 0), cycles=2, phase=0.0):
    """A sine position channel (metres)."""
    return {"bone": bone, "pos": {"base": _vec(base), "amp": _vec(amp), "cycles": _num(cycles),
                                  "phase": _num(phase)}}


def poskeys(bone, *ks):
    return {"bone": bone, "posKeys": [[_num(u)] + _vec(v) for u, v in ks]}


def merge(channels):
    """One channel per bone: rotation and position parts of later channels win."""
    out = {}
    order = []
    for ch in channels:
        bone = ch["bone"]
        if bone not in out:
            out[bone] = {"bone": bone}
            order.append(bone)
        cur = out[bone]
        for kind in (("rot", "rotKeys"), ("pos", "posKeys")):
            for k in kind:
                if k in ch:
                    for other in kind:
                        cur.pop(other, None)
                    cur[k] = ch[k]
    return [out[b] for b in order]


# ---------------------------------------------------------------- pose sets (arm stances)

POSE_SETS = {
    "breathe": [wave("spine", (2, 0, 0), cycles=1), wave("neck", (-1.5, 0, 0), cycles=1),
                wave("upperArmL", (0, 0, 2), (0, 0, -6), cycles=1),
                wave("upperArmR", (0, 0, -2), (0, 0, 6), cycles=1),
                rot("forearmL", -10), rot("forearmR", -10)],
    "swordArms": [rot("upperArmR", -25, 0, 10), rot("forearmR", -55), rot("handR", 0, 0, -20)],
    "bowArms": [rot("upperArmL", -35, 20, -10), rot("forearmL", -25), rot("upperArmR", 5, 0, 8),
                rot("forearmR", -20)],
    "rifleArms": [rot("upperArmR", -40, 15, 20), rot("forearmR", -75, 10, 0),
                  rot("upperArmL", -60, -25, -15), rot("forearmL", -45), rot("spine2", 0, 10, 0)],
    "pistolArms": [rot("upperArmR", -75, -10, 5), rot("forearmR", -10),
                   rot("upperArmL", 5, 0, -8), rot("forearmL", -20)],
    "armsUp": [rot("upperArmL", -170, 0, 8), rot("upperArmR", -170, 0, -8),
               rot("forearmL", -10), rot("forearmR", -10)],
    "armsOut": [wave("upperArmL", (0, 0, 6), (0, 0, -80), cycles=1),
                wave("upperArmR", (0, 0, -6), (0, 0, 80), cycles=1),
                rot("forearmL", 0, 0, -5), rot("forearmR", 0, 0, 5)],
}
STANCES = {"": None, "sword": "swordArms", "bow": "bowArms", "rifle": "rifleArms",
           "pistol": "pistolArms"}

# ---------------------------------------------------------------- families


def gait(stride, knee, arm, lean=0.0, bounce=0.03, crouch=0.0, arms=True):
    """One step cycle of both legs (and arms swinging against them)."""
    ch = [
        wave("thighL", (-stride, 0, 0), (-crouch * 60, 0, 0), cycles=1, phase=0.0),
        wave("thighR", (-stride, 0, 0), (-crouch * 60, 0, 0), cycles=1, phase=0.5),
        wave("shinL", (knee, 0, 0), (knee + crouch * 100, 0, 0), cycles=1, phase=0.125),
        wave("shinR", (knee, 0, 0), (knee + crouch * 100, 0, 0), cycles=1, phase=0.625),
        wave("footL", (stride * 0.3, 0, 0), cycles=1, phase=0.25),
        wave("footR", (stride * 0.3, 0, 0), cycles=1, phase=0.75),
        wave("hips", (0, stride * 0.2, 0), cycles=1, phase=0.0),
        bob("hips", (0, bounce, 0), (0, -crouch * 0.45, 0), cycles=2, phase=0.25),
        wave("spine", (0, -stride * 0.15, 0), (lean + crouch * 30, 0, 0), cycles=1),
    ]
    if arms:
        ch += [wave("upperArmL", (-arm, 0, 0), (0, 0, -6), cycles=1, phase=0.5),
               wave("upperArmR", (-arm, 0, 0), (0, 0, 6), cycles=1, phase=0.0),
               rot("forearmL", -15 - arm), rot("forearmR", -15 - arm)]
    return ch


def turn_steps(direction, crouch=0.0, step=12):
    """Stepping on the spot while the body turns."""
    return [wave("thighL", (-step, 0, 0), (-crouch * 60, 0, 0), cycles=2, phase=0.0),
            wave("thighR", (-step, 0, 0), (-crouch * 60, 0, 0), cycles=2, phase=0.5),
            wave("shinL", (12, 0, 0), (14 + crouch * 100, 0, 0), cycles=2, phase=0.1),
            wave("shinR", (12, 0, 0), (14 + crouch * 100, 0, 0), cycles=2, phase=0.6),
            wave("hips", (0, 6 * direction, 0), (0, 4 * direction, 0), cycles=2),
            bob("hips", (0, 0.015, 0), (0, -crouch * 0.45, 0), cycles=4),
            rot("spine", crouch * 30, 3 * direction, 0)]


CLIPS = []


def clip(name, length, wrap, pose, velocity=(0, 0, 0), turn=0.0, events=()):
    """Adds a clip; `events` are (normalised time, method, int argument or None) triples."""
    entry = {"name": name, "length": _num(length), "wrapMode": wrap}
    if any(velocity) or turn:
        entry["rootMotion"] = {"velocity": _vec(velocity), "turnRate": _num(turn)}
    if events:
        entry["events"] = [dict({"time": _num(u * length), "method": m}, **({} if arg is None else {"int": arg}))
                           for u, m, arg in events]
    sets = [p for p in pose if isinstance(p, str)]
    channels = merge([p for p in pose if not isinstance(p, str)])
    entry["pose"] = sets + channels
    CLIPS.append(entry)


def stance(kind):
    return [STANCES[kind]] if STANCES.get(kind) else []


def locomotion():
    # Unarmed: walk, jog, sprint, stop, idle and turns.
    clip("idle", 3.0, "Loop", ["breathe"])
    clip("walk", 1.0, "Loop", gait(22, 14, 16), (0, 0, 1.5))
    clip("jogging", 0.7, "Loop", gait(38, 40, 32, lean=8, bounce=0.05), (0, 0, 3.8))
    clip("run2", 0.6, "Loop", gait(48, 55, 42, lean=14, bounce=0.07), (0, 0, 6.2))
    clip("stop", 0.6, "ClampForever",
         [keys("spine", (0, (12, 0, 0)), (0.35, (-12, 0, 0)), (1, (0, 0, 0))),
          keys("thighL", (0, (-30, 0, 0)), (0.4, (-15, 0, 0)), (1, (0, 0, 0))),
          keys("thighR", (0, (20, 0, 0)), (0.4, (5, 0, 0)), (1, (0, 0, 0))),
          keys("shinL", (0, (20, 0, 0)), (0.4, (30, 0, 0)), (1, (0, 0, 0))),
          poskeys("hips", (0, (0, 0, 0)), (0.35, (0, -0.08, 0)), (1, (0, 0, 0))),
          rot("forearmL", -20), rot("forearmR", -20)], (0, 0, 1.2))
    for name, d in (("turn_L", -1), ("turn_R", 1)):
        clip(name, 0.8, "Loop", ["breathe"] + turn_steps(d), turn=120 * d)
    clip("turn", 1.0, "Loop", ["breathe"] + turn_steps(1, step=18), turn=90)
    clip("shuffle", 0.8, "Loop",
         ["breathe", wave("thighL", (0, 0, -10), (0, 0, -4), cycles=1),
          wave("thighR", (0, 0, -10), (0, 0, 4), cycles=1, phase=0.5),
          wave("shinL", (10, 0, 0), (12, 0, 0), cycles=2), wave("shinR", (10, 0, 0), (12, 0, 0), cycles=2, phase=0.5),
          bob("hips", (0, 0.02, 0), cycles=2)], (0.6, 0, 0))
    # Weapon stances: the same gaits with the arms held by the stance.
    for kind in ("sword", "bow", "rifle", "pistol"):
        arms = stance(kind)
        idle = {"sword": "sword_idle", "bow": "bow_idle", "rifle": "rifle_idle2",
                "pistol": "pistol_idle1"}[kind]
        clip(idle, 3.0, "Loop", ["breathe"] + arms +
             [rot("thighL", -5, 0, -4), rot("thighR", 8, 0, 4), rot("shinL", 10), rot("shinR", 6)])
        clip(kind + "_walk", 1.0, "Loop", arms + gait(20, 14, 0, lean=4, arms=False), (0, 0, 1.4))
        clip(kind + "_jogging", 0.72, "Loop", arms + gait(34, 40, 0, lean=10, bounce=0.05, arms=False),
             (0, 0, 3.6))
        for name, d in ((kind + "_turn_L", -1), (kind + "_turn_R", 1)):
            clip(name, 0.8, "Loop", ["breathe"] + arms + turn_steps(d), turn=120 * d)
    clip("sword_turn", 1.0, "Loop", ["breathe", "swordArms"] + turn_steps(1, step=18), turn=90)
    clip("sword_stop", 0.6, "ClampForever",
         ["swordArms", keys("spine", (0, (12, 0, 0)), (0.35, (-10, 0, 0)), (1, (0, 0, 0))),
          keys("thighL", (0, (-30, 0, 0)), (0.4, (-12, 0, 0)), (1, (0, 0, 0))),
          keys("shinL", (0, (20, 0, 0)), (0.4, (30, 0, 0)), (1, (0, 0, 0))),
          poskeys("hips", (0, (0, 0, 0)), (0.35, (0, -0.08, 0)), (1, (0, 0, 0)))], (0, 0, 1.0))
    # Sneaking: crouched, short slow steps.
    clip("sneak", 1.3, "Loop", gait(16, 10, 10, crouch=0.5), (0, 0, 1.0))
    clip("sneak_idle", 3.0, "Loop",
         ["breathe", rot("thighL", -32), rot("thighR", -28), rot("shinL", 55), rot("shinR", 50),
          rot("spine", 18), bob("hips", (0, 0.01, 0), (0, -0.23, 0), cycles=1)])
    for name, d in (("sneak_turn_L", -1), ("sneak_turn_R", 1)):
        clip(name, 0.9, "Loop", ["breathe"] + turn_steps(d, crouch=0.5), turn=100 * d)
    # Balancing on a beam: arms out, careful steps.
    clip("balance_idle", 3.0, "Loop",
         ["armsOut", wave("spine", (0, 0, 4), cycles=1), wave("hips", (0, 0, -3), cycles=1),
          rot("shinL", 8), rot("shinR", 8)])
    clip("balance_walk", 1.4, "Loop", ["armsOut"] + gait(14, 12, 0, arms=False), (0, 0, 0.9))
    clip("balance_jogging", 0.9, "Loop", ["armsOut"] + gait(26, 30, 0, lean=6, arms=False), (0, 0, 2.4))
    for name, d in (("balance_turn_L", -1), ("balance_turn_R", 1)):
        clip(name, 0.9, "Loop", ["armsOut"] + turn_steps(d), turn=90 * d)


def airborne():
    clip("jump", 0.8, "ClampForever",
         [poskeys("hips", (0, (0, 0, 0)), (0.15, (0, -0.18, 0)), (0.35, (0, 0.05, 0)), (1, (0, 0, 0))),
          keys("thighL", (0, (0, 0, 0)), (0.15, (-40, 0, 0)), (0.4, (-10, 0, 0)), (1, (-45, 0, 0))),
          keys("thighR", (0, (0, 0, 0)), (0.15, (-40, 0, 0)), (0.4, (5, 0, 0)), (1, (-20, 0, 0))),
          keys("shinL", (0, (0, 0, 0)), (0.15, (70, 0, 0)), (0.4, (10, 0, 0)), (1, (60, 0, 0))),
          keys("shinR", (0, (0, 0, 0)), (0.15, (70, 0, 0)), (0.4, (5, 0, 0)), (1, (40, 0, 0))),
          keys("upperArmL", (0, (10, 0, -6)), (0.35, (-150, 0, -20)), (1, (-100, 0, -40))),
          keys("upperArmR", (0, (10, 0, 6)), (0.35, (-150, 0, 20)), (1, (-100, 0, 40)))],
         (0, 2.0, 0.5))
    clip("jump2", 0.9, "ClampForever",
         [keys("thighL", (0, (0, 0, 0)), (0.3, (-70, 0, 0)), (1, (-55, 0, 0))),
          keys("thighR", (0, (0, 0, 0)), (0.3, (45, 0, 0)), (1, (30, 0, 0))),
          keys("shinR", (0, (0, 0, 0)), (0.3, (60, 0, 0)), (1, (70, 0, 0))),
          keys("spine", (0, (5, 0, 0)), (0.3, (18, 0, 0)), (1, (10, 0, 0))),
          keys("upperArmL", (0, (0, 0, 0)), (0.3, (40, 0, -20)), (1, (30, 0, -30))),
          keys("upperArmR", (0, (0, 0, 0)), (0.3, (-70, 0, 20)), (1, (-50, 0, 30)))],
         (0, 1.8, 5.0))
    clip("fall", 0.8, "Loop",
         [wave("upperArmL", (25, 0, 15), (-110, 0, -45), cycles=2),
          wave("upperArmR", (25, 0, -15), (-110, 0, 45), cycles=2, phase=0.5),
          wave("thighL", (-15, 0, 0), (-30, 0, 0), cycles=1), wave("thighR", (-15, 0, 0), (-10, 0, 0), cycles=1, phase=0.5),
          rot("shinL", 45), rot("shinR", 30), rot("spine", -8)])
    clip("cliff_jump", 1.0, "ClampForever",
         [keys("upperArmL", (0, (0, 0, 0)), (0.3, (-170, 0, -30)), (1, (-120, 0, -70))),
          keys("upperArmR", (0, (0, 0, 0)), (0.3, (-170, 0, 30)), (1, (-120, 0, 70))),
          wave("thighL", (-30, 0, 0), (-20, 0, 0), cycles=3), wave("thighR", (-30, 0, 0), (-20, 0, 0), cycles=3, phase=0.5),
          rot("shinL", 50), rot("shinR", 50), keys("spine", (0, (0, 0, 0)), (1, (-20, 0, 0)))])
    clip("land", 0.7, "ClampForever",
         [poskeys("hips", (0, (0, -0.05, 0)), (0.2, (0, -0.35, 0)), (1, (0, 0, 0))),
          keys("thighL", (0, (-20, 0, 0)), (0.2, (-70, 0, 0)), (1, (0, 0, 0))),
          keys("thighR", (0, (-20, 0, 0)), (0.2, (-65, 0, 0)), (1, (0, 0, 0))),
          keys("shinL", (0, (30, 0, 0)), (0.2, (110, 0, 0)), (1, (0, 0, 0))),
          keys("shinR", (0, (30, 0, 0)), (0.2, (105, 0, 0)), (1, (0, 0, 0))),
          keys("spine", (0, (5, 0, 0)), (0.2, (35, 0, 0)), (1, (0, 0, 0))),
          keys("upperArmL", (0, (-40, 0, -30)), (0.2, (-30, 0, -20)), (1, (0, 0, -6))),
          keys("upperArmR", (0, (-40, 0, 30)), (0.2, (-30, 0, 20)), (1, (0, 0, 6)))])


def tuck():
    """Curling up for a roll: in by a fifth of the clip, out again over the last fifth."""
    def curl(bone, x, y=0, z=0):
        return keys(bone, (0, (0, 0, 0)), (0.2, (x, y, z)), (0.8, (x, y, z)), (1, (0, 0, 0)))
    return [curl("thighL", -100), curl("thighR", -100), curl("shinL", 130), curl("shinR", 130),
            curl("upperArmL", -60, 0, -10), curl("upperArmR", -60, 0, 10), curl("forearmL", -90),
            curl("forearmR", -90), curl("spine", 30), curl("neck", 30)]


def rolls():
    spin = [(0, 0), (0.25, 90), (0.5, 180), (0.75, 270), (1, 360)]
    drop = poskeys("hips", (0, (0, 0, 0)), (0.2, (0, -0.5, 0)), (0.8, (0, -0.5, 0)), (1, (0, 0, 0)))
    clip("roll", 0.9, "Once", tuck() + [keys("hips", *[(u, (a, 0, 0)) for u, a in spin]), drop], (0, 0, 4.0))
    clip("roll_back", 0.9, "Once", tuck() + [keys("hips", *[(u, (-a, 0, 0)) for u, a in spin]), drop],
         (0, 0, -3.0))
    clip("roll_side_L", 0.8, "ClampForever", tuck() + [keys("hips", *[(u, (0, 0, a)) for u, a in spin]), drop],
         (-3.0, 0, 0))
    clip("roll_side_R", 0.8, "ClampForever", tuck() + [keys("hips", *[(u, (0, 0, -a)) for u, a in spin]), drop],
         (3.0, 0, 0))
    clip("roll_impact", 1.0, "ClampForever",
         tuck() + [keys("hips", *[(u * 0.8, (a, 0, 0)) for u, a in spin] + [(1, (360, 0, 0))]), drop], (0, 0, 3.0))
    # Standing up from lying face down / on the back.
    for name, sign in (("stand_up", 1), ("stand_up_back", -1)):
        clip(name, 1.6, "Once",
             [keys("hips", (0, (85 * sign, 0, 0)), (0.4, (60 * sign, 0, 0)), (0.7, (20 * sign, 0, 0)), (1, (0, 0, 0))),
              poskeys("hips", (0, (0, -0.8, 0)), (0.4, (0, -0.6, 0)), (0.7, (0, -0.3, 0)), (1, (0, 0, 0))),
              keys("thighL", (0, (0, 0, 0)), (0.4, (-90, 0, 0)), (0.7, (-60, 0, 0)), (1, (0, 0, 0))),
              keys("thighR", (0, (0, 0, 0)), (0.4, (-20, 0, 0)), (0.7, (-50, 0, 0)), (1, (0, 0, 0))),
              keys("shinL", (0, (0, 0, 0)), (0.4, (120, 0, 0)), (0.7, (80, 0, 0)), (1, (0, 0, 0))),
              keys("shinR", (0, (0, 0, 0)), (0.4, (90, 0, 0)), (0.7, (70, 0, 0)), (1, (0, 0, 0))),
              keys("upperArmL", (0, (-170 if sign > 0 else 20, 0, -20)), (0.4, (-40, 0, -20)), (1, (0, 0, -6))),
              keys("upperArmR", (0, (-170 if sign > 0 else 20, 0, 20)), (0.4, (-40, 0, 20)), (1, (0, 0, 6)))])


def swing(bone, a, b, c=(0, 0, 0), mid=0.4):
    return keys(bone, (0, a), (mid, b), (1, c))


def weapons():
    rest = (-25, 0, 10)
    # Sword: draw and holster reach over the right shoulder to the back slot.
    clip("sword_draw", 0.9, "ClampForever",
         [swing("upperArmR", (0, 0, 6), (-165, 20, 30), rest), swing("forearmR", (-10, 0, 0), (-100, 0, 0), (-55, 0, 0)),
          swing("spine2", (0, 0, 0), (0, -15, 0))], (0, 0, 0.3))
    clip("sword_holster", 0.9, "ClampForever",
         [swing("upperArmR", rest, (-165, 20, 30), (0, 0, 6)), swing("forearmR", (-55, 0, 0), (-100, 0, 0), (-10, 0, 0)),
          swing("spine2", (0, 0, 0), (0, -15, 0))], (0, 0, 0.2))
    slashes = {
        "sword_slash1": (0.7, [swing("upperArmR", (-70, 70, 60), (-85, -50, 85), rest),
                               swing("spine", (0, 35, 0), (8, -30, 0))], (0, 0, 1.0)),
        "sword_slash2": (0.8, [swing("upperArmR", (-80, -60, 85), (-70, 70, 50), rest),
                               swing("spine", (8, -30, 0), (0, 35, 0))], (0, 0, 1.2)),
        "sword_slash2.5": (0.9, [swing("upperArmR", (-175, 0, 10), (-20, 0, 5), rest, mid=0.45),
                                 swing("spine", (-12, 0, 0), (28, 0, 0), mid=0.45),
                                 swing("upperArmL", (-170, 0, -10), (-30, 0, -10), (0, 0, -6), mid=0.45)], (0, 0, 1.4)),
        "sword_slash3": (0.8, [swing("upperArmR", (-20, 80, 70), (-30, -70, 80), rest),
                               swing("thighL", (0, 0, 0), (-45, 0, 0)), swing("shinL", (0, 0, 0), (60, 0, 0)),
                               swing("spine", (10, 30, 0), (30, -30, 0))], (0, 0, 0.8)),
        "sword_slash4": (1.0, [keys("hips", (0, (0, 0, 0)), (0.3, (0, 120, 0)), (0.6, (0, 240, 0)), (1, (0, 360, 0))),
                               rot("upperArmR", -85, 0, 85), rot("upperArmL", -10, 0, -70)], (0, 0, 1.5)),
        "sword_slash5": (1.1, [poskeys("hips", (0, (0, 0, 0)), (0.35, (0, 0.45, 0)), (0.6, (0, -0.2, 0)), (1, (0, 0, 0))),
                               swing("upperArmR", (-175, 0, 5), (-15, 0, 5), rest, mid=0.6),
                               swing("upperArmL", (-175, 0, -5), (-25, 0, -5), (0, 0, -6), mid=0.6),
                               swing("thighL", (-60, 0, 0), (-50, 0, 0), mid=0.6), swing("shinL", (90, 0, 0), (80, 0, 0), mid=0.6),
                               swing("spine", (-15, 0, 0), (35, 0, 0), mid=0.6)], (0, 0, 1.8)),
    }
    for name, (length, pose, vel) in slashes.items():
        clip(name, length, "ClampForever", ["swordArms"] + pose, vel)
    # Unarmed punches and kicks.
    clip("unarmed_punch1", 0.6, "ClampForever",
         [swing("upperArmR", (-50, 0, 20), (-90, -10, 5), (-30, 0, 15), mid=0.3),
          swing("forearmR", (-110, 0, 0), (-5, 0, 0), (-90, 0, 0), mid=0.3),
          rot("upperArmL", -50, 0, -20), rot("forearmL", -110), swing("spine", (0, 10, 0), (5, -25, 0), mid=0.3)], (0, 0, 0.5))
    clip("unarmed_punch2", 0.7, "ClampForever",
         [swing("upperArmL", (-50, 0, -20), (-85, 40, -60), (-30, 0, -15), mid=0.35),
          swing("forearmL", (-110, 0, 0), (-70, 0, 0), (-90, 0, 0), mid=0.35),
          rot("upperArmR", -50, 0, 20), rot("forearmR", -110), swing("spine", (0, -10, 0), (5, 35, 0), mid=0.35)], (0, 0, 0.6))
    clip("unarmed_kick1", 0.8, "ClampForever",
         [swing("thighR", (0, 0, 0), (-95, 0, 0), mid=0.35), swing("shinR", (60, 0, 0), (0, 0, 0), (0, 0, 0), mid=0.35),
          swing("spine", (0, 0, 0), (-15, 0, 0), mid=0.35), rot("upperArmL", -50, 0, -25), rot("upperArmR", -50, 0, 25),
          rot("forearmL", -100), rot("forearmR", -100)], (0, 0, 0.4))
    clip("unarmed_kick2", 0.9, "ClampForever",
         [swing("thighR", (0, 0, 0), (-40, 0, 85), mid=0.4), swing("shinR", (80, 0, 0), (5, 0, 0), (0, 0, 0), mid=0.4),
          swing("hips", (0, 0, 0), (0, -70, 0), mid=0.4), swing("spine", (0, 0, 0), (0, 20, -25), mid=0.4),
          rot("upperArmL", -50, 0, -40), rot("upperArmR", -40, 0, 40)], (0, 0, 0.3))
    clip("throw_shuriken", 0.7, "ClampForever",
         [swing("upperArmR", (-150, -30, 40), (-60, 20, 10), (0, 0, 6), mid=0.35),
          swing("forearmR", (-120, 0, 0), (-5, 0, 0), (-10, 0, 0), mid=0.35),
          swing("spine", (-8, 25, 0), (15, -20, 0), mid=0.35), rot("upperArmL", -30, 0, -20)])
    # Bow.
    clip("bow_draw", 0.8, "ClampForever",
         [swing("upperArmL", (-35, 20, -10), (-90, 60, 0), (-90, 70, 0)), rot("forearmL", -5),
          swing("upperArmR", (5, 0, 8), (-95, 60, 0), (-90, 80, 10)), swing("forearmR", (-20, 0, 0), (-100, 0, 0), (-140, 0, 0)),
          rot("spine2", 0, -60, 0)])
    clip("bow_shoot", 1.3, "Once",
         [keys("upperArmL", (0, (-90, 70, 0)), (1, (-90, 70, 0))), rot("forearmL", -5),
          keys("upperArmR", (0, (-90, 60, 0)), (0.7, (-90, 85, 10)), (0.8, (-70, 120, 40)), (1, (-40, 20, 20))),
          keys("forearmR", (0, (-100, 0, 0)), (0.7, (-145, 0, 0)), (0.8, (-40, 0, 0)), (1, (-30, 0, 0))),
          rot("spine2", 0, -60, 0)])
    # Holsters: the hand reaches to the back (bow, rifle) or the hip (pistol).
    for name, arm, fore, length in (("bow_holster", (-160, 20, -30), (-100, 0, 0), 0.8),
                                    ("rifle_holster", (-150, -20, 30), (-110, 0, 0), 1.0),
                                    ("pistol_holster", (25, 0, 25), (-40, 0, 0), 0.7)):
        side = "L" if name.startswith("bow") else "R"
        clip(name, length, "ClampForever",
             [swing("upperArm" + side, (-40, 0, 0), arm, (0, 0, 6 if side == "R" else -6)),
              swing("forearm" + side, (-30, 0, 0), fore, (-10, 0, 0))])
    for kind in ("rifle", "pistol"):
        arms = STANCES[kind]
        clip(kind + "_draw", 0.9 if kind == "rifle" else 0.7, "Once",
             [arms] + ([swing("upperArmR", (-150, -20, 30), (-90, 0, 20), (-40, 15, 20)),
                        swing("upperArmL", (0, 0, -6), (-30, 0, -10), (-60, -25, -15))] if kind == "rifle" else
                       [swing("upperArmR", (25, 0, 25), (-30, 0, 10), (-75, -10, 5)),
                        swing("forearmR", (-40, 0, 0), (-60, 0, 0), (-10, 0, 0))]))
        clip(kind + "_shoot", 0.4 if kind == "rifle" else 0.35, "Once",
             [arms, keys("spine2", (0, (0, 10 if kind == "rifle" else 0, 0)), (0.15, (-6, 10 if kind == "rifle" else 0, 0)),
                         (1, (0, 10 if kind == "rifle" else 0, 0))),
              keys("upperArmR", (0, (-40 if kind == "rifle" else -75, 15 if kind == "rifle" else -10, 20 if kind == "rifle" else 5)),
                   (0.15, (-55 if kind == "rifle" else -95, 15 if kind == "rifle" else -10, 20 if kind == "rifle" else 5)),
                   (1, (-40 if kind == "rifle" else -75, 15 if kind == "rifle" else -10, 20 if kind == "rifle" else 5)))])
        clip(kind + "_reload", 1.8 if kind == "rifle" else 1.3, "Once",
             [arms, keys("upperArmL", (0, (-60, -25, -15) if kind == "rifle" else (5, 0, -8)), (0.3, (-30, 30, -5)),
                         (0.5, (-45, 40, 0)), (0.7, (-30, 30, -5)), (1, (-60, -25, -15) if kind == "rifle" else (5, 0, -8))),
              keys("forearmL", (0, (-45, 0, 0)), (0.3, (-110, 0, 0)), (0.7, (-110, 0, 0)), (1, (-45, 0, 0))),
              keys("head", (0, (0, 0, 0)), (0.3, (25, 15, 0)), (0.8, (25, 15, 0)), (1, (0, 0, 0)))])


def actions():
    for name, arm_amp, hip, spin, length in (("dance_1", 60, 0, False, 4.0), ("dance_2", 25, 12, False, 4.0),
                                             ("dance_3", 40, 0, True, 4.0)):
        pose = [wave("upperArmL", (arm_amp, 0, 20), (-120, 0, -40), cycles=4),
                wave("upperArmR", (arm_amp, 0, -20), (-120, 0, 40), cycles=4, phase=0.5),
                wave("shinL", (15, 0, 0), (20, 0, 0), cycles=8), wave("shinR", (15, 0, 0), (20, 0, 0), cycles=8, phase=0.5),
                bob("hips", (0, 0.05, 0), cycles=8), wave("head", (10, 0, 8), cycles=4, phase=0.25)]
        if hip:
            pose.append(wave("hips", (0, 10, hip), cycles=4))
        if spin:
            pose.append(keys("hips", (0, (0, 0, 0)), (0.25, (0, 90, 0)), (0.5, (0, 180, 0)), (0.75, (0, 270, 0)), (1, (0, 360, 0))))
            pose[0] = rot("upperArmL", -10, 0, -85)
            pose[1] = rot("upperArmR", -10, 0, 85)
        clip(name, length, "Once", pose)
    clip("pull_lever", 1.4, "Once",
         [keys("upperArmR", (0, (0, 0, 6)), (0.3, (-110, -10, 10)), (0.7, (-30, -10, 10)), (1, (0, 0, 6))),
          keys("upperArmL", (0, (0, 0, -6)), (0.3, (-110, 10, -10)), (0.7, (-30, 10, -10)), (1, (0, 0, -6))),
          keys("forearmR", (0, (-10, 0, 0)), (0.3, (-20, 0, 0)), (0.7, (-60, 0, 0)), (1, (-10, 0, 0))),
          keys("forearmL", (0, (-10, 0, 0)), (0.3, (-20, 0, 0)), (0.7, (-60, 0, 0)), (1, (-10, 0, 0))),
          keys("spine", (0, (0, 0, 0)), (0.3, (25, 0, 0)), (0.7, (-10, 0, 0)), (1, (0, 0, 0))),
          poskeys("hips", (0, (0, 0, 0)), (0.7, (0, -0.12, -0.1)), (1, (0, 0, 0)))])
    clip("push_button", 1.0, "Once",
         [keys("upperArmR", (0, (0, 0, 6)), (0.4, (-85, 0, 5)), (0.6, (-85, 0, 5)), (1, (0, 0, 6))),
          keys("forearmR", (0, (-10, 0, 0)), (0.3, (-60, 0, 0)), (0.45, (-5, 0, 0)), (1, (-10, 0, 0))),
          keys("spine", (0, (0, 0, 0)), (0.45, (10, 0, 0)), (1, (0, 0, 0)))])


def climbing():
    hang = ["armsUp", rot("forearmL", -15), rot("forearmR", -15)]
    legs_wall = [rot("thighL", -55), rot("thighR", -45), rot("shinL", 85), rot("shinR", 80)]
    clip("climb_idle", 2.0, "Loop", hang + legs_wall + [wave("spine", (2, 0, 0), cycles=1),
                                                     wave("head", (0, 25, 0), (10, 0, 0), cycles=1)])
    clip("climb_hang", 2.0, "Loop", hang + [wave("thighL", (-6, 0, 0), (-5, 0, 0)), wave("thighR", (-6, 0, 0), (-3, 0, 0), phase=0.1),
                                            rot("shinL", 12), rot("shinR", 8), wave("hips", (3, 0, 0))])
    clip("climb_hangShort", 2.0, "Loop", hang + legs_wall + [wave("spine", (2, 0, 0))])
    for name, side in (("climb_hangL", -1), ("climb_hangR", 1)):
        clip(name, 1.5, "Loop", hang + [rot("upperArmL" if side < 0 else "upperArmR", -150, 0, -30 * side),
                                        wave("hips", (0, 0, 8 * side), (0, 0, 10 * side)),
                                        wave("thighL", (0, 0, -8), (-10, 0, 0)), wave("thighR", (0, 0, 8), (-10, 0, 0))])
    shimmy = [wave("upperArmL", (0, 0, 12), (-165, 0, -10), cycles=1), wave("upperArmR", (0, 0, 12), (-165, 0, 10), cycles=1, phase=0.5),
              wave("hips", (0, 0, 6), cycles=1), rot("shinL", 10), rot("shinR", 10)]
    clip("climb_edge", 1.0, "Loop", shimmy, (0.7, 0, 0))
    clip("climb_edgeShort", 1.0, "Loop", shimmy + legs_wall, (0.7, 0, 0))
    clip("climb_corner", 1.0, "Loop", hang + [wave("hips", (0, 20, 0), (0, 10, 0)), rot("shinL", 15)], turn=90)
    climb_cycle = [wave("upperArmL", (18, 0, 0), (-160, 0, -12), cycles=1), wave("upperArmR", (18, 0, 0), (-160, 0, 12), cycles=1, phase=0.5),
                   wave("forearmL", (-25, 0, 0), (-35, 0, 0), cycles=1), wave("forearmR", (-25, 0, 0), (-35, 0, 0), cycles=1, phase=0.5),
                   wave("thighL", (-25, 0, 0), (-45, 0, 0), cycles=1, phase=0.5), wave("thighR", (-25, 0, 0), (-45, 0, 0), cycles=1),
                   wave("shinL", (25, 0, 0), (70, 0, 0), cycles=1, phase=0.5), wave("shinR", (25, 0, 0), (70, 0, 0), cycles=1)]
    clip("climb_wallclimb", 1.2, "Loop", climb_cycle, (0, 0.7, 0))
    clip("climb_walljump", 0.8, "Loop",
         hang + [wave("thighL", (-30, 0, 0), (-30, 0, 0), cycles=2), wave("thighR", (-30, 0, 0), (-30, 0, 0), cycles=2, phase=0.5),
                 rot("shinL", 40), rot("shinR", 40)], (0, 2.5, 0))
    clip("climb_catch", 0.6, "ClampForever",
         [swing("upperArmL", (-110, 0, -30), (-175, 0, -8), (-170, 0, -8), mid=0.3),
          swing("upperArmR", (-110, 0, 30), (-175, 0, 8), (-170, 0, 8), mid=0.3),
          swing("thighL", (-40, 0, 0), (10, 0, 0), (-5, 0, 0)), swing("thighR", (-30, 0, 0), (15, 0, 0), (-3, 0, 0)),
          swing("shinL", (60, 0, 0), (5, 0, 0), (10, 0, 0))])
    lift = lambda h, k: [poskeys("hips", (0, (0, 0, 0)), (0.5, (0, h * 0.5, 0.1)), (1, (0, h, 0.3))),
                         swing("upperArmL", (-170, 0, -8), (-90, 0, -20), (-20, 0, -15), mid=0.5),
                         swing("upperArmR", (-170, 0, 8), (-90, 0, 20), (-20, 0, 15), mid=0.5),
                         swing("thighL", (-10, 0, 0), (-80 - k, 0, 0), (-30, 0, 0), mid=0.6),
                         swing("shinL", (10, 0, 0), (110, 0, 0), (30, 0, 0), mid=0.6),
                         swing("spine", (0, 0, 0), (35, 0, 0), (10, 0, 0), mid=0.6)]
    for i, name in enumerate(("climb_1", "climb_2", "climb_3")):
        clip(name, 0.8 + 0.1 * i, "Once", hang + [swing("thighL", (-20 - 10 * i, 0, 0), (-40, 0, 0)),
                                                   swing("thighR", (0, 0, 0), (-20 - 15 * i, 0, 0)),
                                                   swing("spine", (0, 0, 5 * (i - 1)), (5, 0, 0))], (0, 1.0, 0.3))
    for i, name in enumerate(("climb_ledge", "climb_ledge2", "climb_ledge3")):
        clip(name, 1.0 + 0.1 * i, "ClampForever",
             [poskeys("hips", (0, (0, 0, 0)), (0.4, (0, 0.55 + 0.05 * i, 0.2)), (1, (0, 0, 0.5))),
              swing("upperArmL", (-40, 0, -10), (-10, 0, -25 - 10 * i), (0, 0, -6)),
              swing("upperArmR", (-40, 0, 10), (-10, 0, 25 + 10 * i), (0, 0, 6)),
              swing("thighL", (0, 0, 0), (-90, 0, 20 * i), (0, 0, 0)), swing("thighR", (0, 0, 0), (-80, 0, -10 * i), (0, 0, 0)),
              swing("shinL", (0, 0, 0), (120, 0, 0), (0, 0, 0)), swing("shinR", (0, 0, 0), (110, 0, 0), (0, 0, 0))],
             (0, 0, 1.8))
    clip("climb_lift", 1.4, "ClampForever", lift(1.5, 10), (0, 1.2, 1.0))
    for i, name in enumerate(("climb_overhang", "climb_overhang2", "climb_overhang3")):
        clip(name, 2.2, "ClampForever",
             hang + [wave("thighL", (-20 - 5 * i, 0, 0), (-50 - 10 * i, 0, 0), cycles=1 + i),
                     wave("thighR", (-20 - 5 * i, 0, 0), (-50 - 10 * i, 0, 0), cycles=1 + i, phase=0.25 * i),
                     rot("shinL", 40), rot("shinR", 40), wave("hips", (8, 0, 0), cycles=1)])
    for i, name in enumerate(("climb_prepare", "climb_prepare2", "climb_prepare3")):
        clip(name, 0.9 + 0.05 * i, "Once",
             [poskeys("hips", (0, (0, 0, 0)), (0.6, (0, -0.25 - 0.05 * i, 0)), (1, (0, -0.1, 0))),
              swing("upperArmL", (-170, 0, -8), (-140 + 10 * i, 0, -15), (-170, 0, -8), mid=0.6),
              swing("upperArmR", (-170, 0, 8), (-140 + 10 * i, 0, 15), (-170, 0, 8), mid=0.6),
              swing("forearmL", (-10, 0, 0), (-70, 0, 0), (-10, 0, 0), mid=0.6), swing("forearmR", (-10, 0, 0), (-70, 0, 0), (-10, 0, 0), mid=0.6)]
             + legs_wall)
    for i, name in enumerate(("climb_preShort", "climb_preShort2", "climb_preShort3")):
        side = "R" if i % 2 == 0 else "L"
        clip(name, 0.75, "Once",
             hang + legs_wall + [swing("upperArm" + side, (-170, 0, 0), (-178, 0, 5 if side == "R" else -5), (-175, 0, 0)),
                                 swing("spine", (0, 0, 0), (-5, 0, 5 * (1 - i)), (0, 0, 0))])
    clip("climb_preOh", 0.8, "Once",
         hang + [swing("thighL", (-50, 0, 0), (-80, 0, 0), (-60, 0, 0)), swing("thighR", (-50, 0, 0), (-80, 0, 0), (-60, 0, 0)),
                 rot("shinL", 60), rot("shinR", 60), swing("hips", (0, 0, 0), (15, 0, 0))])
    for i, name in enumerate(("climb_short", "climb_short2", "climb_short3")):
        clip(name, 0.8 + 0.05 * i, "ClampForever",
             hang + [poskeys("hips", (0, (0, 0, 0)), (1, (0, 0.6, 0))),
                     swing("thighL", (-55, 0, 0), (-80 + 10 * i, 0, 0), (-55, 0, 0)),
                     swing("shinL", (85, 0, 0), (110, 0, 0), (85, 0, 0))] + legs_wall[1:2] + legs_wall[3:],
             (0, 0.75, 0))


def swimming():
    body = [bob("hips", (0, 0.03, 0), (0, -0.3, 0), cycles=2)]
    flutter = [wave("thighL", (-15, 0, 0), (10, 0, 0), cycles=3), wave("thighR", (-15, 0, 0), (10, 0, 0), cycles=3, phase=0.5),
               rot("shinL", 15), rot("shinR", 15)]
    crawl = [keys("upperArmL", (0, (0, 0, -10)), (0.25, (-90, 0, -10)), (0.5, (-180, 0, -10)), (0.75, (-270, 0, -10)), (1, (-360, 0, -10))),
             keys("upperArmR", (0, (-180, 0, 10)), (0.25, (-270, 0, 10)), (0.5, (-360, 0, 10)), (0.75, (-450, 0, 10)), (1, (-540, 0, 10))),
             wave("forearmL", (-20, 0, 0), (-25, 0, 0)), wave("forearmR", (-20, 0, 0), (-25, 0, 0), phase=0.5)]
    clip("swim", 1.6, "Loop", body + [rot("hips", 70, 0, 0)] + flutter +
         [wave("upperArmL", (0, 35, 30), (-150, 0, -30), cycles=1), wave("upperArmR", (0, -35, -30), (-150, 0, 30), cycles=1),
          wave("forearmL", (-30, 0, 0), (-40, 0, 0)), wave("forearmR", (-30, 0, 0), (-40, 0, 0)), rot("head", -50, 0, 0)],
         (0, 0, 0.9))
    clip("swim_forwards", 1.4, "Loop", body + [wave("hips", (0, 0, 8), (75, 0, 0), cycles=1)] + flutter + crawl + [rot("head", -55, 0, 0)],
         (0, 0, 1.6))
    clip("swim_backwards", 1.6, "Loop", body + [rot("hips", -70, 0, 0)] + flutter +
         [keys("upperArmL", (0, (0, 0, -10)), (0.25, (90, 0, -10)), (0.5, (180, 0, -10)), (0.75, (270, 0, -10)), (1, (360, 0, -10))),
          keys("upperArmR", (0, (180, 0, 10)), (0.25, (270, 0, 10)), (0.5, (360, 0, 10)), (0.75, (450, 0, 10)), (1, (540, 0, 10))),
          rot("head", 40, 0, 0)], (0, 0, -1.0))
    for name, side in (("swim_left", -1), ("swim_right", 1)):
        clip(name, 1.4, "Loop", body + [rot("hips", 40, 0, -35 * side)] + flutter +
             [wave("upperArmL", (0, 0, 40), (-90, 0, -60), cycles=1), wave("upperArmR", (0, 0, -40), (-90, 0, 60), cycles=1, phase=0.5),
              rot("head", -40, 0, 20 * side)], (1.1 * side, 0, 0))


# ---------------------------------------------------------------- the controller-driven hero
#
# The hero run by an animation controller (content/anim/controllers/baseC.json, climb.json,
# swim.json, fly.json) plays its controller at 1.2 times speed and moves its body by the clip's
# root displacement times 1.5. On screen a clip's root speed is therefore multiplied by
# 1.2 * 1.5 = 1.8, so each clip below is given the speed that shows a believable hero:
#
#   walk        0.9 m/s  -> 1.6 m/s  (an easy stroll; pushing a crate walks at 0.7 of it)
#   run         3.3 m/s  -> 5.9 m/s  (a steady run)
#   sprint      4.3 m/s  -> 7.7 m/s
#   sneak       0.65 m/s -> 1.2 m/s  (crouched)
#   strafe      0.9 m/s  -> 1.6 m/s  sideways, walk back 0.7 m/s -> 1.3 m/s
#   balance     0.5 m/s  -> 0.9 m/s  (the stick is halved on a beam: careful steps)
#   evades      2.0..2.3 m/s -> 3.6..4.1 m/s for 0.6 s or so: a dodge of about 2.5 m
#   jumps       0.3 / 3.3 / 4.3 m/s forward standing / running / sprinting, so the hero keeps
#               the speed it took off with (the jump's height comes from the body's take-off
#               speed, not from the clip, so these clips carry no upward root motion)
#
# Cycle lengths follow the cadence of those speeds as seen at 1.2 times speed: a walk of about
# 1.9 steps per second (1.25 s per two steps in clip time), a run of 3 (0.8 s), a sprint of 3.4
# (0.7 s). Clips the modular hero also plays (idle, fall, land, dances, lever, combos, climbing and
# swimming) are shared as they are.

HERO_WALK = 0.9
HERO_RUN = 3.3
HERO_SPRINT = 4.3
HERO_SNEAK = 0.65
HERO_STRAFE = 0.9
HERO_BALANCE = 0.5


def side_steps(direction, crouch=0.0):
    """Stepping sideways: the legs open and close along x while the body sways."""
    d = direction
    return [wave("thighL", (0, 0, -14 * d), (-crouch * 60, 0, -4), cycles=1),
            wave("thighR", (0, 0, -14 * d), (-crouch * 60, 0, 4), cycles=1, phase=0.5),
            wave("shinL", (12, 0, 0), (14 + crouch * 100, 0, 0), cycles=2),
            wave("shinR", (12, 0, 0), (14 + crouch * 100, 0, 0), cycles=2, phase=0.5),
            wave("hips", (0, 0, 4 * d), (0, 10 * d, 0), cycles=1),
            bob("hips", (0, 0.025, 0), (0, -crouch * 0.45, 0), cycles=2),
            rot("spine", 4, -8 * d, 0),
            wave("upperArmL", (-10, 0, 0), (0, 0, -10), cycles=1, phase=0.5),
            wave("upperArmR", (-10, 0, 0), (0, 0, 10), cycles=1),
            rot("forearmL", -30), rot("forearmR", -30)]


def dodge(direction):
    """A side dodge: the body leans the way it goes, the legs push off behind, the arms fly out."""
    d = direction
    return [swing("thighL", (0, 0, 0), (-20, 0, -35 * d), (0, 0, 0)),
            swing("thighR", (0, 0, 0), (-20, 0, -35 * d), (0, 0, 0)),
            swing("shinL", (0, 0, 0), (60, 0, 0), (0, 0, 0)), swing("shinR", (0, 0, 0), (40, 0, 0), (0, 0, 0)),
            poskeys("hips", (0, (0, 0, 0)), (0.4, (0, -0.3, 0)), (1, (0, 0, 0))),
            swing("spine", (0, 0, 0), (20, 0, -30 * d), (0, 0, 0)),  # leaning into the dodge
            swing("upperArmL", (0, 0, -6), (-60, 0, -70), (0, 0, -6)),
            swing("upperArmR", (0, 0, 6), (-60, 0, 70), (0, 0, 6))]


def take_off(stride, arms_up):
    """A jump from the ground: crouch, spring, legs tucked in the air."""
    return [poskeys("hips", (0, (0, 0, 0)), (0.12, (0, -0.2, 0)), (0.3, (0, 0.04, 0)), (1, (0, -0.05, 0))),
            keys("thighL", (0, (-stride * 0.3, 0, 0)), (0.12, (-45, 0, 0)), (0.35, (-stride, 0, 0)), (1, (-50, 0, 0))),
            keys("thighR", (0, (stride * 0.3, 0, 0)), (0.12, (-35, 0, 0)), (0.35, (stride * 0.6, 0, 0)), (1, (-25, 0, 0))),
            keys("shinL", (0, (10, 0, 0)), (0.12, (75, 0, 0)), (0.35, (30, 0, 0)), (1, (70, 0, 0))),
            keys("shinR", (0, (10, 0, 0)), (0.12, (70, 0, 0)), (0.35, (60, 0, 0)), (1, (50, 0, 0))),
            keys("spine", (0, (stride * 0.2, 0, 0)), (0.12, (25, 0, 0)), (0.35, (stride * 0.25, 0, 0)), (1, (8, 0, 0))),
            keys("upperArmL", (0, (10, 0, -6)), (0.3, (-arms_up, 0, -20)), (1, (-arms_up * 0.6, 0, -45))),
            keys("upperArmR", (0, (10, 0, 6)), (0.3, (-arms_up * 0.8, 0, 20)), (1, (-arms_up * 0.5, 0, 45)))]


def controlled_hero():
    # Ground locomotion.
    clip("hero_walk", 1.25, "Loop", gait(24, 18, 18, lean=2, bounce=0.025), (0, 0, HERO_WALK))
    clip("hero_run", 0.8, "Loop", gait(44, 60, 38, lean=12, bounce=0.06), (0, 0, HERO_RUN))
    clip("hero_sprint", 0.7, "Loop", gait(56, 75, 52, lean=20, bounce=0.08), (0, 0, HERO_SPRINT))
    clip("hero_sneak", 1.4, "Loop", gait(18, 12, 8, lean=6, crouch=0.55), (0, 0, HERO_SNEAK))
    for name, d in (("hero_strafe_L", -1), ("hero_strafe_R", 1)):
        clip(name, 1.0, "Loop", side_steps(d), (HERO_STRAFE * d, 0, 0))
    clip("hero_balance_walk", 1.5, "Loop",
         ["armsOut"] + gait(12, 10, 0, bounce=0.015, arms=False) + [wave("spine", (0, 0, 6), cycles=1)],
         (0, 0, HERO_BALANCE))
    # Weapon stances moving at the hero's speeds.
    for kind in ("sword", "bow", "pistol", "rifle"):
        arms = stance(kind)
        clip("hero_" + kind + "_walk", 1.25, "Loop", arms + gait(22, 16, 0, lean=4, arms=False), (0, 0, HERO_WALK))
        clip("hero_" + kind + "_run", 0.8, "Loop", arms + gait(40, 55, 0, lean=12, bounce=0.06, arms=False),
             (0, 0, HERO_RUN))
    # Aiming and shooting: the bow and pistol motions tell the hero when the weapon is ready
    # (event argument 0: drawn or aimed, the hero holds the pose) and when the shot is over (1).
    clip("hero_bow_draw", 0.8, "ClampForever",
         ["bowArms", swing("upperArmL", (-35, 20, -10), (-85, 60, 0), (-90, 70, 0)),
          swing("upperArmR", (5, 0, 8), (-90, 55, 0), (-90, 85, 10)), swing("forearmR", (-20, 0, 0), (-110, 0, 0), (-145, 0, 0)),
          swing("spine2", (0, 0, 0), (0, -40, 0), (0, -60, 0))],
         events=[(0.95, "BowAttackEvent", 0)])
    clip("hero_bow_release", 0.7, "ClampForever",
         ["bowArms", keys("upperArmL", (0, (-90, 70, 0)), (0.6, (-90, 70, 0)), (1, (-35, 20, -10))),
          keys("upperArmR", (0, (-90, 85, 10)), (0.15, (-70, 120, 40)), (1, (5, 0, 8))),
          keys("forearmR", (0, (-145, 0, 0)), (0.15, (-40, 0, 0)), (1, (-20, 0, 0))),
          keys("spine2", (0, (0, -60, 0)), (0.6, (0, -55, 0)), (1, (0, 0, 0)))],
         events=[(0.95, "BowAttackEvent", 1)])
    clip("hero_pistol_aim", 0.4, "ClampForever",
         ["pistolArms", swing("upperArmR", (-40, -10, 5), (-85, -5, 5), (-90, 0, 5)), swing("forearmR", (-30, 0, 0), (-5, 0, 0), (0, 0, 0)),
          swing("upperArmL", (5, 0, -8), (-60, 30, -10), (-70, 40, -5)), swing("forearmL", (-20, 0, 0), (-30, 0, 0), (-25, 0, 0))],
         events=[(0.95, "PistolAttackEvent", 0)])
    clip("hero_pistol_shoot", 0.45, "ClampForever",
         ["pistolArms", keys("upperArmR", (0, (-90, 0, 5)), (0.15, (-110, 0, 5)), (0.6, (-90, 0, 5)), (1, (-75, -10, 5))),
          keys("upperArmL", (0, (-70, 40, -5)), (0.2, (-75, 40, -5)), (1, (5, 0, -8))),
          keys("spine2", (0, (0, 0, 0)), (0.15, (-8, 0, 0)), (1, (0, 0, 0)))],
         events=[(0.95, "PistolAttackEvent", 1)])
    # Jumps: standing, running and sprinting take-offs, the vaults over low walls.
    clip("hero_jump", 1.0, "ClampForever", take_off(10, 150), (0, 0, 0.3))
    clip("hero_jump_run", 1.0, "ClampForever", take_off(60, 110), (0, 0, HERO_RUN))
    clip("hero_jump_sprint", 1.0, "ClampForever", take_off(80, 70), (0, 0, HERO_SPRINT))
    for i, name in enumerate(("hero_vault", "hero_vault2", "hero_vault3")):
        side = 1 if i != 1 else -1
        clip(name, 0.9, "ClampForever",
             [poskeys("hips", (0, (0, 0, 0)), (0.35, (0, 0.25 + 0.05 * i, 0)), (1, (0, 0, 0))),
              swing("thighL", (-20, 0, 0), (-70 - 10 * i, 0, 30 * side), (-10, 0, 0)),
              swing("thighR", (10, 0, 0), (-60, 0, 30 * side), (5, 0, 0)),
              swing("shinL", (20, 0, 0), (90, 0, 0), (15, 0, 0)), swing("shinR", (10, 0, 0), (80, 0, 0), (10, 0, 0)),
              swing("spine", (10, 0, 0), (25, 0, -15 * side), (5, 0, 0)),
              swing("upperArmL" if side > 0 else "upperArmR", (-20, 0, 0), (-70, 0, 0), (0, 0, 0)),
              swing("upperArmR" if side > 0 else "upperArmL", (-20, 0, 0), (-100, 0, 30 * side), (0, 0, 0))],
             (0, 0, 2.4 - 0.2 * i))
    clip("hero_land_roll", 0.9, "ClampForever",
         tuck() + [keys("hips", (0, (0, 0, 0)), (0.25, (90, 0, 0)), (0.5, (180, 0, 0)), (0.75, (270, 0, 0)), (1, (360, 0, 0))),
                   poskeys("hips", (0, (0, -0.2, 0)), (0.2, (0, -0.55, 0)), (0.8, (0, -0.5, 0)), (1, (0, 0, 0)))],
         (0, 0, 3.0))
    # Evades: a forward and a backward roll, two side dodges.
    clip("hero_evade_F", 0.8, "ClampForever",
         tuck() + [keys("hips", (0, (0, 0, 0)), (0.3, (120, 0, 0)), (0.6, (240, 0, 0)), (1, (360, 0, 0))),
                   poskeys("hips", (0, (0, 0, 0)), (0.25, (0, -0.5, 0)), (0.8, (0, -0.45, 0)), (1, (0, 0, 0)))],
         (0, 0, 2.3))
    clip("hero_evade_B", 0.8, "ClampForever",
         tuck() + [keys("hips", (0, (0, 0, 0)), (0.3, (-120, 0, 0)), (0.6, (-240, 0, 0)), (1, (-360, 0, 0))),
                   poskeys("hips", (0, (0, 0, 0)), (0.25, (0, -0.5, 0)), (0.8, (0, -0.45, 0)), (1, (0, 0, 0)))],
         (0, 0, -2.0))
    for name, d in (("hero_evade_L", -1), ("hero_evade_R", 1)):
        clip(name, 0.7, "ClampForever", dodge(d), (2.2 * d, 0, 0))
    # Hit and lying down before getting up.
    clip("hero_hit", 0.5, "ClampForever",
         [swing("spine", (0, 0, 0), (-18, 10, 0), (0, 0, 0), mid=0.25),
          swing("head", (0, 0, 0), (-20, -10, 0), (0, 0, 0), mid=0.25),
          swing("upperArmL", (0, 0, -6), (-40, 0, -35), (0, 0, -6), mid=0.25),
          swing("upperArmR", (0, 0, 6), (-40, 0, 35), (0, 0, 6), mid=0.25),
          poskeys("hips", (0, (0, 0, 0)), (0.25, (0, -0.05, -0.08)), (1, (0, 0, 0)))], (0, 0, -0.4))
    clip("hero_lie_front", 2.0, "Loop",
         [rot("hips", 85, 0, 0), bob("hips", (0, 0.01, 0), (0, -0.8, 0), cycles=1), rot("upperArmL", -170, 0, -20),
          rot("upperArmR", -170, 0, 20), rot("head", -30, 0, 0)])
    clip("hero_lie_back", 2.0, "Loop",
         [rot("hips", -85, 0, 0), bob("hips", (0, 0.01, 0), (0, -0.8, 0), cycles=1), rot("upperArmL", 20, 0, -20),
          rot("upperArmR", 20, 0, 20), rot("thighL", -15), rot("shinL", 30)])
    # Pushing a crate: the upper body holds both arms forward, low or at chest height.
    clip("hero_push_arms", 1.0, "Loop",
         [rot("upperArmL", -80, 10, -10), rot("upperArmR", -80, -10, 10), wave("forearmL", (-5, 0, 0), (-25, 0, 0)),
          wave("forearmR", (-5, 0, 0), (-25, 0, 0), phase=0.5), rot("spine2", 12, 0, 0)])
    clip("hero_push_arms_low", 1.0, "Loop",
         [rot("upperArmL", -45, 10, -10), rot("upperArmR", -45, -10, 10), wave("forearmL", (-5, 0, 0), (-45, 0, 0)),
          wave("forearmR", (-5, 0, 0), (-45, 0, 0), phase=0.5), rot("spine2", 25, 0, 0)])
    # Wall running: along a wall on either side, or up a wall in front.
    for name, d in (("hero_wallrun_L", -1), ("hero_wallrun_R", 1)):
        clip(name, 0.6, "Loop",
             gait(40, 60, 30, lean=10, bounce=0.03) + [rot("hips", 0, 0, 25 * d), rot("spine", 8, 0, -10 * d)],
             (0, 0, HERO_RUN))
    clip("hero_wallrun_up", 0.6, "Loop",
         gait(50, 70, 0, lean=-10, arms=False) + [rot("upperArmL", -150, 0, -15), rot("upperArmR", -150, 0, 15)],
         (0, 1.5, 0))
    # Pulling up over a ledge from the hang: both hands press down on the lip, a knee comes up
    # onto it, the body rolls over it and stands. The hero moves itself while these play (up in
    # the first 40 %, forward until 60 %), so they run 1.55-1.65 s: at 1.2 times speed long enough
    # to rise the 2.1 m from the hang and step half a metre past the lip.
    for i, name in enumerate(("hero_climb_top", "hero_climb_top2", "hero_climb_top3")):
        side = "L" if i != 1 else "R"
        other = "R" if side == "L" else "L"
        clip(name, 1.55 + 0.05 * i, "ClampForever",
             [keys("upperArmL", (0, (-170, 0, -8)), (0.3, (-120, 0, -15)), (0.5, (-40, 0, -20)), (0.75, (-20, 0, -12)), (1, (0, 0, -6))),
              keys("upperArmR", (0, (-170, 0, 8)), (0.3, (-120, 0, 15)), (0.5, (-40, 0, 20)), (0.75, (-20, 0, 12)), (1, (0, 0, 6))),
              keys("forearmL", (0, (-15, 0, 0)), (0.3, (-60, 0, 0)), (0.5, (-10, 0, 0)), (1, (-10, 0, 0))),
              keys("forearmR", (0, (-15, 0, 0)), (0.3, (-60, 0, 0)), (0.5, (-10, 0, 0)), (1, (-10, 0, 0))),
              keys("spine", (0, (0, 0, 0)), (0.35, (30 + 5 * i, 0, 0)), (0.6, (40, 0, 0)), (0.85, (15, 0, 0)), (1, (0, 0, 0))),
              keys("thigh" + side, (0, (-10, 0, 0)), (0.35, (-40, 0, 0)), (0.55, (-105, 0, 0)), (0.8, (-60, 0, 0)), (1, (0, 0, 0))),
              keys("shin" + side, (0, (10, 0, 0)), (0.35, (40, 0, 0)), (0.55, (125, 0, 0)), (0.8, (70, 0, 0)), (1, (0, 0, 0))),
              keys("thigh" + other, (0, (-5, 0, 0)), (0.5, (10, 0, 0)), (0.75, (-50, 0, 0)), (1, (0, 0, 0))),
              keys("shin" + other, (0, (8, 0, 0)), (0.5, (20, 0, 0)), (0.75, (90, 0, 0)), (1, (0, 0, 0))),
              keys("head", (0, (-20, 0, 0)), (0.4, (10, 0, 0)), (1, (0, 0, 0)))])
    # Flying: hovering, and flying with the body stretched out in the flight direction.
    clip("hero_fly_hover", 2.0, "Loop",
         [wave("thighL", (-8, 0, 0), (-10, 0, 0), cycles=1), wave("thighR", (-8, 0, 0), (-5, 0, 0), cycles=1, phase=0.5),
          rot("shinL", 25), rot("shinR", 20), wave("upperArmL", (0, 0, 8), (0, 0, -45), cycles=1),
          wave("upperArmR", (0, 0, -8), (0, 0, 45), cycles=1), bob("hips", (0, 0.05, 0), cycles=1)])
    clip("hero_fly_forward", 1.5, "Loop",
         [rot("hips", 70, 0, 0), rot("head", -55, 0, 0), rot("upperArmL", -175, 0, -5), rot("upperArmR", 10, 0, 10),
          wave("thighL", (-4, 0, 0), (5, 0, 0), cycles=1), wave("thighR", (-4, 0, 0), (8, 0, 0), cycles=1, phase=0.5),
          rot("shinR", 15)])
    clip("hero_fly_back", 1.5, "Loop",
         [rot("hips", -25, 0, 0), rot("upperArmL", 20, 0, -50), rot("upperArmR", 20, 0, 50), rot("thighL", -30),
          rot("thighR", -20), rot("shinL", 40), rot("shinR", 35), wave("spine", (3, 0, 0), cycles=1)])
    for name, d in (("hero_fly_L", -1), ("hero_fly_R", 1)):
        clip(name, 1.5, "Loop",
             [rot("hips", 20, 0, 35 * d), rot("upperArmL", 0, 0, -80), rot("upperArmR", 0, 0, 80),
              wave("thighL", (-5, 0, 0), (-10, 0, 0), cycles=1), wave("thighR", (-5, 0, 0), (-10, 0, 0), cycles=1, phase=0.5)])
    # Swimming: treading water at the surface, and diving.
    clip("hero_tread", 2.0, "Loop",
         [bob("hips", (0, 0.04, 0), (0, -0.3, 0), cycles=1), wave("upperArmL", (0, 30, 0), (-40, 0, -60), cycles=1),
          wave("upperArmR", (0, -30, 0), (-40, 0, 60), cycles=1), wave("thighL", (-20, 0, 0), (-25, 0, 0), cycles=2),
          wave("thighR", (-20, 0, 0), (-25, 0, 0), cycles=2, phase=0.5), rot("shinL", 40), rot("shinR", 40)])
    clip("hero_dive", 1.6, "Loop",
         [rot("hips", 85, 0, 0), rot("head", -60, 0, 0),
          wave("upperArmL", (40, 0, 0), (-120, 0, -30), cycles=1), wave("upperArmR", (40, 0, 0), (-120, 0, 30), cycles=1),
          wave("thighL", (-20, 0, 0), (5, 0, 0), cycles=2), wave("thighR", (-20, 0, 0), (5, 0, 0), cycles=2, phase=0.5)],
         (0, 0, 1.4))
    clip("hero_dive_idle", 2.5, "Loop",
         [rot("hips", 40, 0, 0), wave("upperArmL", (0, 0, 20), (-90, 0, -50), cycles=1),
          wave("upperArmR", (0, 0, -20), (-90, 0, 50), cycles=1), wave("thighL", (-10, 0, 0), (-10, 0, 0), cycles=1),
          wave("thighR", (-10, 0, 0), (-10, 0, 0), cycles=1, phase=0.5), rot("shinL", 20), rot("shinR", 20)])
    clip("hero_wade", 1.4, "Loop", gait(18, 20, 10, lean=10, bounce=0.01) + [rot("upperArmL", -30, 0, -40),
                                                                           rot("upperArmR", -30, 0, 40)],
         (0, 0, 0.7))


def build():
    CLIPS.clear()
    locomotion()
    airborne()
    rolls()
    weapons()
    actions()
    climbing()
    swimming()
    controlled_hero()
    CLIPS.sort(key=lambda c: c["name"])
    sets = {name: merge(chs) for name, chs in POSE_SETS.items()}
    lines = ['{', '  "poseSets": {']
    set_items = list(sets.items())
    for i, (name, chs) in enumerate(set_items):
        sep = "," if i + 1 < len(set_items) else ""
        lines.append("    " + json.dumps(name) + ": " + json.dumps(chs, separators=(",", ":")) + sep)
    lines.append('  },')
    lines.append('  "clips": [')
    for i, c in enumerate(CLIPS):
        sep = "," if i + 1 < len(CLIPS) else ""
        lines.append("    " + json.dumps(c, separators=(",", ":")) + sep)
    lines.append('  ]')
    lines.append('}')
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    out = pathlib.Path(args[0]) if args else DEFAULT_OUT
    text = build()
    names = [c["name"] for c in CLIPS]
    if len(names) != len(set(names)):
        dupes = sorted({n for n in names if names.count(n) > 1})
        print("duplicate clip names: " + ", ".join(dupes), file=sys.stderr)
        return 2
    if check:
        current = out.read_text(encoding="utf-8") if out.exists() else ""
        if current != text:
            print(f"{out} is out of date: run tools/gen_clip_catalogue.py", file=sys.stderr)
            return 1
        return 0
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(text, encoding="utf-8")
    print(f"wrote {len(CLIPS)} clips to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
