#!/usr/bin/env python3
"""Writes the animation controllers of the controller-driven hero (HeroCtrl):

  content/anim/controllers/baseC.json  on foot: locomotion, jumps, falls, landings, vaults,
                                       evades, dances, actions, punches, kicks, weapon stances
                                       and combos, wall runs, getting up; the feet layer and the
                                       upper-body layer that holds the arms out for pushing
  content/anim/controllers/climb.json  hanging, shimmying, corners, wall faces, pulling up
  content/anim/controllers/swim.json   at the surface, diving, wading
  content/anim/controllers/fly.json    flying and touching the ground in flight

The hero steers these through the parameter, state and tag names below; they are its side of
the contract, so a name is changed here and in the hero's code together. Every controller has
the same three layers: 0 the body, 1 the feet (its IK pass plants the feet; the hero drives its
weight), 2 the upper body (its IK pass turns the head; its weight is the push blend).

The clips are in content/anim/clips.json (tools/gen_clip_catalogue.py, where the clip speeds
are reasoned out: the hero plays these controllers at 1.2 times speed and moves by 1.5 times the
root displacement).

Usage:  gen_hero_controllers.py [--check] [content-dir]
"""

import json
import sys

import content_files

# ---------------------------------------------------------------- building blocks


def param(name, kind, default=None):
    p = {"name": name, "type": kind}
    if default is not None:
        p["default"] = default
    return p


def on(name):
    """A bool is true, or a trigger is set."""
    return {"parameter": name}


def off(name):
    return {"parameter": name, "is": False}


def eq(name, value):
    return {"parameter": name, "equals": value}


def gt(name, value):
    return {"parameter": name, "greater": value}


def lt(name, value):
    return {"parameter": name, "less": value}


def state(name, clip=None, tag=None, tree=None, speed=None, behaviours=None):
    s = {"name": name}
    if tag:
        s["tag"] = tag
    if speed is not None:
        s["speed"] = speed
    if clip:
        s["clip"] = clip
    if tree:
        s["blendTree"] = tree
    if behaviours:
        s["behaviours"] = list(behaviours)
    return s


# The vault states' behaviour: no weapon draw while one plays, and the vault request
# ("ClimbLegde") cleared when it ends.
VAULT_BEHAVIOUR = ["ClimbLedgeCheckAnimationStatus"]


def tree1(parameter, *children):
    """1D blend tree: (clip, threshold) or (clip, threshold, speed) children."""
    out = []
    for c in children:
        child = {"clip": c[0], "threshold": c[1]}
        if len(c) > 2:
            child["speed"] = c[2]
        out.append(child)
    return {"type": "1D", "parameter": parameter, "children": out}


def tree2(px, py, *children):
    """2D freeform blend tree: (clip, x, y) or (clip, x, y, speed) children."""
    out = []
    for c in children:
        child = {"clip": c[0], "position": [c[1], c[2]]}
        if len(c) > 3:
            child["speed"] = c[3]
        out.append(child)
    return {"type": "2D", "parameters": [px, py], "children": out}


def tr(frm, to, *conditions, exit=None, duration=0.15, self_ok=False):
    t = {"to": to}
    if frm is not None:
        t = {"from": frm, "to": to}
    if conditions:
        t["conditions"] = list(conditions)
    if exit is not None:
        t["exitTime"] = exit
    t["duration"] = duration
    if self_ok:
        t["canTransitionToSelf"] = True
    return t


def machine(default, states, transitions=(), any_state=(), sub=()):
    m = {"defaultState": default, "states": list(states)}
    if sub:
        m["stateMachines"] = list(sub)
    if transitions:
        m["transitions"] = list(transitions)
    if any_state:
        m["anyStateTransitions"] = list(any_state)
    return m


def submachine(name, default, states, transitions=()):
    m = {"name": name}
    m.update(machine(default, states, transitions))
    return m


def layer(name, m, weight=1, ik=False, mask=None):
    out = {"name": name, "weight": weight}
    if ik:
        out["ikPass"] = True
    if mask:
        out["mask"] = mask
    out["stateMachine"] = m
    return out


def feet_layer():
    """Layer 1: no motion of its own; its IK pass plants the feet on uneven ground."""
    return layer("FeetIK", machine("Empty", [state("Empty")]), weight=1, ik=True)


def upper_layer(states=(), transitions=()):
    """Layer 2: the upper body (spine2 and everything above); its IK pass turns the head."""
    return layer("UpperBody", machine("Empty", [state("Empty")] + list(states), transitions),
                 weight=0, ik=True, mask=["spine2"])


# Every controller carries the stick and the grounded test.
COMMON = [param("AxisX", "float", 0), param("AxisY", "float", 0), param("Grounded", "bool", True)]

# ---------------------------------------------------------------- baseC: on foot

# Weapon stances: the bool that holds the weapon out, its move tree, its walking tree (a
# sub-machine with the state "TreeW" where the hero looks for one), and its draw and holster.
STANCES = [
    # bool, move tree, walk machine, draw clip, holster clip, walk clip, run clip, idle clip
    ("Sword", "SwordTree", "WalkTreeSword", "sword_draw", "sword_holster",
     "hero_sword_walk", "hero_sword_run", "sword_idle"),
    ("Bow", "BowTree", "WalkTreeBow", "bow_holster", "bow_holster",
     "hero_bow_walk", "hero_bow_run", "bow_idle"),
    ("Pistol", "PistolTree", None, "pistol_draw", "pistol_holster",
     "hero_pistol_walk", "hero_pistol_run", "pistol_idle1"),
    ("Rifle", "RifleTree", None, "rifle_draw", "rifle_holster",
     "hero_rifle_walk", "hero_rifle_run", "rifle_idle2"),
]


def move_tree(idle, walk, run, back_speed=-0.8):
    """The stick blend: idle at rest, walking at half forward, running at full, stepping back
    and sideways."""
    return tree2("AxisX", "AxisY", (idle, 0, 0), (walk, 0, 0.5), (run, 0, 1),
                 (walk, 0, -0.5, back_speed), ("hero_strafe_L", -0.5, 0), ("hero_strafe_R", 0.5, 0))


def walk_tree(idle, walk):
    """Walking only (the walk toggle, pushing a crate): the stick's full range walks."""
    return tree2("AxisX", "AxisY", (idle, 0, 0), (walk, 0, 1), (walk, 0, -1, -0.8),
                 ("hero_strafe_L", -1, 0), ("hero_strafe_R", 1, 0))


def stance_returns(frm, exit=None, duration=0.2, extra=()):
    """Back to on-foot movement after a one-shot: to the tree of the weapon held, else MoveTree."""
    out = [tr(frm, s[1], on(s[0]), *extra, exit=exit, duration=duration) for s in STANCES]
    out.append(tr(frm, "MoveTree", *extra, exit=exit, duration=duration))
    return out


UNARMED_GROUND = ["MoveTree", "WalkTree.TreeW"]
SHARED_GROUND = ["SprintTree", "SneakTree", "BalanceTree"]
ARMED_GROUND = ["SwordTree", "WalkTreeSword.TreeW", "BowTree", "WalkTreeBow.TreeW", "PistolTree",
                "RifleTree"]
GROUND = UNARMED_GROUND + SHARED_GROUND + ARMED_GROUND
AIRBORNE = ["Jump", "SprintJump", "Fall"]


def attacks_for(g):
    """The attack a ground state starts on "Attack1" / "Attack2", by the weapon held."""
    sword = [tr(g, "SwordCombo_L", on("Attack1"), on("Sword"), duration=0.1),
             tr(g, "SwordCombo_R", on("Attack2"), on("Sword"), duration=0.1)]
    bow = [tr(g, "BowShoot", on("Attack1"), on("Bow"), off("NejsouSipy"), duration=0.15)]
    pistol = [tr(g, "PistolShoot", on("Attack1"), on("Pistol"), duration=0.1)]
    rifle = [tr(g, "RifleShoot", on("Attack1"), on("Rifle"), duration=0.1)]
    unarmed = [tr(g, "PunchCombo", on("Attack1"), off("Sword"), off("Bow"), off("Pistol"),
                  off("Rifle"), duration=0.1),
               tr(g, "KickCombo", on("Attack2"), duration=0.1)]
    if g in ("SwordTree", "WalkTreeSword.TreeW"):
        return sword
    if g in ("BowTree", "WalkTreeBow.TreeW"):
        return bow + unarmed[1:]
    if g == "PistolTree":
        return pistol + unarmed[1:]
    if g == "RifleTree":
        return rifle + unarmed[1:]
    if g in SHARED_GROUND:
        return sword + bow + pistol + rifle + unarmed
    return unarmed


def ground_transitions():
    """What every on-foot state leads to, first match first."""
    out = []
    for g in GROUND:
        # "Jump" first: besides a take-off it is how the hero asks for the jump motion when it
        # lets go of a wall in the air (after the climb controller handed back to this one).
        out.append(tr(g, "SprintJump" if g == "SprintTree" else "Jump", on("Jump"), duration=0.1))
        out.append(tr(g, "Fall", off("Grounded"), duration=0.25))
        # Vaults over a low wall met on the move, walking too: a hero pushing a crate (which
        # the wall probes see) never asks for one ("ClimbLegde" stays down while it pushes).
        for i, v in enumerate(("Vault", "Vault2", "Vault3")):
            out.append(tr(g, "LedgeJump." + v, on("ClimbLegde"), on("WallLow"), eq("RandomM", i),
                          duration=0.1))
        out.append(tr(g, "LedgeJump.Vault", on("ClimbLegde"), on("WallLow"), duration=0.1))
        for d in "FBLR":
            out.append(tr(g, "Evade_" + d, on("Evade_" + d), duration=0.05))
        out += attacks_for(g)
        out.append(tr(g, "Throw", on("Throw"), duration=0.1))
        out.append(tr(g, "Push", on("Push"), duration=0.15))
        out.append(tr(g, "Pull", on("Pull"), duration=0.15))
    for g in UNARMED_GROUND:
        for i in (1, 2, 3):
            out.append(tr(g, "Dance%d" % i, on("Dance"), eq("RandomM", i), duration=0.3))
    # Unarmed movement modes and drawing a weapon.
    for g in UNARMED_GROUND:
        for bool_, tree, _, draw, *_ in STANCES:
            out.append(tr(g, tree, on(bool_), on("NoHolster"), duration=0.2))
            out.append(tr(g, bool_ + "Draw", on(bool_), duration=0.15))
    out += [tr("MoveTree", "BalanceTree", on("Balancing"), duration=0.3),
            tr("MoveTree", "WalkTree", on("Walking"), duration=0.25),
            tr("MoveTree", "SprintTree", on("Sprinting"), duration=0.25),
            tr("MoveTree", "SneakTree", on("Sneaking"), duration=0.3),
            tr("WalkTree.TreeW", "MoveTree", off("Walking"), duration=0.25)]
    out += stance_returns("SprintTree", extra=[off("Sprinting")], duration=0.25)
    out += stance_returns("SneakTree", extra=[off("Sneaking")], duration=0.3)
    out += stance_returns("BalanceTree", extra=[off("Balancing")], duration=0.3)
    # Armed movement modes and holstering.
    for bool_, tree, walk, *_ in STANCES:
        out.append(tr(tree, bool_ + "Holster", off(bool_), duration=0.15))
        if walk:
            out.append(tr(tree, walk, on("Walking"), duration=0.25))
            out.append(tr(walk + ".TreeW", bool_ + "Holster", off(bool_), duration=0.15))
            out.append(tr(walk + ".TreeW", tree, off("Walking"), duration=0.25))
        out.append(tr(tree, "SprintTree", on("Sprinting"), duration=0.25))
        out.append(tr(tree, "SneakTree", on("Sneaking"), duration=0.3))
        out.append(tr(bool_ + "Draw", tree, exit=0.9, duration=0.15))
        out.append(tr(bool_ + "Holster", "MoveTree", exit=0.9, duration=0.2))
    return out


def airborne_transitions():
    out = []
    for a in AIRBORNE:
        for side, st in (("WallRunL", "RunL"), ("WallRunR", "RunR"), ("WallRunUp", "RunUp")):
            out.append(tr(a, "WallRun." + st, on(side), off("Grounded"), duration=0.1))
    for j in ("Jump", "SprintJump"):
        # A take-off still touches the grounded ray (it reaches 0.65 m below the feet), so the
        # landing waits for the flight's middle and for the landing permission.
        out.append(tr(j, "Land", on("Grounded"), on("CanLand"), exit=0.45, duration=0.1))
        out.append(tr(j, "Fall", off("Grounded"), exit=1, duration=0.2))
        out.append(tr(j, "Land", on("Grounded"), exit=1.2, duration=0.1))
    out += [tr("Fall", "Jump", on("Jump"), duration=0.1),
            tr("Fall", "LandRoll", on("Grounded"), on("CanLand"), gt("AxisY", 0.7), duration=0.1),
            tr("Fall", "Land", on("Grounded"), on("CanLand"), duration=0.1),
            tr("CliffJump", "Land", on("Grounded"), on("CanLand"), exit=0.3, duration=0.1)]
    # Ground again before the landing permission (the hero withholds it for the first 0.2 s in
    # the air): only a step down or a moment off the grounded ray, so no landing is played.
    out += stance_returns("Fall", extra=[on("Grounded"), off("CanLand")], duration=0.2)
    # Vaults end on the ground or fall on.
    out.append(tr("LedgeJump", "Fall", off("Grounded"), exit=1, duration=0.2))
    out += stance_returns("LedgeJump", exit=0.95, duration=0.15)
    # Landings: a hard stop, cut short when the stick pushes on, or a roll out of a run.
    out += stance_returns("Land", exit=0.35, duration=0.2, extra=[gt("AxisY", 0.3)])
    out += stance_returns("Land", exit=0.6, duration=0.25)
    out += stance_returns("LandRoll", exit=0.9, duration=0.2)
    # Wall runs: a jump off the wall, or the run ends in the air or on the ground.
    for st, side in (("RunL", "WallRunL"), ("RunR", "WallRunR"), ("RunUp", "WallRunUp")):
        out.append(tr("WallRun." + st, "Jump", on("Jump"), duration=0.1))
        out.append(tr("WallRun." + st, "Fall", off(side), off("Grounded"), duration=0.2))
        out += stance_returns("WallRun." + st, extra=[on("Grounded")], duration=0.2)
    return out


def oneshot_transitions():
    out = []
    for d in "FBLR":
        out += stance_returns("Evade_" + d, exit=0.9, duration=0.15)
    for a in ("Throw", "Push", "Pull", "Hit"):
        out += stance_returns(a, exit=0.95, duration=0.2)
    for i in (1, 2, 3):
        out.append(tr("Dance%d" % i, "MoveTree", gt("AxisY", 0.3), duration=0.3))
        out.append(tr("Dance%d" % i, "MoveTree", lt("AxisY", -0.3), duration=0.3))
        out.append(tr("Dance%d" % i, "MoveTree", exit=0.95, duration=0.3))
    # Getting up after the rag doll: the lying pose follows "RandomM" (0 face down, 1 on the
    # back) until "StandUp" starts the matching stand-up.
    out += [tr("stand_up_back_static", "StandUpFront", on("StandUp"), eq("RandomM", 0), duration=0.2),
            tr("stand_up_back_static", "StandUpBack", on("StandUp"), duration=0.2)]
    out += stance_returns("StandUpFront", exit=0.95, duration=0.25)
    out += stance_returns("StandUpBack", exit=0.95, duration=0.25)
    # Unarmed combos: holding the button past 70 % of a blow goes on to the next one (the hero
    # clears the request just after 70 % when the button is up, so the next blow waits until 80 %).
    out += [tr("PunchCombo.Punch1", "PunchCombo.Punch2", on("Attack1"), exit=0.8, duration=0.1),
            tr("PunchCombo.Punch2", "PunchCombo.Punch1", on("Attack1"), exit=0.8, duration=0.1),
            tr("KickCombo.Kick1", "KickCombo.Kick2", on("Attack2"), exit=0.8, duration=0.1)]
    for combo in ("PunchCombo", "KickCombo"):
        out += stance_returns(combo, exit=0.95, duration=0.2)
    # Sword combos: the left-hand chain on "Attack1", the right-hand one on "Attack2"; the hero
    # clears a request past 40 % of a slash when the button is up.
    out += [tr("SwordCombo_L.slash1", "SwordCombo_L.slash2", on("Attack1"), exit=0.6, duration=0.1),
            tr("SwordCombo_L.slash2", "SwordCombo_L.slash2_5", on("Attack1"), exit=0.6, duration=0.1),
            tr("SwordCombo_R.slash3", "SwordCombo_R.slash4", on("Attack2"), exit=0.6, duration=0.1),
            tr("SwordCombo_R.slash4", "SwordCombo_R.slash5", on("Attack2"), exit=0.6, duration=0.1)]
    for combo in ("SwordCombo_L", "SwordCombo_R"):
        out += stance_returns(combo, exit=0.95, duration=0.2)
    # Bow and pistol: aim while "Attack1" is held (the aim motion's event holds the pose), shoot
    # when it is let go.
    for kind, tree in (("Bow", "BowTree"), ("Pistol", "PistolTree")):
        out.append(tr(kind + "Shoot.Aim", kind + "Shoot.Release", off("Attack1"), duration=0.05))
        out += stance_returns(kind + "Shoot.Release", exit=0.95, duration=0.2)
    out += stance_returns("RifleShoot", exit=0.95, duration=0.2)
    return out


def base_controller():
    params = COMMON + [
        param("Jump", "bool", False), param("CanLand", "bool", True),
        param("ClimbLegde", "bool", False), param("WallLow", "bool", False),
        param("WallHigh", "bool", False), param("wallStop", "bool", False),
        param("WallRunL", "bool", False), param("WallRunR", "bool", False),
        param("WallRunUp", "bool", False),
        param("Walking", "bool", False), param("Sprinting", "bool", False),
        param("Sneaking", "bool", False), param("Balancing", "bool", False),
        param("Evade_F", "bool", False), param("Evade_B", "bool", False),
        param("Evade_L", "bool", False), param("Evade_R", "bool", False),
        param("Dance", "bool", False), param("RandomM", "int", 0),
        param("Push", "bool", False), param("Pull", "bool", False), param("Throw", "bool", False),
        param("Attack1", "bool", False), param("Attack2", "bool", False),
        param("Sword", "bool", False), param("Bow", "bool", False), param("Rifle", "bool", False),
        param("Pistol", "bool", False), param("NoHolster", "bool", False),
        param("NejsouSipy", "bool", False),
        param("StandUp", "bool", False), param("HandLow", "int", 0),
        param("CliffJump", "trigger"), param("GetHit", "trigger"),
    ]
    states = [
        state("MoveTree", tag="MoveTree", tree=move_tree("idle", "hero_walk", "hero_run")),
        state("SprintTree", tag="SprintTree",
              tree=tree2("AxisX", "AxisY", ("idle", 0, 0), ("hero_run", 0, 0.5), ("hero_sprint", 0, 1),
                         ("hero_walk", 0, -0.5, -0.8), ("hero_strafe_L", -0.5, 0), ("hero_strafe_R", 0.5, 0))),
        state("SneakTree", tag="SneakTree",
              tree=tree1("AxisY", ("hero_sneak", -1, -1), ("sneak_idle", 0), ("hero_sneak", 1))),
        state("BalanceTree", tag="BalanceTree",
              tree=tree1("AxisY", ("hero_balance_walk", -0.5, -1), ("balance_idle", 0), ("hero_balance_walk", 0.5))),
        state("Jump", tag="Jump", tree=tree1("AxisY", ("hero_jump", 0), ("hero_jump_run", 1))),
        state("SprintJump", "hero_jump_sprint", tag="Jump"),
        state("Fall", "fall", tag="Fall"),
        state("CliffJump", "cliff_jump", tag="CliffJump"),
        state("Land", "land", tag="Land"),
        state("LandRoll", "hero_land_roll", tag="Land"),
        state("Evade_F", "hero_evade_F", tag="Evade"),
        state("Evade_B", "hero_evade_B", tag="Evade"),
        state("Evade_L", "hero_evade_L", tag="Evade"),
        state("Evade_R", "hero_evade_R", tag="Evade"),
        state("Dance1", "dance_1", tag="Dance"),
        state("Dance2", "dance_2", tag="Dance"),
        state("Dance3", "dance_3", tag="Dance"),
        state("Throw", "throw_shuriken", tag="Action"),
        state("Push", "push_button", tag="Action"),
        state("Pull", "pull_lever", tag="Action"),
        state("Hit", "hero_hit", tag="GetHit"),
        state("stand_up_back_static", tag="Lying",
              tree=tree1("RandomM", ("hero_lie_front", 0), ("hero_lie_back", 1))),
        state("StandUpFront", "stand_up", tag="StandUp"),
        state("StandUpBack", "stand_up_back", tag="StandUp"),
    ]
    subs = [
        submachine("WalkTree", "TreeW",
                   [state("TreeW", tag="MoveTree", tree=walk_tree("idle", "hero_walk"))]),
        submachine("LedgeJump", "Vault",
                   [state("Vault", "hero_vault", tag="LedgeJump", behaviours=VAULT_BEHAVIOUR),
                    state("Vault2", "hero_vault2", tag="LedgeJump", behaviours=VAULT_BEHAVIOUR),
                    state("Vault3", "hero_vault3", tag="LedgeJump", behaviours=VAULT_BEHAVIOUR)]),
        submachine("WallRun", "RunL",
                   [state("RunL", "hero_wallrun_L", tag="WallRun"),
                    state("RunR", "hero_wallrun_R", tag="WallRun"),
                    state("RunUp", "hero_wallrun_up", tag="WallRun")]),
        submachine("PunchCombo", "Punch1",
                   [state("Punch1", "unarmed_punch1", tag="Attack1"),
                    state("Punch2", "unarmed_punch2", tag="Attack1")]),
        submachine("KickCombo", "Kick1",
                   [state("Kick1", "unarmed_kick1", tag="Attack2"),
                    state("Kick2", "unarmed_kick2", tag="Attack2")]),
        submachine("SwordCombo_L", "slash1",
                   [state("slash1", "sword_slash1", tag="Attack1"),
                    state("slash2", "sword_slash2", tag="Attack1"),
                    state("slash2_5", "sword_slash2.5", tag="Attack1")]),
        submachine("SwordCombo_R", "slash3",
                   [state("slash3", "sword_slash3", tag="Attack1"),
                    state("slash4", "sword_slash4", tag="Attack1"),
                    state("slash5", "sword_slash5", tag="Attack1")]),
        submachine("BowShoot", "Aim",
                   [state("Aim", "hero_bow_draw", tag="Shoot"),
                    state("Release", "hero_bow_release", tag="Shoot")]),
        submachine("PistolShoot", "Aim",
                   [state("Aim", "hero_pistol_aim", tag="Shoot"),
                    state("Release", "hero_pistol_shoot", tag="Shoot")]),
    ]
    states.append(state("RifleShoot", "rifle_shoot", tag="Shoot"))
    for bool_, tree, walk, draw, holster, walk_clip, run_clip, idle in STANCES:
        states.append(state(tree, tag="MoveTree", tree=move_tree(idle, walk_clip, run_clip)))
        states.append(state(bool_ + "Draw", draw, tag="Draw"))
        states.append(state(bool_ + "Holster", holster, tag="Holster"))
        if walk:
            subs.append(submachine(walk, "TreeW",
                                   [state("TreeW", tag="MoveTree", tree=walk_tree(idle, walk_clip))]))
    transitions = ground_transitions() + airborne_transitions() + oneshot_transitions()
    any_state = [
        # The trap arrows' volume throws the hero off a cliff from wherever it is.
        tr(None, "CliffJump", on("CliffJump"), duration=0.1, self_ok=True),
        # A blow flinches a hero on its feet; a second blow starts the flinch again.
        tr(None, "Hit", on("GetHit"), on("Grounded"), duration=0.05, self_ok=True),
    ]
    base = layer("Base", machine("MoveTree", states, transitions, any_state, subs))
    # Pushing a crate: "HandLow" 1 holds the arms forward at chest height, 2 low and braced.
    upper = upper_layer(
        [state("PushHigh", "hero_push_arms", tag="HandLow"),
         state("PushLow", "hero_push_arms_low", tag="HandLow")],
        [tr("Empty", "PushHigh", eq("HandLow", 1), duration=0.2),
         tr("Empty", "PushLow", eq("HandLow", 2), duration=0.2),
         tr("PushHigh", "PushLow", eq("HandLow", 2), duration=0.2),
         tr("PushLow", "PushHigh", eq("HandLow", 1), duration=0.2),
         tr("PushHigh", "Empty", eq("HandLow", 0), duration=0.3),
         tr("PushLow", "Empty", eq("HandLow", 0), duration=0.3)])
    return {"parameters": params, "layers": [base, feet_layer(), upper]}


# ---------------------------------------------------------------- climb

CLIMB_STARTS = ("Climb", "ClimbShort", "ClimbDown", "ClimbDownShort")


def variants(parameter, *clips):
    """One of three variants chosen by an int parameter (0, 1, 2)."""
    return tree1(parameter, *[(c, i) for i, c in enumerate(clips)])


def climb_controller():
    params = COMMON + [param(n, "bool", False) for n in CLIMB_STARTS] + [
        param("Overhang", "bool", False), param("Top", "bool", False),
        param("WallClimb", "bool", False), param("HangL", "bool", False),
        param("HangR", "bool", False), param("CornerL", "bool", False),
        param("CornerR", "bool", False), param("Jump", "bool", False),
        param("RandomM", "int", 0), param("RunFloat", "float", 0),
    ]
    shimmy = lambda hang, edge: tree1("AxisX", (edge, -1, -1), (hang, 0), (edge, 1))
    states = [
        state("Idle", "climb_idle", tag="Idle"),
        # Reaching for a hold: the hero waits while a state tagged "Pre" plays.
        state("Prepare", tag="Pre", tree=variants("RandomM", "climb_prepare", "climb_prepare2", "climb_prepare3")),
        state("PreShort", tag="Pre", tree=variants("RandomM", "climb_preShort", "climb_preShort2", "climb_preShort3")),
        # Moving onto the hold; a long climb's motion follows the distance ("RunFloat", metres).
        state("ClimbUp", tag="Climb",
              tree=tree1("RunFloat", ("climb_1", 0.6), ("climb_2", 1.5), ("climb_3", 2.5))),
        state("ClimbUpShort", tag="Climb", tree=variants("RandomM", "climb_short", "climb_short2", "climb_short3")),
        state("ClimbDown", "climb_catch", tag="Climb"),
        state("ClimbDownShort", "climb_catch", tag="Climb", speed=1.5),
        # Hanging on an edge, the stick's x shimmies (the cycle's time paces the hero's move).
        state("Hang", tag="Hang", tree=shimmy("climb_hangShort", "climb_edgeShort")),
        state("Oh", tag="Oh", tree=variants("RandomM", "climb_overhang", "climb_overhang2", "climb_overhang3")),
        state("HangOh", tag="Hang", tree=shimmy("climb_hang", "climb_edge")),
        state("HangL", "climb_hangL", tag="Hang"),
        state("HangR", "climb_hangR", tag="Hang"),
        state("CornerL", "climb_corner", tag="Corner", speed=-1),
        state("CornerR", "climb_corner", tag="Corner"),
        state("WallClimb", tag="Wall",
              tree=tree1("AxisY", ("climb_wallclimb", -1, -1), ("climb_idle", 0), ("climb_wallclimb", 1))),
        # Pulling up over the top: the hero rises while the motion is in its first 40 %, steps
        # forward until 60 %, and is let go after 100 %, so the motion is long enough to carry
        # it up the 2.1 m from the hang and half a metre past the lip.
        state("Top", tag="Top", tree=variants("RandomM", "hero_climb_top", "hero_climb_top2", "hero_climb_top3")),
        state("JumpOff", "climb_walljump", tag="Jump"),
    ]
    t = []
    for src in ("Idle", "Hang", "HangOh"):
        t += [tr(src, "Prepare", on("Climb"), duration=0.15),
              tr(src, "PreShort", on("ClimbShort"), duration=0.15),
              tr(src, "ClimbDown", on("ClimbDown"), duration=0.15),
              tr(src, "ClimbDownShort", on("ClimbDownShort"), duration=0.15),
              tr(src, "WallClimb", on("WallClimb"), duration=0.2)]
    t += [tr("Prepare", "ClimbUp", exit=0.9, duration=0.1),
          tr("PreShort", "ClimbUpShort", exit=0.9, duration=0.1)]
    for src, flag in (("ClimbUp", "Climb"), ("ClimbUpShort", "ClimbShort"), ("ClimbDown", "ClimbDown"),
                      ("ClimbDownShort", "ClimbDownShort")):
        t += [tr(src, "Oh", on("Overhang"), off(flag), duration=0.15),
              tr(src, "Hang", off(flag), duration=0.2)]
    t += [tr("Oh", "HangOh", exit=0.9, duration=0.25)]
    for src in ("Hang", "HangOh"):
        t += [tr(src, "Top", on("Top"), duration=0.15),
              tr(src, "CornerL", on("CornerL"), duration=0.15),
              tr(src, "CornerR", on("CornerR"), duration=0.15),
              tr(src, "HangL", on("HangL"), duration=0.2),
              tr(src, "HangR", on("HangR"), duration=0.2)]
    t += [tr("HangL", "Hang", off("HangL"), duration=0.2),
          tr("HangR", "Hang", off("HangR"), duration=0.2),
          tr("CornerL", "Hang", off("CornerL"), duration=0.2),
          tr("CornerR", "Hang", off("CornerR"), duration=0.2),
          tr("WallClimb", "Hang", off("WallClimb"), duration=0.2),
          tr("JumpOff", "Idle", exit=0.9, duration=0.2)]
    any_state = [tr(None, "JumpOff", on("Jump"), duration=0.1)]
    base = layer("Climb", machine("Idle", states, t, any_state))
    return {"parameters": params, "layers": [base, feet_layer(), upper_layer()]}


# ---------------------------------------------------------------- swim

def swim_controller():
    # "WaterLevel" is the depth of the hero's origin below the surface (m); it floats at 1.6.
    params = COMMON + [param("WaterLevel", "float", 0)]
    states = [
        state("Surface", tag="Swim",
              tree=tree2("AxisX", "AxisY", ("hero_tread", 0, 0), ("swim_forwards", 0, 1),
                         ("swim_backwards", 0, -1), ("swim_left", -1, 0), ("swim_right", 1, 0))),
        state("Dive", tag="Dive",
              tree=tree2("AxisX", "AxisY", ("hero_dive_idle", 0, 0), ("hero_dive", 0, 1),
                         ("hero_dive", 0, -1, -1), ("swim_left", -1, 0), ("swim_right", 1, 0))),
        state("Wade", tag="Wade",
              tree=tree1("AxisY", ("hero_wade", -1, -1), ("idle", 0), ("hero_wade", 1))),
    ]
    t = [tr("Surface", "Dive", gt("WaterLevel", 1.8), duration=0.4),
         tr("Dive", "Surface", lt("WaterLevel", 1.7), duration=0.4),
         # Wading: feet on the ground in water shallower than the float depth.
         tr("Surface", "Wade", on("Grounded"), lt("WaterLevel", 1.5), duration=0.3),
         tr("Wade", "Surface", off("Grounded"), duration=0.3),
         tr("Wade", "Surface", gt("WaterLevel", 1.6), duration=0.3)]
    base = layer("Swim", machine("Surface", states, t))
    return {"parameters": params, "layers": [base, feet_layer(), upper_layer()]}


# ---------------------------------------------------------------- fly

def fly_controller():
    params = COMMON + [param("Jump", "bool", False)]
    states = [
        state("FlyTree", tag="Fly",
              tree=tree2("AxisX", "AxisY", ("hero_fly_hover", 0, 0), ("hero_fly_forward", 0, 1),
                         ("hero_fly_back", 0, -1), ("hero_fly_L", -1, 0), ("hero_fly_R", 1, 0))),
        # Touching the ground in flight: the hero runs along until it is thrown up again.
        state("Ground", tag="FlyGround", tree=tree1("AxisY", ("idle", 0), ("hero_run", 1))),
    ]
    t = [tr("FlyTree", "Ground", on("Grounded"), duration=0.3),
         tr("Ground", "FlyTree", off("Grounded"), duration=0.3)]
    base = layer("Fly", machine("FlyTree", states, t))
    return {"parameters": params, "layers": [base, feet_layer(), upper_layer()]}


# ---------------------------------------------------------------- writing

def dump(controller):
    """One parameter, state or transition per line, so diffs stay readable."""
    def compact(v):
        return json.dumps(v, separators=(", ", ": "))

    lines = ["{", '  "parameters": [']
    ps = controller["parameters"]
    lines += ["    " + compact(p) + ("," if i + 1 < len(ps) else "") for i, p in enumerate(ps)]
    lines += ["  ],", '  "layers": [']

    def write_machine(m, indent, tail):
        pad = " " * indent
        out = [pad + '"defaultState": ' + json.dumps(m["defaultState"]) + ",", pad + '"states": [']
        keys = [k for k in ("stateMachines", "transitions", "anyStateTransitions") if k in m]
        out += [pad + "  " + compact(s) + ("," if i + 1 < len(m["states"]) else "")
                for i, s in enumerate(m["states"])]
        out.append(pad + "]" + ("," if keys else ""))
        for ki, key in enumerate(keys):
            out.append(pad + json.dumps(key) + ": [")
            items = m[key]
            for i, item in enumerate(items):
                sep = "," if i + 1 < len(items) else ""
                if key == "stateMachines":
                    out.append(pad + "  {")
                    out.append(pad + '    "name": ' + json.dumps(item["name"]) + ",")
                    out += write_machine(item, indent + 4, "")
                    out.append(pad + "  }" + sep)
                else:
                    out.append(pad + "  " + compact(item) + sep)
            out.append(pad + "]" + ("," if ki + 1 < len(keys) else ""))
        return out

    layers = controller["layers"]
    for i, l in enumerate(layers):
        lines.append("    {")
        head = {k: v for k, v in l.items() if k != "stateMachine"}
        for k, v in head.items():
            lines.append("      " + json.dumps(k) + ": " + compact(v) + ",")
        lines.append('      "stateMachine": {')
        lines += write_machine(l["stateMachine"], 8, "")
        lines.append("      }")
        lines.append("    }" + ("," if i + 1 < len(layers) else ""))
    lines += ["  ]", "}"]
    text = "\n".join(lines) + "\n"
    json.loads(text)  # the layout above must stay valid JSON
    return text


def files():
    return [("anim/controllers/%s.json" % name, dump(build()))
            for name, build in (("baseC", base_controller), ("climb", climb_controller),
                                ("swim", swim_controller), ("fly", fly_controller))]


if __name__ == "__main__":
    sys.exit(content_files.run(sys.argv[1:], files()))
