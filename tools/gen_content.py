#!/usr/bin/env python3
"""Writes the game's scenes, prefabs, controllers and materials into content/, reproducibly.

Everything here is data: a level table, a few layouts per environment and templates for the
shared objects (player, heads-up display, menu panels, enemies, objectives, effects). The same run
always writes the same bytes, so the output is checked in and regenerated when this file changes.
Sounds and pictures come from tools/make_assets.py.

    tools/gen_content.py [--content DIR] [--check]

--check writes nothing and exits 1 when a generated file differs from what is on disk.
"""
import argparse
import json
import math
import os
import sys

# ============================================================================ writing

def dump(value, indent=0, width=150):
    """JSON with short containers kept on one line (one spawn point, one button binding), so long
    files stay readable."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + min(indent, 40) <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


class Output:
    def __init__(self, root):
        self.root = root
        self.files = {}

    def put(self, rel, value, header=None):
        text = dump(value) + "\n"
        if header:
            text = "".join("// " + line + "\n" for line in header.splitlines()) + text
        assert rel not in self.files, rel
        self.files[rel] = text

    def write(self, check):
        stale = []
        for rel, text in sorted(self.files.items()):
            path = os.path.join(self.root, rel)
            old = None
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    old = f.read()
            if old == text:
                continue
            stale.append(rel)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        # Generated folders hold only what this run writes.
        for folder in ("scenes", "prefabs", "controllers", "materials"):
            base = os.path.join(self.root, folder)
            for dirpath, _, names in os.walk(base):
                for n in names:
                    rel = os.path.relpath(os.path.join(dirpath, n), self.root).replace(os.sep, "/")
                    if rel not in self.files:
                        stale.append(rel + " (not generated)")
                        if not check:
                            os.remove(os.path.join(dirpath, n))
        return stale


# ============================================================================ objects

def O(name, comps=None, children=None, tag=None, layer=None, active=None, pos=None, rot=None,
      scale=None, prefab=None, overrides=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 3) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 3) for v in scale]
    if t:
        o["transform"] = t
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    if overrides:
        o["overrides"] = overrides
    return o


def C(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def bind(target, method, arg=None, component=None):
    b = {"target": target}
    if component:
        b["component"] = component
    b["method"] = method
    if arg is not None:
        b["arg"] = arg
    return b


# Forward moves between panels activate and deactivate objects from a button. Deactivation goes
# through a CanvasDisabler beside the control; activation through the "SetActive" method every
# object's transform offers to bindings.
ACTIVATE_BINDING = lambda path: {"target": path, "method": "SetActive", "arg": True}  # noqa: E731


def opens(path):
    return [ACTIVATE_BINDING(path)] if ACTIVATE_BINDING else []


# Pictures and sounds (tools/make_assets.py).
def tex(name):
    return "textures/%s.png" % name


def snd(name):
    return "audio/%s.wav" % name


WHITE = "#ffffff"
# Buttons that call for action (play, agree, buy, detonate) are plain accent colour under a white
# caption; the fire button's picture has a white centre that would hide it.
ACCENT = [0.78, 0.18, 0.14, 1]

# ============================================================================ UI

ANCHORS = {
    "tl": ((0, 1), (0, 1)), "tc": ((0.5, 1), (0.5, 1)), "tr": ((1, 1), (1, 1)),
    "ml": ((0, 0.5), (0, 0.5)), "mc": ((0.5, 0.5), (0.5, 0.5)), "mr": ((1, 0.5), (1, 0.5)),
    "bl": ((0, 0), (0, 0)), "bc": ((0.5, 0), (0.5, 0)), "br": ((1, 0), (1, 0)),
    "full": ((0, 0), (1, 1)), "top": ((0, 1), (1, 1)), "bottom": ((0, 0), (1, 0)),
}


def RT(anchor="mc", pos=(0, 0), size=(100, 100), pivot=None):
    amin, amax = ANCHORS[anchor]
    if pivot is None:
        if amin == amax:
            pivot = amin
        elif amin[1] == amax[1]:  # stretched along an edge: hang from it, not across it
            pivot = (0.5, amin[1])
        else:
            pivot = (0.5, 0.5)
    return C("RectTransform", anchorMin=list(amin), anchorMax=list(amax), pivot=list(pivot),
             sizeDelta=list(size), anchoredPosition=list(pos))


def UI(name, anchor="mc", pos=(0, 0), size=(100, 100), comps=(), children=(), active=None, tag=None,
       pivot=None, scale=None):
    return O(name, [RT(anchor, pos, size, pivot)] + list(comps), list(children), tag=tag, active=active,
             scale=scale)


def IMG(sprite=None, color=None, filled=None, fill=1.0, raycast=None):
    c = C("Image")
    if sprite:
        c["sprite"] = tex(sprite)
    if color is not None:
        c["color"] = color
    if filled:
        c["imageType"] = "filled"
        c["fillMethod"] = filled
        c["fillAmount"] = fill
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def TXT(text, size=36, color=WHITE, align="middleCenter"):
    return C("Text", text=text, fontSize=size, color=color, alignment=align, raycastTarget=False)


def label(name, text, anchor="mc", pos=(0, 0), size=(300, 60), fsize=36, color=WHITE, align="middleCenter",
          active=None):
    return UI(name, anchor, pos, size, [TXT(text, fsize, color, align)], active=active)


def BTN(name, text, clicks=(), anchor="mc", pos=(0, 0), size=(280, 90), sprite="btn_panel", color=None,
        press=(), release=(), fsize=34, extra=(), children=(), active=None, interactable=None):
    b = C("Button", onClick=list(clicks))
    if press:
        b["onPress"] = list(press)
    if release:
        b["onRelease"] = list(release)
    if interactable is not None:
        b["interactable"] = interactable
    kids = []
    if text is not None:
        kids.append(UI("Label", "full", (0, 0), (0, 0), [TXT(text, fsize)]))
    kids += list(children)
    return UI(name, anchor, pos, size, [IMG(sprite, color), b] + list(extra), kids, active=active)


def panel(name, children, active=False, color=(0.05, 0.07, 0.1, 0.85), anchor="full", size=(0, 0), pos=(0, 0),
          comps=(), sprite=None):
    # A see-through panel only groups its controls: it must not take the pointer from what it lies over.
    raycast = False if color[3] == 0 else None
    return UI(name, anchor, pos, size, [IMG(sprite, list(color), raycast=raycast)] + list(comps), children,
              active=active)


def canvas_root(name, children, tag=None, comps=(), order=0):
    return O(name, [C("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5, sortingOrder=order)]
             + list(comps), children, tag=tag)


def LIVE_CASH():
    """A cash label that follows the stored balance (one no count-down animates)."""
    return C("UpdateMyCoins", followChanges=True)


def closer(target):
    """A CanvasDisabler beside a control, so the control can hide `target`."""
    return C("CanvasDisabler", canvas=target)


# ============================================================================ 3D

def MESH(shape, material, renderer="MeshRenderer"):
    return [C("MeshFilter", mesh=shape), C(renderer, materials=[material])]


def solid(name, pos, size, material, rot=None, shape="cube", surface=None):
    """Static level geometry: drawn, collides and is baked into the level's navmesh. A surface
    shows an impact effect where shots strike it."""
    comps = MESH(shape, material) + [C("BoxCollider", size=[1, 1, 1])]
    if surface:
        comps.append(C("SurfaceIdentifier", surface=surface, impactEffect="prefabs/fx/impact.json", impactLifetime=1))
    return O(name, comps, pos=pos, rot=rot, scale=size)


def prop(name, pos, size, material, shape="cube", rot=None):
    """Drawn only."""
    return O(name, MESH(shape, material), pos=pos, rot=rot, scale=size)


def inline_mat(color, shader="Standard", texture=None, floats=None):
    m = {"shader": shader, "color": color}
    if texture:
        m["mainTexture"] = tex(texture)
    if floats:
        m["floats"] = floats
    return m


# ============================================================================ shared tables

# The weapon objects of the player, by in-level name. `id` is the weapon catalogue's id (0..7) for
# the weapons the armoury and the slot switcher know; `panel` is the in-level weapon panel's id.
WEAPONS = [
    # name, id, panel, picture, label, fields of Weapon
    ("1Knife", 0, 0, "weapon_knife", "Knife",
     dict(fireRate=2, damage=35, pellets=1, spread=0, range=2, magazine=0, automatic=False), "knife_swing"),
    ("2Pistol", 1, 1, "weapon_pistol", "cz-75",
     dict(fireRate=4, damage=18, pellets=1, spread=1, range=80, magazine=12, reloadTime=1.2, automatic=False),
     "pistol_shot"),
    # The free starting shotgun of loadout slot 2; the armoury's shotgun (id 5) is 12CombatShotgun.
    ("3Shotgun", None, 2, "weapon_shotgun", "shot-gun",
     dict(fireRate=1.2, damage=9, pellets=8, spread=6, range=30, magazine=8, reloadTime=2.2, automatic=False),
     "shotgun_shot"),
    ("4AssaultRifle", 2, 3, "weapon_rifle", "assault-Rifle",
     dict(fireRate=9, damage=14, pellets=1, spread=1.5, range=120, magazine=30, reloadTime=1.8), "rifle_shot"),
    ("5GrenadeThrow", None, None, "weapon_grenade", "Grenade",
     dict(fireRate=1, damage=0, pellets=1, spread=0, range=0, magazine=0, automatic=False,
          projectile="prefabs/fx/grenade.json", projectileSpeed=14), "knife_swing"),
    ("6HeavyMachineGun", 6, 6, "weapon_hmg", "HMG",
     dict(fireRate=10, damage=20, pellets=1, spread=2.5, range=120, magazine=80, reloadTime=3), "rifle_shot"),
    ("7GatlingGun", 7, 7, "weapon_gatling", "Gatling",
     dict(fireRate=18, damage=16, pellets=1, spread=3.5, range=100, magazine=200, reloadTime=4), "gatling_shot"),
    ("8AssaultSniper", None, 8, "weapon_sniper", "Sniper",
     dict(fireRate=1.2, damage=80, pellets=1, spread=0.2, range=300, magazine=6, reloadTime=2.5, automatic=False),
     "sniper_shot"),
    ("9MP5", 3, 4, "weapon_mp5", "MP5",
     dict(fireRate=12, damage=12, pellets=1, spread=2, range=80, magazine=30, reloadTime=1.5), "rifle_shot"),
    ("10AK47", 4, 5, "weapon_ak47", "AK47",
     dict(fireRate=8, damage=22, pellets=1, spread=1.8, range=150, magazine=30, reloadTime=2), "rifle_shot"),
    ("11GrenadeLauncherGun123", None, 9, "weapon_launcher", "Launcher",
     dict(fireRate=1, damage=0, pellets=1, spread=0, range=0, magazine=6, reloadTime=2.5, automatic=False,
          projectile="prefabs/fx/launcher_shell.json", projectileSpeed=30), "launcher_shot"),
    ("12CombatShotgun", 5, 10, "weapon_shotgun", "Combat Shotgun",
     dict(fireRate=1.8, damage=14, pellets=9, spread=5, range=40, magazine=10, reloadTime=2.0, automatic=False),
     "shotgun_shot"),
]
WEAPON_BY_ID = {w[1]: w for w in WEAPONS if w[1] is not None}
WEAPONS_ID = [WEAPON_BY_ID[i][0] for i in range(8)]                 # SwtichingWeaponsScript.weaponsID
FREE_WEAPONS = [w for w in WEAPONS if w[0] == "3Shotgun"]                # owned by every player, no id
PANEL = sorted((w for w in WEAPONS if w[2] is not None), key=lambda w: w[2])
WEAPON_NAME_ARRAY = [w[0] for w in PANEL]                           # weaponNameArray by panel id
PICKUP_PANEL_IDS = [2, 4, 5, 6, 8]                                   # what a dead enemy can leave

# The armoury: ids 0..8 (8 is the grenade stock). Prices in steps of 500, rising with power; the
# MP5 and AK47 cost what the mission-complete offers ask. Bar fractions: damage, accuracy, range,
# rate of fire, magazine, handling.
ARMOURY = [
    ("Knife", "weapon_knife", 0, [0.35, 0.95, 0.05, 0.30, 0.00, 0.95]),
    ("cz-75 Pistol", "weapon_pistol", 0, [0.25, 0.60, 0.40, 0.35, 0.20, 0.85]),
    ("Assault Rifle", "weapon_rifle", 0, [0.40, 0.55, 0.60, 0.65, 0.45, 0.60]),
    ("MP5", "weapon_mp5", 20000, [0.45, 0.60, 0.55, 0.80, 0.45, 0.75]),
    ("AK47", "weapon_ak47", 45000, [0.60, 0.55, 0.70, 0.70, 0.45, 0.55]),
    ("Shotgun", "weapon_shotgun", 55000, [0.80, 0.35, 0.25, 0.30, 0.15, 0.50]),
    ("Heavy Machine Gun", "weapon_hmg", 100000, [0.75, 0.50, 0.75, 0.80, 0.80, 0.35]),
    ("Gatling Gun", "weapon_gatling", 150000, [0.85, 0.45, 0.65, 1.00, 1.00, 0.20]),
    ("Grenades x6", "weapon_grenade", 2500, [0.90, 0.00, 0.00, 0.00, 0.00, 0.00]),
]

FLAGS = [("English", "flag_en"), ("Deutsch", "flag_de"), ("Espanol", "flag_es"), ("Francais", "flag_fr")]

SENS_COLORS = [[0.35, 0.38, 0.42, 1], [1.0, 0.62, 0.1, 1]]

# Mission rewards: 60 entries rising with the level, in steps of 500 so the count-up ends exactly.
REWARDS = [1000 + 500 * i for i in range(60)]
REWARD_LEVELS = [2, 7, 12, 19, 24, 29, 39, 49, 59]      # level index from 0
REWARD_TYPES = [0, 1, 0, 2, 0, 3, 0, 1, 0]              # 0 grenades, 1/2 helmets, 3 jackets

ENVS = {
    1: dict(scene="1_scifi1", title="Orbital Station", music=snd("music_level_1"), sky=[0.05, 0.08, 0.14, 1],
            sun=[1.0, 0.95, 0.85, 1], ambient="Station lights",
            ambient_light=[0.38, 0.42, 0.5, 1], fog=[0.05, 0.08, 0.14, 1], fog_density=0.015,
            mats=dict(floor="scifi1/floor", wall="scifi1/wall", cover="scifi1/crate", accent="scifi1/accent",
                      trim="scifi1/trim"),
            goons=["goon_trooper", "goon_scout"], power=30, step=2),
    2: dict(scene="2_scifi2", title="Turret Works", music=snd("music_level_2"), sky=[0.16, 0.1, 0.07, 1],
            sun=[1.0, 0.75, 0.5, 1], ambient="Furnace glow",
            ambient_light=[0.45, 0.34, 0.27, 1], fog=[0.2, 0.12, 0.08, 1], fog_density=0.025,
            mats=dict(floor="scifi2/floor", wall="scifi2/wall", cover="scifi2/crate", accent="scifi2/accent",
                      trim="scifi2/trim"),
            goons=["goon_trooper", "goon_heavy", "goon_scout"], power=45, step=2),
    3: dict(scene="3_scifi3", title="Overgrown Outpost", music=snd("music_level_3"), sky=[0.35, 0.5, 0.62, 1],
            sun=[0.9, 1.0, 0.85, 1], ambient="Canopy",
            ambient_light=[0.42, 0.46, 0.42, 1], fog=[0.45, 0.55, 0.62, 1], fog_density=0.012,
            mats=dict(floor="scifi3/floor", wall="scifi3/rock", cover="scifi3/log", accent="scifi3/accent",
                      trim="scifi3/tree"),
            goons=["goon_heavy", "goon_scout", "goon_elite"], power=60, step=3),
}


# ============================================================================ materials

def materials(out):
    def m(rel, color, shader="Standard", texture=None, floats=None):
        out.put("materials/%s.json" % rel, inline_mat(color, shader, texture, floats))

    # Environment 1: a clean orbital station, cold blues and white panels.
    m("scifi1/floor", [0.55, 0.6, 0.66, 1], texture="btn_panel")
    m("scifi1/wall", [0.78, 0.82, 0.88, 1])
    m("scifi1/crate", [0.25, 0.42, 0.62, 1])
    m("scifi1/accent", [0.2, 0.85, 1.0, 1], shader="Emissive")
    m("scifi1/trim", [0.3, 0.32, 0.36, 1])
    # Environment 2: an industrial turret works, rust and furnace orange.
    m("scifi2/floor", [0.36, 0.3, 0.26, 1])
    m("scifi2/wall", [0.5, 0.36, 0.26, 1])
    m("scifi2/crate", [0.62, 0.46, 0.16, 1])
    m("scifi2/accent", [1.0, 0.45, 0.1, 1], shader="Emissive")
    m("scifi2/trim", [0.22, 0.2, 0.2, 1])
    # Environment 3: an overgrown outpost, grass, rock and timber.
    m("scifi3/floor", [0.28, 0.48, 0.22, 1])
    m("scifi3/rock", [0.45, 0.45, 0.42, 1])
    m("scifi3/log", [0.42, 0.28, 0.16, 1])
    m("scifi3/accent", [0.7, 1.0, 0.4, 1], shader="Emissive")
    m("scifi3/tree", [0.16, 0.36, 0.14, 1])
    # Enemy bodies: one is picked at random for each spawn.
    m("enemies/goon_grey", [0.42, 0.44, 0.46, 1])
    m("enemies/goon_olive", [0.36, 0.42, 0.24, 1])
    m("enemies/goon_desert", [0.66, 0.56, 0.38, 1])
    m("enemies/goon_night", [0.16, 0.18, 0.24, 1])
    m("enemies/goon_red", [0.6, 0.16, 0.14, 1])
    m("enemies/goon_camo", [0.22, 0.32, 0.18, 1])
    m("enemies/boss_crimson", [0.55, 0.05, 0.08, 1])
    m("enemies/boss_chrome", [0.75, 0.78, 0.82, 1], shader="Metallic")
    m("enemies/robot_dissolve", [0.5, 0.55, 0.65, 1], shader="Dissolve", floats={"_Progress": 1.0})
    m("enemies/skin", [0.85, 0.68, 0.55, 1])
    m("enemies/gun", [0.12, 0.12, 0.13, 1])
    # Weapons, props and effects.
    m("weapons/metal", [0.18, 0.19, 0.21, 1], shader="Metallic")
    m("weapons/wood", [0.45, 0.3, 0.16, 1])
    m("weapons/accent", [0.9, 0.55, 0.1, 1])
    m("props/barrel", [0.8, 0.12, 0.08, 1])
    m("props/bomb", [0.15, 0.15, 0.15, 1])
    m("props/bomb_light", [1.0, 0.1, 0.05, 1], shader="Emissive")
    m("props/site_marker", [1.0, 0.8, 0.1, 0.6], shader="Unlit", texture="bomb_icon")
    m("props/site_marker_faded", [1.0, 0.8, 0.1, 0.15], shader="Unlit", texture="bomb_icon")
    m("props/arrow", [1.0, 0.85, 0.2, 1], shader="Unlit", texture="arrow")
    m("props/key", [1.0, 0.84, 0.2, 1], shader="Metallic")
    m("props/door", [0.3, 0.34, 0.4, 1], shader="Metallic")
    m("props/target", [0.2, 1.0, 0.4, 0.5], shader="Unlit")
    m("props/heli", [0.2, 0.24, 0.2, 1])
    m("props/pickup", [1.0, 0.9, 0.3, 0.5], shader="Unlit")
    m("fx/muzzle", [1.0, 0.8, 0.3, 1], shader="Additive")
    m("fx/blood", [0.6, 0.0, 0.0, 1], shader="Additive")
    m("fx/spark", [1.0, 0.9, 0.6, 1], shader="Additive")
    m("fx/fire", [1.0, 0.45, 0.1, 1], shader="Additive")
    m("fx/smoke", [0.25, 0.25, 0.25, 0.6], shader="Transparent")
    m("fx/crosshair", [1, 1, 1, 1], shader="Unlit", texture="crosshair")
    m("fx/tracer", [1.0, 0.95, 0.6, 1], shader="Additive")
    m("menu/stage", [0.22, 0.25, 0.3, 1])
    m("menu/wall", [0.4, 0.44, 0.5, 1])
    m("menu/soldier", [0.3, 0.38, 0.3, 1])
    m("menu/enemy", [0.5, 0.16, 0.14, 1])
    m("menu/prop", [0.75, 0.5, 0.12, 1])
    m("menu/jack", [0.2, 0.3, 0.45, 1])


# ============================================================================ animation

def clip(name, length, loop=False, events=(), curves=()):
    c = {"name": name, "length": length, "loop": loop}
    if events:
        c["events"] = [dict(time=t, function=f, **({"argument": a} if a is not None else {})) for t, f, a in events]
    if curves:
        c["curves"] = list(curves)
    return c


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys]}


def bob(path, amount, length):
    return curve(path, "position.y", [(0, 0.0 + amount[0]), (length / 2, amount[1]), (length, amount[0])])


def state(name, clp, speed=None):
    s = {"name": name, "clip": clp}
    if speed is not None:
        s["speed"] = speed
    return s


def tr(frm, to, conds=(), exit_time=None, duration=0.1, to_self=None):
    t = {"from": frm, "to": to}
    if conds:
        t["conditions"] = [dict(parameter=p, mode=m, **({"threshold": th} if th is not None else {}))
                           for p, m, th in conds]
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    t["duration"] = duration
    if to_self is not None:
        t["canTransitionToSelf"] = to_self
    return t


def controller(params, states, transitions, default):
    return {"parameters": [dict(name=n, type=t) for n, t in params],
            "layers": [{"name": "Base Layer", "defaultState": default, "states": states,
                        "transitions": transitions}]}


# Where a shooting cycle may be left: after the clip's shot, before it comes round again.
SHOT_CYCLE_END = 0.95


def controllers(out):
    # Spawned soldiers (AI agents): the agent's animation switch writes Speed, Shoot and Die.
    out.put("controllers/goon.json", controller(
        [("Speed", "float"), ("Shoot", "bool"), ("Die", "trigger")],
        [state("Idle", clip("idle", 2.0, True, curves=[bob("Body", (1.0, 1.03), 2.0)])),
         state("Run", clip("run", 0.6, True, curves=[bob("Body", (1.0, 1.12), 0.6)])),
         state("Shoot", clip("shoot", 0.3, True, curves=[curve("Gun", "rotation.x", [(0, 0), (0.05, -8), (0.3, 0)])])),
         state("Dead", clip("die", 1.0, False, curves=[curve("", "rotation.x", [(0, 0), (0.6, -85), (1.0, -90)])]))],
        [tr("Any", "Dead", [("Die", "if", None)], to_self=False),
         tr("Idle", "Run", [("Speed", "greater", 0.2)]), tr("Run", "Idle", [("Speed", "less", 0.2)]),
         tr("Idle", "Shoot", [("Shoot", "if", None)]), tr("Run", "Shoot", [("Shoot", "if", None)]),
         tr("Shoot", "Idle", [("Shoot", "ifNot", None)])], "Idle"))
    # The hand-placed soldier: booleans Shoot, Run, IsFollow, Attack and the trigger Die; every
    # shooting cycle fires once through the clip event "ShootEvent". The soldier draws "Shoot" anew
    # every frame: Shoot is left only at the end of a cycle, past its shot, so a soldier that keeps
    # drawing attack keeps firing instead of leaving the state the first frame a draw fails.
    out.put("controllers/soldier.json", controller(
        [("Shoot", "bool"), ("Run", "bool"), ("IsFollow", "bool"), ("Attack", "bool"), ("Die", "trigger")],
        [state("Idle", clip("idle", 2.0, True, curves=[bob("Model", (0.0, 0.03), 2.0)])),
         state("Run", clip("run", 0.6, True, curves=[bob("Model", (0.0, 0.12), 0.6)])),
         state("Shoot", clip("shoot", 0.5, True, events=[(0.25, "ShootEvent", None)],
                             curves=[curve("Model/Gun", "rotation.x", [(0, 0), (0.27, -10), (0.5, 0)])])),
         state("Dead", clip("die", 1.2, False, curves=[curve("Model", "rotation.x", [(0, 0), (0.8, -85), (1.2, -90)])]))],
        [tr("Any", "Dead", [("Die", "if", None)], to_self=False),
         tr("Idle", "Shoot", [("Shoot", "if", None)]), tr("Run", "Shoot", [("Shoot", "if", None)]),
         tr("Shoot", "Run", [("Shoot", "ifNot", None), ("Run", "if", None)], exit_time=SHOT_CYCLE_END),
         tr("Shoot", "Idle", [("Shoot", "ifNot", None), ("Run", "ifNot", None)], exit_time=SHOT_CYCLE_END),
         tr("Idle", "Run", [("Run", "if", None)]), tr("Run", "Idle", [("Run", "ifNot", None)])], "Idle"))
    # The walking boss: triggers Walk and Idle, layer-0 states "Walk" and "Idle"; it shoots from Idle.
    # It sends "Walk" every frame it is in reach, "Idle" as well on the frames it draws a shot: the
    # stance is left only at the end of a cycle, after its shot.
    out.put("controllers/boss.json", controller(
        [("Walk", "trigger"), ("Idle", "trigger")],
        [state("Idle", clip("idle_shoot", 0.8, True, events=[(0.4, "ShootEvent", None)],
                            curves=[curve("Model/Gun", "rotation.x", [(0, 0), (0.42, -12), (0.8, 0)])])),
         state("Walk", clip("walk", 1.0, True, curves=[bob("Model", (0.0, 0.15), 1.0)]))],
        [tr("Idle", "Walk", [("Walk", "if", None)], exit_time=SHOT_CYCLE_END),
         tr("Walk", "Idle", [("Idle", "if", None)])], "Idle"))
    # The robot boss's body: "Die" plays the fall, which starts the dissolve.
    out.put("controllers/robot.json", controller(
        [("Die", "trigger")],
        [state("Alive", clip("hover", 1.5, True, curves=[bob("Body", (1.2, 1.35), 1.5)])),
         state("Dying", clip("die", 1.0, False, events=[(0.9, "StartDissolving", None)],
                             curves=[curve("Body", "rotation.z", [(0, 0), (0.9, 80)])]))],
        [tr("Any", "Dying", [("Die", "if", None)], to_self=False)], "Alive"))
    # The floating damage number starts in its pop-up clip; its length is how long it lives.
    out.put("controllers/floating_text.json", controller(
        [],
        [state("Popup", clip("popup", 0.9, False,
                             curves=[curve("", "scale", [(0, [0.4, 0.4, 1]), (0.15, [1.3, 1.3, 1]), (0.3, [1, 1, 1]),
                                                         (0.9, [0.8, 0.8, 1])])]))],
        [], "Popup"))
    # A door opens on the trigger "isOpen".
    out.put("controllers/door.json", controller(
        [("isOpen", "trigger")],
        [state("Closed", clip("closed", 1.0, True)),
         state("Open", clip("open", 1.5, False, events=[(0.0, "PlayenterSoundEffect", None)],
                            curves=[curve("Panel", "position.y", [(0, 1.75), (1.5, 5.0)])]))],
        [tr("Closed", "Open", [("isOpen", "if", None)])], "Closed"))
    # The opening episode's character: a short arrival, then idle; the idle clip hands over to the
    # first-person camera path.
    ex, _, ez = LAYOUTS[1][0].start  # the arena of environment 1's first level
    out.put("controllers/jack.json", controller(
        [("Idle1", "trigger")],
        [state("Arrive", clip("arrive", 3.0, False,
                              events=[(0.2, "PlayBreathingSoundEffect", None), (1.5, "JumpOnFloorSoundEffect", None),
                                      (2.8, "TriggerIdleAnimation", None)],
                              curves=[curve("", "position", [(0, [ex, 3, ez + 6]), (1.5, [ex, 0, ez + 6]),
                                                             (3.0, [ex, 0, ez + 4])])])),
         state("Idle", clip("idle", 2.0, True, events=[(0.5, "SwitchToFirstPerson", None)],
                            curves=[bob("Model", (0.0, 0.04), 2.0)]))],
        [tr("Any", "Idle", [("Idle1", "if", None)], to_self=False)], "Arrive"))
    # A mission character that taunts: triggers T2, T3 and T4; the idle clip asks for a taunt.
    taunt = lambda n, axis: state(n, clip(n.lower(), 1.2, False, curves=[curve("Model", "rotation." + axis,
                                                                                [(0, 0), (0.6, 25), (1.2, 0)])]))
    out.put("controllers/taunt.json", controller(
        [("T2", "trigger"), ("T3", "trigger"), ("T4", "trigger")],
        [state("Idle", clip("idle", 3.0, True, events=[(2.9, "TauntTriiger", None)],
                            curves=[bob("Model", (0.0, 0.03), 3.0)])),
         taunt("T2", "y"), taunt("T3", "z"), taunt("T4", "x")],
        [tr("Any", "T2", [("T2", "if", None)], to_self=False), tr("Any", "T3", [("T3", "if", None)], to_self=False),
         tr("Any", "T4", [("T4", "if", None)], to_self=False),
         tr("T2", "Idle", exit_time=1.0), tr("T3", "Idle", exit_time=1.0), tr("T4", "Idle", exit_time=1.0)], "Idle"))
    # Menu: the weapon shown by the attract soldier switches on "isGatling" / "isHMG".
    out.put("controllers/mm_weapon.json", controller(
        [("isGatling", "trigger"), ("isHMG", "trigger")],
        [state("Rifle", clip("rifle", 1.0, True)),
         state("Gatling", clip("gatling", 0.4, True, curves=[curve("", "rotation.z", [(0, 0), (0.4, 360)])])),
         state("HMG", clip("hmg", 1.0, True, curves=[bob("", (0.0, 0.02), 1.0)]))],
        [tr("Any", "Gatling", [("isGatling", "if", None)], to_self=False),
         tr("Any", "HMG", [("isHMG", "if", None)], to_self=False)], "Rifle"))
    # Menu: the enemy fires back while "isFire" is set; each cycle plays its bullet sound.
    out.put("controllers/mm_enemy.json", controller(
        [("isFire", "bool")],
        [state("Idle", clip("idle", 2.0, True, curves=[bob("Model", (0.0, 0.03), 2.0)])),
         state("Fire", clip("fire", 0.4, True, events=[(0.2, "TriggerEnemyBulletSFX", None)],
                            curves=[curve("Model/Gun", "rotation.x", [(0, 0), (0.2, -10), (0.4, 0)])]))],
        [tr("Idle", "Fire", [("isFire", "if", None)]), tr("Fire", "Idle", [("isFire", "ifNot", None)])], "Idle"))
    # Menu: the title's entrance with its swoosh (MMScreenAnimSoundHandler.TriggerSFX).
    out.put("controllers/mm_title.json", controller(
        [],
        [state("Enter", clip("enter", 0.8, False, events=[(0.05, "TriggerSFX", 0)],
                             curves=[curve("", "scale", [(0, [0.6, 0.6, 1]), (0.5, [1.08, 1.08, 1]),
                                                         (0.8, [1, 1, 1])])])),
         state("Idle", clip("idle", 4.0, True, curves=[curve("", "scale", [(0, [1, 1, 1]), (2, [1.03, 1.03, 1]),
                                                                         (4, [1, 1, 1])])]))],
        [tr("Enter", "Idle", exit_time=1.0)], "Enter"))
    # Menu: the campaign button flips its two pictures.
    out.put("controllers/mm_campaign.json", controller(
        [],
        [state("Flip", clip("flip", 1.6, True, events=[(0.4, "UpperImages", None), (1.2, "LowerImages", None)]))],
        [], "Flip"))

    # Clips for the simple clip players (Animation).
    out.put("controllers/clips/mm_soldier_idle.json",
            clip("idle", 1.5, True, curves=[bob("Model", (0.0, 0.03), 1.5)]))
    out.put("controllers/clips/mm_soldier_fire.json",
            clip("fire", 0.25, True, events=[(0.1, "FireShot", None)],
                 curves=[curve("Model/Weapon", "rotation.x", [(0, 0), (0.1, -6), (0.25, 0)])]))
    out.put("controllers/clips/mm_soldier_reload.json",
            clip("reload", 1.6, False, curves=[curve("Model/Weapon", "rotation.z", [(0, 0), (0.8, 40), (1.6, 0)])]))
    out.put("controllers/clips/headshot_pop.json",
            clip("headshot_pop", 0.75, False, events=[(0.75, "HeadShotDisabler_", None)],
                 curves=[curve("", "scale", [(0, [0.5, 0.5, 1]), (0.15, [1.2, 1.2, 1]), (0.3, [1, 1, 1])])]))
    out.put("controllers/clips/grenade_throw.json",
            clip("throw", 1.0, False, events=[(0.5, "ThrowGrenadeEffect", None)],
                 curves=[curve("Model", "rotation.x", [(0, 0), (0.45, -70), (0.6, 20), (1.0, 0)])]))
    out.put("controllers/clips/first_person_path.json",
            clip("path", 1.2, False, events=[(1.2, "DisableCanvs", None)]))
    out.put("controllers/clips/intro_camera.json",
            clip("intro_camera", 4.0, False, curves=[curve("", "position", [(0, [ex + 6, 4, ez - 4]),
                                                                         (4.0, [ex + 2, 2.2, ez - 1])])]))
    for name, events in (("rifle_reload", [(0.2, "Up"), (0.6, "BulletsOut"), (1.0, "BulletsIn"), (1.4, "down"),
                                           (1.7, "Ready")]),
                         ("gatling_reload", [(0.3, "Open"), (1.0, "BulletsOut"), (2.0, "BulletsIn"), (3.0, "Lock"),
                                             (3.6, "Ready")]),
                         ("launcher_reload", [(0.2, "Open"), (0.8, "BulletsOut"), (1.4, "BulletsIn"), (2.0, "Close"),
                                              (2.3, "Ready")])):
        length = events[-1][0] + 0.2
        out.put("controllers/clips/%s.json" % name,
                clip(name, length, False, events=[(t, f, None) for t, f in events],
                     curves=[curve("Model", "rotation.z", [(0, 0), (length / 2, 30), (length, 0)])]))


# ============================================================================ prefabs

MAT = lambda name: "materials/%s.json" % name


def particles(material, count=16, life=0.5, speed=3.0, size=0.15, color=None, loop=False, rate=None, gravity=0.0,
              angle=25.0, play=True):
    p = C("ParticleSystem", playOnAwake=play, loop=loop, burstCount=count, startLifetime=life, startSpeed=speed,
          startSize=size, gravityModifier=gravity, shapeAngle=angle, maxParticles=max(count, 32),
          material=MAT(material))
    if color is not None:
        p["startColor"] = color
    if rate is not None:
        p["emissionRate"] = rate
    return p


def muzzle_flash(name="MuzzleFlash", z=0.5, active=False):
    # Shown by whoever fires (menu soldier, menu enemy); switches itself off again.
    return O(name, [C("Light", lightType="point", color=[1, 0.8, 0.4, 1], intensity=3, range=4),
                    particles("fx/muzzle", count=6, life=0.06, speed=1.5, size=0.25),
                    C("AutoDisabler", time=0.08)], pos=(0, 0, z), active=active)


def gun_model(parent_scale=(0.12, 0.16, 0.7), material="enemies/gun"):
    return prop("Model", (0, 0, 0), parent_scale, MAT(material))


def weapon_object(w):
    name, wid, pid, picture, label_, fields, sound = w
    fields = dict(fields)
    fields.setdefault("bloodEffect", "prefabs/fx/blood.json")
    comps = [C("Weapon", fireSound=snd(sound), **fields)]
    children = []
    long = name in ("6HeavyMachineGun", "7GatlingGun", "8AssaultSniper", "10AK47", "4AssaultRifle")
    size = {"1Knife": (0.04, 0.06, 0.35), "2Pistol": (0.07, 0.14, 0.28), "5GrenadeThrow": (0.16, 0.16, 0.16)}.get(
        name, (0.09, 0.14, 0.9 if long else 0.6))
    children.append(prop("Model", (0, 0, size[2] / 2), size, MAT("weapons/metal"),
                         shape="sphere" if name == "5GrenadeThrow" else "cube"))
    if name == "5GrenadeThrow":
        # The throw animation plays whenever the grenade is drawn; its event plays the throw sound.
        comps += [C("Animation", clip="controllers/clips/grenade_throw.json", playAutomatically=True),
                  C("GrenadeSoundHandler")]
    elif name in ("9MP5", "10AK47", "6HeavyMachineGun", "4AssaultRifle"):
        comps += [C("Animation", clips=["controllers/clips/rifle_reload.json"], playAutomatically=False),
                  C("MachineGunReloadingEffect", magzineUp=snd("reload"), bulletOut=snd("empty_click"),
                    bulletIn=snd("reload"), magzineDown=snd("empty_click"), ready=snd("hit_marker"))]
    elif name == "7GatlingGun":
        comps += [C("Animation", clips=["controllers/clips/gatling_reload.json"], playAutomatically=False),
                  C("GatlingReloadingEffect", open=snd("empty_click"), bulletOut=snd("reload"),
                    bulletIn=snd("reload"), lock_=snd("empty_click"), ready=snd("hit_marker"))]
    elif name == "11GrenadeLauncherGun123":
        comps += [C("Animation", clips=["controllers/clips/launcher_reload.json"], playAutomatically=False),
                  C("GreanadeLauncherReloadEffect", open=snd("empty_click"), bulletOut=snd("reload"),
                    bulletIn=snd("reload"), close=snd("empty_click"), ready=snd("hit_marker"))]
    if name not in ("1Knife", "5GrenadeThrow"):
        children.append(muzzle_flash("MuzzleFlash", size[2] + 0.05))
    return O(name, comps, children, pos=(0.28, -0.25, 0.45), active=False)


def player_prefab():
    camera = O("Camera", [C("FpsCamera", fieldOfView=60, aimFieldOfView=40), C("Camera", fieldOfView=60,
                                                                            nearClipPlane=0.05, farClipPlane=400),
                          C("Crosshair", trackingRadius=0.35), C("AudioSource", playOnAwake=False)],
               [O("WeaponAudio", [C("AudioSource", playOnAwake=False)], tag="WeaponSource"),
                O("CrossHair3D", MESH("quad", MAT("fx/crosshair")), pos=(0, 0, 2), scale=(0.08, 0.08, 1)),
                O("Bob", [C("Headbobber", midpoint=0, bobbingAmount=0.02,
                             footsteps=[snd("footstep_1"), snd("footstep_2")]), C("AudioSource", playOnAwake=False)])]
               + [weapon_object(w) for w in WEAPONS], pos=(0, 0.7, 0))
    return O("Player", [
        C("CharacterController", radius=0.4, height=1.8),
        C("FpsController", walkSpeed=4.5, runSpeed=7.5, crouchSpeed=2, jumpSpeed=5),
        C("FpsInput"), C("TouchLook"), C("PlayerEventHandler"), C("WeaponHandler", switchTime=0.25),
        C("PlayerDamageHandler", health=100, maxHealth=100, deathSound=snd("player_hurt")),
        C("PainHud", fadeTime=0.5), C("FpsHud"), C("Inventory"), C("AudioSource", playOnAwake=False),
        C("PlayerManager"), C("ToGetActiveWeaponStatus"), C("AssignWeaponHandlerScript"),
        C("ShootScript", tracer="prefabs/fx/tracer.json#Rigidbody", tracerSpawnPoint="./Camera/CrossHair3D",
          tracerSpeed=60),
    ], [camera, prop("Body", (0, 0, 0), (0.7, 1.8, 0.7), MAT("menu/soldier"), shape="capsule")],
        tag="Player", layer=8)


GOONS = {
    # name: gun (fireRate, accuracy, damage, range), body scale, agent speed, behaviour tuning
    "goon_trooper": dict(gun=(2.0, 0.45, 3, 30), scale=1.0, speed=3.2, sight=35, preferred=12, shot="enemy_shot_1"),
    "goon_scout": dict(gun=(3.0, 0.35, 2, 25), scale=0.92, speed=4.2, sight=40, preferred=9, shot="enemy_shot_2"),
    "goon_heavy": dict(gun=(1.2, 0.55, 6, 35), scale=1.15, speed=2.6, sight=30, preferred=14, shot="enemy_shot_3"),
    "goon_elite": dict(gun=(2.5, 0.6, 4, 40), scale=1.05, speed=3.6, sight=45, preferred=16, shot="enemy_shot_1"),
}


def hit_boxes(scale, head_y):
    return [O("BodyHitBox", [C("BoxCollider", size=[0.7, 1.45, 0.5]), C("AiHitBox", multiplier=1)],
              tag="HitBox", layer=25, pos=(0, 0.8 * scale, 0)),
            O("HeadHitBox", [C("SphereCollider", radius=0.22 * scale), C("AiHitBox", multiplier=2)],
              tag="Head", layer=25, pos=(0, head_y, 0))]


def health_bar(y):
    # Above the head, turned to the player; drawn once world-space bars are drawn.
    return O("HealthBar", [C("FaceCamera_Late")],
             [O("Back", MESH("quad", MAT("fx/smoke")), scale=(0.8, 0.1, 1)),
              O("Fill", [RT("mc", (0, 0), (80, 10)), IMG("health_bar", filled="horizontal", raycast=False)])],
             pos=(0, y, 0))


def agent_root(name, body_children, scale, speed, gun, shot, sight, preferred, extra=(), anim_switch=True,
               children_after=()):
    fire_rate, accuracy, damage, rng = gun
    comps = [C("NavMeshAgent", speed=speed, radius=0.4, height=1.8 * scale, stoppingDistance=1.0),
             C("Rigidbody", isKinematic=True, useGravity=False),
             C("AiHealth", health=100),
             C("AiBehaviour", body="./Model", eyes="./Model/Head", sightRange=sight, preferredDistance=preferred),
             C("AiGun", fireRate=fire_rate, accuracy=accuracy, damage=damage, range=rng, shotSound=snd(shot),
               source=".", muzzle="./Model/Gun/Muzzle"),
             C("AudioSource", playOnAwake=False),
             C("HeathBarControler", healthCanvas="./HealthBar", healthBar="./HealthBar/Fill")]
    if anim_switch:
        comps.append(C("AiAnimationSwitch", animator="./Model"))
    comps += list(extra)
    return O(name, comps, [O("Model", body_children[0], body_children[1])] + hit_boxes(scale, 1.75 * scale)
             + [health_bar(2.25 * scale)] + list(children_after))


def goon_prefab(name, t):
    s = t["scale"]
    body = ([C("Animator", controller="controllers/goon.json")],
            [O("Hips", pos=(0, 0.95 * s, 0)),
             O("Body", [C("SkinnedMeshRenderer", mesh="capsule", rootBone="../Hips",
                          materials=[MAT("enemies/goon_grey")])], pos=(0, 1.0 * s, 0), scale=(0.7 * s, 0.9 * s, 0.5 * s)),
             O("Head", MESH("sphere", MAT("enemies/skin")), pos=(0, 1.75 * s, 0), scale=(0.4 * s,) * 3),
             O("Gun", MESH("cube", MAT("enemies/gun")) + [C("Rigidbody", isKinematic=True),
                                                         C("BoxCollider", size=[1, 1, 1], enabled=False)],
               [O("Muzzle", pos=(0, 0, 0.55), children=[muzzle_flash("MuzzleFlash", 0)])],
               pos=(0.28 * s, 1.25 * s, 0.35), scale=(0.1, 0.14, 0.7))])
    return agent_root(name, body, s, t["speed"], t["gun"], t["shot"], t["sight"], t["preferred"],
                      extra=[C("EnemyController", enemyWeapon="./Model/Gun", Weapon="./Model/Gun", Enemy="./Model",
                               EnemyMesh="./Model/Body", WeaponDestroyerTime=60)])


def robot_prefab():
    s = 1.5
    body = ([C("Animator", controller="controllers/robot.json"), C("CapsuleCollider", radius=0.6, height=2.6),
             C("RoboticBossWrapper", m_=MAT("enemies/robot_dissolve"), capsuleCol=".", enemyController="..")],
            [O("Hips", pos=(0, 1.3, 0)),
             O("Body", [C("SkinnedMeshRenderer", mesh="capsule", rootBone="../Hips",
                          materials=[MAT("enemies/robot_dissolve")])], pos=(0, 1.3, 0), scale=(1.1, 1.3, 0.9)),
             O("Head", MESH("cube", MAT("enemies/boss_chrome")), pos=(0, 2.6, 0), scale=(0.5, 0.4, 0.5)),
             O("Gun", MESH("cylinder", MAT("enemies/gun")) + [C("Rigidbody", isKinematic=True),
                                                             C("BoxCollider", size=[1, 1, 1], enabled=False)],
               [O("Muzzle", pos=(0, 1.0, 0), children=[muzzle_flash("MuzzleFlash", 0)])],
               pos=(0.8, 1.6, 0.4), rot=(90, 0, 0), scale=(0.2, 0.5, 0.2))])
    # The death shatters the head and drops the gun; the body falls and dissolves (RoboticBossWrapper),
    # so it is not the mesh that shatters. The body leaves the agent at its death and removes
    # itself once dissolved; the agent's body delay is only the upper bound.
    robot = agent_root("RobotBoss", body, s, 2.4, (4.0, 0.4, 4, 40), "gatling_shot", 45, 15, anim_switch=False,
                       extra=[C("EnemyController", enemyWeapon="./Model/Gun", Weapon="./Model/Gun", Enemy="./Model",
                                EnemyMesh="./Model/Head", WeaponDestroyerTime=60)])
    robot["children"][0]["layer"] = 2  # the body capsule stops nothing: the hit boxes take the shots
    for c in robot["components"]:
        if c["type"] == "AiBehaviour":
            c["bodyDestroyDelay"] = 10
    return robot


def hand_enemy_prefab(name, component, controller_path, health, shot, material, scale=1.0, fields=None):
    s = scale
    fields = dict(fields or {})
    return O(name, [
        C("CapsuleCollider", radius=0.4 * s, height=1.8 * s, center=[0, 0.9 * s, 0]),
        C("NavMeshAgent", speed=3.0, radius=0.4, height=1.8 * s, stoppingDistance=1.5),
        C("Animator", controller=controller_path),
        C("AudioSource", playOnAwake=False),
        C(component, health=health, maxHealth=health, minDeathDelay=0.1, maxDeathDelay=0.4,
          deathSound=snd("death_cry_2"), GunSound=snd(shot), **fields),
        C("SurfaceIdentifier", surface="Flesh", impactEffect="prefabs/fx/blood.json", impactLifetime=0.5),
    ], [O("Model", [], [
        prop("Body", (0, 0.95 * s, 0), (0.75 * s, 0.95 * s, 0.55 * s), MAT(material), shape="capsule"),
        O("Head", MESH("sphere", MAT("enemies/skin")), pos=(0, 1.75 * s, 0), scale=(0.4 * s,) * 3),
        O("Gun", MESH("cube", MAT("enemies/gun")), [muzzle_flash("MuzzleFlash", 0.55)],
          pos=(0.3 * s, 1.25 * s, 0.35), scale=(0.1, 0.14, 0.7))])])


def fx_prefabs(out):
    out.put("prefabs/fx/blood.json", O("BloodEffect", [
        particles("fx/blood", count=14, life=0.45, speed=2.5, size=0.12, gravity=1.0, angle=60),
        C("cfxBloodParticleDestroyer")]))
    out.put("prefabs/fx/impact.json", O("ImpactEffect", [
        particles("fx/spark", count=8, life=0.25, speed=4, size=0.06, angle=45)]))
    out.put("prefabs/fx/explosion.json", O("Explosion", [
        C("Explosion", radius=5, damage=80, force=600, lifetime=2.5),
        C("Light", lightType="point", color=[1, 0.6, 0.2, 1], intensity=8, range=12),
        C("explosion_light", lifeTime=0.8),
        particles("fx/fire", count=40, life=0.8, speed=6, size=0.5, angle=180)],
        [O("Smoke", [particles("fx/smoke", count=20, life=2.0, speed=1.5, size=1.2, angle=90)]),
         O("Shockwave", [particles("fx/spark", count=12, life=0.3, speed=12, size=0.2, angle=180),
                         C("Particlemove", speed=20), C("SelfDestruct", lifeTime=0.3)])]))
    out.put("prefabs/fx/grenade.json", O("Grenade", MESH("sphere", MAT("weapons/metal")) + [
        C("Projectile", gravity=9.81, fuse=2.5, explosion="prefabs/fx/explosion.json"), C("GrenadeDestroyer_")],
        scale=(0.16, 0.16, 0.16)))
    out.put("prefabs/fx/launcher_shell.json", O("LauncherShell", MESH("capsule", MAT("weapons/accent")) + [
        C("Projectile", gravity=3.0, fuse=0, explosion="prefabs/fx/explosion.json"), C("GrenadeDestroyer")],
        scale=(0.1, 0.1, 0.1)))
    out.put("prefabs/fx/barrel_explosion.json", O("BarrelExplosion", [
        C("Light", lightType="point", color=[1, 0.55, 0.2, 1], intensity=10, range=14),
        C("explosion_light", lifeTime=1.0),
        particles("fx/fire", count=60, life=1.0, speed=8, size=0.7, angle=180),
        C("AudioSource", clip=snd("explosion"), playOnAwake=True),
        C("SelfDestruct", lifeTime=3)],
        [O("Debris", [particles("fx/smoke", count=24, life=2.5, speed=3, size=1.0, angle=120)])]))
    out.put("prefabs/fx/blast_cube.json", O("BlastVolume", [
        C("BoxCollider", size=[6, 3, 6], isTrigger=True, center=[0, 1.5, 0]), C("BarrelDamage")]))
    out.put("prefabs/fx/tracer.json", O("Tracer", MESH("cube", MAT("fx/tracer")) + [
        C("Rigidbody", useGravity=False), C("TracerScript", despawnTime=0.6)], scale=(0.03, 0.03, 0.6)))


def enemy_prefabs(out):
    for name, t in GOONS.items():
        out.put("prefabs/enemies/%s.json" % name, goon_prefab(name, t))
    out.put("prefabs/enemies/robot_boss.json", robot_prefab())
    out.put("prefabs/enemies/soldier.json", hand_enemy_prefab(
        "Soldier", "Soldier", "controllers/soldier.json", 80, "enemy_shot_2", "enemies/goon_camo",
        fields=dict(head="./Model/Head", AttackDistance=12, FollowDistance=25, AttackProbability=0.4,
                    HitAccuracy=0.35, DamagePoints=3)))
    # The boss follows the player across the whole arena (FollowDistance beyond its diagonal) and
    # stops to shoot once in sight within AttackDistance.
    out.put("prefabs/enemies/boss.json", hand_enemy_prefab(
        "Boss", "BossAIScript", "controllers/boss.json", 500, "enemy_shot_3", "enemies/boss_crimson", scale=1.35,
        fields=dict(head="./Model/Head", AttackDistance=14, FollowDistance=100, AttackProbability=0.5,
                    HitAccuracy=0.4, DamagePoints=5)))
    # A mission character at the destination of some levels.
    out.put("prefabs/enemies/commander.json", O("Commander", [
        C("Animator", controller="controllers/taunt.json"), C("MissionObjectModelController")],
        [O("Model", [], [prop("Body", (0, 1.0, 0), (0.8, 1.0, 0.6), MAT("enemies/boss_crimson"), shape="capsule"),
                         prop("Head", (0, 1.85, 0), (0.42, 0.42, 0.42), MAT("enemies/skin"), shape="sphere")])]))


# ============================================================================ layouts

class Layout:
    """One arena of an environment: geometry and the named spots the level table places things on."""

    def __init__(self, key, env, size, start, yaw, spawn_a, spawn_b, spots, covers, pillars=(), trees=(),
                 wall_h=4.0, ramps=()):
        self.key, self.env, self.size = key, env, size
        self.start, self.yaw = start, yaw
        self.spawn_a, self.spawn_b = spawn_a, spawn_b
        self.spots = spots  # site1, site2, door, key, route (list), barrels (list), boss, zone, guards (list)
        self.covers, self.pillars, self.trees, self.wall_h, self.ramps = covers, pillars, trees, wall_h, ramps

    @property
    def prefab(self):
        return "prefabs/levels/%s.json" % self.key

    def build(self):
        m = ENVS[self.env]["mats"]
        hard, soft = ("Metal", "Metal") if self.env != 3 else ("Rock", "Wood")
        w, d = self.size
        h = self.wall_h
        geo = [solid("Floor", (0, -0.5, 0), (w, 1, d), MAT(m["floor"]), surface=hard)]
        geo += [solid("WallN", (0, h / 2, d / 2 + 0.5), (w + 2, h, 1), MAT(m["wall"]), surface=hard),
                solid("WallS", (0, h / 2, -d / 2 - 0.5), (w + 2, h, 1), MAT(m["wall"]), surface=hard),
                solid("WallE", (w / 2 + 0.5, h / 2, 0), (1, h, d), MAT(m["wall"]), surface=hard),
                solid("WallW", (-w / 2 - 0.5, h / 2, 0), (1, h, d), MAT(m["wall"]), surface=hard)]
        for i, (x, z, sx, sz, sy) in enumerate(self.covers):
            geo.append(solid("Cover%d" % (i + 1), (x, sy / 2, z), (sx, sy, sz), MAT(m["cover"]), surface=soft))
        for i, (x, z, r) in enumerate(self.pillars):
            geo.append(solid("Pillar%d" % (i + 1), (x, h / 2, z), (r, h, r), MAT(m["trim"]), surface=hard))
        for i, (x, z, r) in enumerate(self.trees):
            geo.append(solid("Trunk%d" % (i + 1), (x, 2.5, z), (r, 5, r), MAT(m["cover"]), shape="cylinder",
                             surface=soft))
            geo.append(prop("Crown%d" % (i + 1), (x, 6, z), (r * 4, r * 3, r * 4), MAT(m["trim"]), shape="sphere"))
        for i, (x, z, sx, sz, rise, yaw) in enumerate(self.ramps):
            length = math.hypot(sz, rise)
            angle = math.degrees(math.atan2(rise, sz))
            geo.append(solid("Ramp%d" % (i + 1), (x, rise / 2, z), (sx, 0.3, length), MAT(m["trim"]),
                             rot=(-angle, yaw, 0)))
        # Light strips along the walls.
        geo += [prop("StripN", (0, h - 0.3, d / 2 - 0.05), (w * 0.8, 0.12, 0.05), MAT(m["accent"])),
                prop("StripS", (0, h - 0.3, -d / 2 + 0.05), (w * 0.8, 0.12, 0.05), MAT(m["accent"]))]
        return O("Level", [C("LevelHandler", playerPos="./Start", playerEulerAngle=[0, self.yaw]),
                           C("NavMeshSurface", agentRadius=0.4, agentHeight=1.8, agentClimb=0.4, cellSize=0.25)],
                 [O("Geometry", [], geo),
                  O("Start", pos=(self.start[0], 1.0, self.start[2])),
                  O("Lamp", [C("Light", lightType="point", color=ENVS[self.env]["sun"], intensity=1.5,
                               range=max(w, d))], pos=(0, h + 2, 0))])


LAYOUTS = {
    1: [
        Layout("scifi1_courtyard", 1, (44, 44), (0, 0, -18), 0,
               spawn_a=[(-14, 16), (-5, 18), (5, 18), (14, 16)], spawn_b=[(-18, 2), (18, 2), (-17, 10), (17, 10)],
               spots=dict(site1=(-10, 6), site2=(10, 6), door=(-21, -12), key=(15, -12),
                          route=[(-12, -8), (-12, 8), (0, 15)], barrels=[(-6, 11), (6, 11), (12, 0), (-13, -2)],
                          boss=(0, 12), zone=(0, -4), guards=[(-8, 14), (8, 14)], heli=(16, -16)),
               covers=[(-8, -6, 3, 1.2, 1.4), (8, -6, 3, 1.2, 1.4), (0, 2, 6, 1.2, 1.4), (-15, 6, 1.5, 4, 2),
                       (15, 6, 1.5, 4, 2), (-4, 10, 1.5, 1.5, 1.6), (4, 10, 1.5, 1.5, 1.6)],
               pillars=[(-10, -14, 1.2), (10, -14, 1.2), (-10, 18, 1.2), (10, 18, 1.2)]),
        Layout("scifi1_hangar", 1, (56, 40), (-22, 0, 0), 90,
               spawn_a=[(20, -12), (22, 0), (20, 12)], spawn_b=[(4, -16), (4, 16), (10, 0)],
               spots=dict(site1=(6, -8), site2=(6, 8), door=(-14, 19.5), key=(-8, -16),
                          route=[(-12, -10), (0, -12), (14, -6)], barrels=[(12, -10), (12, 10), (16, 0), (-4, 0)],
                          boss=(14, 0), zone=(-8, 0), guards=[(10, -14), (10, 14)], heli=(-20, 14)),
               covers=[(-12, 0, 1.5, 6, 1.5), (0, -6, 4, 1.5, 1.6), (0, 6, 4, 1.5, 1.6), (12, -4, 2, 2, 2.2),
                       (12, 4, 2, 2, 2.2), (-4, -14, 6, 2, 3), (-4, 14, 6, 2, 3)],
               pillars=[(-18, -12, 1.5), (-18, 12, 1.5), (6, -12, 1.5), (6, 12, 1.5), (18, -8, 1.5), (18, 8, 1.5)],
               wall_h=6),
        Layout("scifi1_dock", 1, (30, 64), (0, 0, -28), 0,
               spawn_a=[(-9, 26), (0, 28), (9, 26)], spawn_b=[(-12, 4), (12, 4), (-12, 14), (12, 14)],
               spots=dict(site1=(-7, 10), site2=(7, 18), door=(14.5, -14), key=(-11, -16),
                          route=[(8, -16), (-8, 0), (0, 22)], barrels=[(-4, 6), (4, 14), (-6, 22), (8, -2)],
                          boss=(0, 20), zone=(0, -14), guards=[(-9, 0), (9, 0)], heli=(10, -26)),
               covers=[(-5, -18, 2, 1, 1.2), (5, -12, 2, 1, 1.2), (-6, -4, 4, 1, 1.4), (6, 2, 4, 1, 1.4),
                       (0, 10, 3, 1.5, 1.6), (-8, 16, 1.5, 1.5, 1.6), (8, 22, 1.5, 1.5, 1.6)],
               pillars=[(-13, -8, 1), (13, -8, 1), (-13, 20, 1), (13, 20, 1)]),
    ],
    2: [
        Layout("scifi2_foundry", 2, (48, 48), (-20, 0, -20), 45,
               spawn_a=[(20, 20), (8, 20), (20, 8)], spawn_b=[(-18, 14), (14, -18), (-6, -4)],
               spots=dict(site1=(-6, 12), site2=(12, -6), door=(-24.5, 4), key=(-18, 20),
                          route=[(-12, -4), (-3, 10), (14, 16)], barrels=[(4, 14), (14, 4), (-8, 4), (4, -8)],
                          boss=(12, 12), zone=(-10, -10), guards=[(0, 16), (16, 0)], heli=(-20, 18)),
               covers=[(-14, -8, 8, 1, 3), (-8, -14, 1, 8, 3), (0, 4, 1, 10, 3), (4, 0, 10, 1, 3),
                       (14, 12, 2, 2, 2), (12, 14, 2, 2, 2), (-16, 8, 3, 3, 1.6), (8, -16, 3, 3, 1.6)],
               pillars=[(-4, -4, 2), (10, 10, 2)], wall_h=7),
        Layout("scifi2_turretyard", 2, (60, 36), (-26, 0, 0), 90,
               spawn_a=[(24, -10), (26, 0), (24, 10)], spawn_b=[(0, -14), (0, 14), (12, -14), (12, 14)],
               spots=dict(site1=(8, -6), site2=(8, 6), door=(-16, 18.5), key=(-14, -14),
                          route=[(-16, 8), (-2, 10), (14, 4)], barrels=[(16, -8), (16, 8), (2, 0), (-10, -6)],
                          boss=(18, 0), zone=(-12, 0), guards=[(10, -12), (10, 12)], heli=(-24, 14)),
               covers=[(-16, -4, 2, 4, 1.5), (-16, 6, 2, 2, 1.5), (-4, -8, 4, 2, 2), (-4, 8, 4, 2, 2),
                       (6, 0, 2, 6, 2.5), (18, -4, 3, 2, 1.8), (18, 6, 3, 2, 1.8)],
               pillars=[(-6, 0, 3), (14, -12, 2), (14, 12, 2)], wall_h=5),
        Layout("scifi2_catwalks", 2, (40, 56), (0, 0, -24), 0,
               spawn_a=[(-12, 24), (0, 26), (12, 24)], spawn_b=[(-16, 6), (16, 6), (-16, -6), (16, -6)],
               spots=dict(site1=(-10, 14), site2=(10, 14), door=(12, -28.5), key=(-16, -20),
                          route=[(-8, -14), (8, -2), (0, 16)], barrels=[(-6, 18), (6, 18), (0, 4), (-12, -10)],
                          boss=(0, 18), zone=(0, -12), guards=[(-14, 12), (14, 12)], heli=(-16, -22)),
               covers=[(-10, -16, 6, 1, 1.4), (10, -10, 6, 1, 1.4), (-6, 0, 1, 6, 2), (6, 0, 1, 6, 2),
                       (0, 8, 8, 1, 1.4), (-14, 20, 2, 2, 2.4), (14, 20, 2, 2, 2.4)],
               pillars=[(-18, -24, 1.5), (18, -24, 1.5), (-18, 24, 1.5), (18, 24, 1.5)], wall_h=6,
               ramps=[(-17, -14, 3, 6, 1.2, 0), (17, -14, 3, 6, 1.2, 0)]),
    ],
    3: [
        Layout("scifi3_clearing", 3, (60, 60), (0, 0, -26), 0,
               spawn_a=[(-18, 24), (0, 26), (18, 24)], spawn_b=[(-26, 0), (26, 0), (-20, 12), (20, 12)],
               spots=dict(site1=(-12, 10), site2=(12, 10), door=(-29.5, -12), key=(-24, -20),
                          route=[(14, -16), (-10, -2), (0, 20)], barrels=[(-6, 14), (6, 14), (16, 4), (-18, 4)],
                          boss=(0, 14), zone=(0, -10), guards=[(-10, 20), (10, 20)], heli=(22, -22)),
               covers=[(-8, -12, 3, 1.5, 1.2), (10, -6, 1.5, 3, 1.2), (-14, 4, 4, 1.5, 1.4), (14, 16, 4, 1.5, 1.4)],
               trees=[(-20, -14, 1.2), (20, -16, 1.2), (-4, -18, 1.0), (6, -2, 1.4), (-22, 18, 1.2), (22, 22, 1.2),
                      (-6, 6, 1.0), (4, 22, 1.0), (-26, -4, 1.0), (26, 8, 1.0)], wall_h=3),
        Layout("scifi3_rivercamp", 3, (70, 40), (-30, 0, -12), 60,
               spawn_a=[(28, 12), (30, 0), (28, -12)], spawn_b=[(6, 16), (6, -16), (16, 0)],
               spots=dict(site1=(10, 8), site2=(10, -8), door=(-16, 19.5), key=(-20, -16),
                          route=[(-16, 4), (0, 10), (18, 4)], barrels=[(18, 10), (18, -10), (4, 0), (-6, -12)],
                          boss=(22, 0), zone=(-12, 0), guards=[(16, 14), (16, -14)], heli=(-28, 14)),
               covers=[(-18, -6, 1.2, 8, 1.3), (-4, 6, 1.2, 8, 1.3), (8, -4, 6, 1.2, 1.3), (22, 6, 1.2, 6, 1.3),
                       (22, -8, 1.2, 6, 1.3)],
               trees=[(-26, 8, 1.2), (-10, -14, 1.4), (0, -6, 1.0), (12, 14, 1.2), (26, -16, 1.2), (-30, -16, 1.0)],
               wall_h=3),
        Layout("scifi3_ridge", 3, (46, 62), (-18, 0, -26), 30,
               spawn_a=[(-14, 26), (4, 28), (18, 22)], spawn_b=[(-18, 6), (18, 2), (0, 12), (-6, -4)],
               spots=dict(site1=(-12, 16), site2=(14, 14), door=(22.5, -20), key=(-20, 8),
                          route=[(-8, -14), (10, -2), (2, 20)], barrels=[(-8, 20), (10, 18), (6, 6), (-14, 0)],
                          boss=(2, 20), zone=(-6, -14), guards=[(-16, 20), (16, 18)], heli=(20, -26)),
               covers=[(-12, -18, 4, 1.2, 1.2), (8, -16, 1.2, 4, 1.2), (-2, -6, 5, 1.2, 1.3), (12, 6, 1.2, 5, 1.3),
                       (-16, 10, 4, 1.2, 1.3)],
               trees=[(-20, -8, 1.2), (18, -10, 1.2), (-4, 4, 1.0), (6, 24, 1.2), (-20, 24, 1.0), (20, 28, 1.0)],
               wall_h=3, ramps=[(0, 0, 4, 6, 1.0, 0)]),
    ],
}


# ============================================================================ level table

# Each environment cycles through ten mission kinds, starting at its own place in the cycle so the
# three play differently; later levels combine kinds. Level 1 is always a plain quota mission (in
# environment 1 it is the opening episode).
CYCLE = ["quota", "bomb1", "barrels", "door", "guards", "bomb2", "route", "keydoor", "barrels_guards", "boss"]
CYCLE_OFFSET = {1: 0, 2: 4, 3: 7}
BASE_FEATURES = {
    "quota": set(), "bomb1": {"bomb1"}, "barrels": {"barrels"}, "door": {"door"}, "guards": {"guards"},
    "bomb2": {"bomb2"}, "route": {"route"}, "keydoor": {"key", "door"}, "barrels_guards": {"barrels", "guards"},
    "boss": {"boss", "guards", "heli"},
}


def level_kind(env, n):
    if n == 1:
        return "episode" if env == 1 else "quota"
    return CYCLE[(n - 1 + CYCLE_OFFSET[env]) % len(CYCLE)]


def level_features(env, n):
    kind = level_kind(env, n)
    f = set(BASE_FEATURES.get(kind, set()))
    if kind == "episode":
        f = {"episode", "route"}
    if n > 30 and ("bomb1" in f or "bomb2" in f):
        f.add("barrels")
    if n > 40 and "door" in f:
        f.add("guards")
    if n > 45 and kind == "route":
        f.add("bomb1")
    return kind, f


def bombs_of(features):
    return 2 if "bomb2" in features else 1 if "bomb1" in features else 0


def layout_for(env, n):
    return LAYOUTS[env][(n - 1) % len(LAYOUTS[env])]


def enemy_power(env, n):
    return ENVS[env]["power"] + ENVS[env]["step"] * (n - 1)


def spawn_group(prefix, points, env, n, boss_point=None):
    """Spawn points; the share of berserkers and of wandering or patrolling idlers grows with the level."""
    pts = []
    for i, (x, z) in enumerate(points):
        k = i + n + env
        ai = 1 if (k % 10) >= min(6, n // 10 + 1) else 2
        behaviour = (1, 3, 2)[k % 3] if n > 3 else 1
        fields = dict(spawnPoint=".", enemyPower=enemy_power(env, n), AI_ID=ai, behaviour_ID=behaviour)
        if boss_point == i:
            fields.update(isBoss=True, enemyPower=enemy_power(env, n) * 4)
        pts.append(O("%s%d" % (prefix, i + 1), [C("EnemyGenerator", **fields)], pos=(x, 0, z)))
    return O("EnemiesPos", [C("SpawnPointsManager", SpawnPointsDetected=["./%s" % p["name"] for p in pts])],
             children=pts)


def toward(a, b, dist):
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz) or 1
    return (a[0] + dx / length * dist, a[1] + dz / length * dist)


def yaw_to(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


# Per-level widgets live on a small canvas of the level, so they exist only where the level needs them.
def level_hud(features, env, n):
    kids = []
    if "bomb1" in features or "bomb2" in features:
        for k in range(1, bombs_of(features) + 1):
            kids.append(UI("PlantPanel%d" % k, "bc", (0, 230), (560, 200), [IMG("btn_panel", [0, 0, 0, 0.6])], [
                label("Caption", "PLANT BOMB", "tc", (0, -10), (520, 50), 34),
                BTN("BtnPlant", "HOLD", anchor="mc", pos=(0, 5), size=(220, 70), sprite="btn_round",
                    press=[bind("../../../BombSite%d" % k, "OnButtonDown")],
                    release=[bind("../../../BombSite%d" % k, "OnButtonUp")]),
                UI("BarFrame", "bc", (0, 20), (480, 26), [dict(IMG("progress_bar", [1, 1, 1, 0.5]), enabled=False)], [
                    UI("Bar", "full", (0, 0), (-6, -6), [IMG("white", [1, 0.75, 0.1, 1], filled="horizontal",
                                                             fill=0)])])], active=False))
        kids.append(UI("Countdown", "tc", (0, -200), (260, 150), [IMG("btn_round", [0, 0, 0, 0.6]),
                                                                  C("AudioSource", playOnAwake=False),
                                                                  C("soundplay", count5=snd("countdown_5"),
                                                                    count4=snd("countdown_4"),
                                                                    count3=snd("countdown_3"),
                                                                    count2=snd("countdown_2"),
                                                                    count1=snd("countdown_1"))],
                       [label("Number", "5", "full", (0, 0), (0, 0), 90, [1, 0.3, 0.2, 1])], active=False))
        kids.append(BTN("Detonate", "DETONATE", [bind("../../Detonator", "OnBombTrigger", ".")], "br",
                        (-420, 420), (300, 110), "white", ACCENT, active=False))
    if "door" in features:
        kids.append(UI("DoorPanel", "bc", (0, 230), (560, 120), [IMG("btn_panel", [0, 0, 0, 0.6])], [
            label("Caption", "OPENING DOOR", "tc", (0, -8), (520, 50), 32),
            UI("BarFrame", "bc", (0, 18), (480, 26), [IMG("progress_bar", [1, 1, 1, 0.5])], [
                UI("Bar", "full", (0, 0), (-6, -6), [IMG("white", [0.3, 0.8, 1, 1], filled="horizontal", fill=1)])])],
            active=False))
        kids.append(label("DoorDistance", "", "tr", (-40, -330), (260, 50), 30, align="middleRight"))
    if "key" in features:
        kids.append(UI("KeyDisplay", "tl", (40, -300), (220, 80), [IMG("btn_panel", [0, 0, 0, 0.5])], [
            UI("Icon", "ml", (10, 0), (64, 64), [IMG("lock")]),
            label("Count", "0/1", "mr", (-10, 0), (120, 64), 38, align="middleRight")], active=False))
    if "route" in features:
        # The guide turns the arrow by (0, 180, angle + 180): seen from behind and half turned, so its
        # picture points down within it and the two turns bring it round to the target.
        kids.append(UI("RouteArrow", "tc", (0, -170), (90, 90), [], [
            O("Picture", [RT("full", (0, 0), (0, 0)), IMG("arrow", [1, 0.85, 0.2, 1], raycast=False)], rot=(0, 0, 180))]))
        kids.append(label("RouteDistance", "", "tc", (0, -260), (240, 50), 32))
    if not kids:
        return None
    # Under the main canvas, so its pause and end-of-mission panels cover the level's own HUD.
    return canvas_root("LevelHud", kids, order=-1)


def bomb_objects(features, layout, env, n):
    count = bombs_of(features)
    objs = []
    sites = [layout.spots["site1"], layout.spots["site2"]][:count]
    start = (layout.start[0], layout.start[2])
    for k, (x, z) in enumerate(sites, 1):
        site = C("BombAdjuster", level_UI="../LevelHud/PlantPanel%d" % k,
                 bombPlacingBar="../LevelHud/PlantPanel%d/BarFrame/Bar" % k, bomb="../PlantedBomb%d" % k,
                 bombTriggerObject="../Detonator", Arrows="../Arrows%d" % k, bombsprite="./Marker",
                 isMultiBomb=count == 2)
        if count == 2:
            site["levelHandler"] = ".."
        if "guards" in features and k == count:
            site["enemiesOnBombPlant"] = "../Guards"
        objs.append(O("BombSite%d" % k, [C("BoxCollider", isTrigger=True, size=[3, 2.4, 3], center=[0, 1.4, 0]), site],
                      [O("Marker", MESH("quad", MAT("props/site_marker")) + [
                          C("materialChanger", delay=0.5, origional=MAT("props/site_marker"),
                            FadeMaterial=MAT("props/site_marker_faded"))],
                         pos=(0, 0.05, 0), rot=(90, 0, 0), scale=(2.5, 2.5, 1))], pos=(x, 0, z)))
        objs.append(O("PlantedBomb%d" % k, MESH("cube", MAT("props/bomb")) + [
            C("AudioSource", clip=snd("bomb_beep"), playOnAwake=False, volume=0.6),
            C("PlayThisSound", duratin=0.5, repeatTime=1.0)],
            [prop("Light", (0, 0.3, 0), (0.3, 0.3, 0.3), MAT("props/bomb_light"), shape="sphere")],
            pos=(x, 0.2, z), scale=(0.6, 0.4, 0.4), active=False))
        ax, az = toward((x, z), start, 4)
        objs.append(O("Arrows%d" % k, [C("SpinLogic")], [
            O("Arrow", MESH("quad", MAT("props/arrow")), pos=(0, 2.5, 0), rot=(0, 0, 90), scale=(1, 1, 1))],
            pos=(x, 0, z)))
    objs.append(O("Detonator", [
        C("BombTriggerScript", bombExplosionParticle="../BombBlast", bombExplosionParticle2="../BombShock",
          playerManager="/Player", missionCompleteScreen="/MainCanvas/MissionComplete",
          explotionTimer="../LevelHud/Countdown", timer="../LevelHud/Countdown/Number",
          bombs=["../PlantedBomb%d" % k for k in range(1, count + 1)], objToOnBlast=["../BlastTarget"]),
        C("DisableObjOnDisableMM", obj="../LevelHud/Detonate")], active=False))
    cx, cz = sites[-1]
    objs.append(O("BombBlast", [C("Light", lightType="point", color=[1, 0.5, 0.2, 1], intensity=12, range=20),
                                particles("fx/fire", count=80, life=1.2, speed=10, size=0.9, angle=180),
                                C("ObjectDisabler", disableTime=3, isDiable=True)],
                  [O("Smoke", [particles("fx/smoke", count=30, life=3, speed=2, size=2, angle=120)])],
                  pos=(cx, 1, cz), active=False))
    objs.append(O("BombShock", [C("Boomb_Script"), C("destroy")], pos=(cx, 1, cz), active=False))
    # What the blast takes away: a generator beside the last site.
    objs.append(O("BlastTarget", [], [solid("Generator", (0, 1, 0), (1.6, 2, 1.2), MAT(ENVS[env]["mats"]["accent"]))],
                  pos=(cx + 2.5, 0, cz)))
    return objs


def door_objects(features, layout, env):
    dx, dz = layout.spots["door"]
    yaw = yaw_to((dx, dz), (0, 0))
    zx, zz = toward((dx, dz), (0, 0), 3.5)
    m = ENVS[env]["mats"]
    door = O("Door", [C("Animator", controller="controllers/door.json"), C("AudioSource", playOnAwake=False),
                      C("DestinationDistanceCalculator", startPoint="/Player", endPoint=".",
                        dis="../LevelHud/DoorDistance", source=".", enterSoundEffect=snd("door_open"),
                        doorOpenSound=snd("door_open"), doorClip=snd("door_open"),
                        doorOpenBG=snd("mission_complete"))],
             [solid("FrameL", (-2.3, 2, 0), (0.6, 4, 0.8), MAT(m["trim"])),
              solid("FrameR", (2.3, 2, 0), (0.6, 4, 0.8), MAT(m["trim"])),
              prop("Lintel", (0, 4.2, 0), (5.2, 0.5, 0.8), MAT(m["trim"])),
              O("Panel", MESH("cube", MAT("props/door")) + [C("BoxCollider", size=[1, 1, 1])],
                pos=(0, 1.75, 0), scale=(4, 3.5, 0.3))],
             pos=(dx, 0, dz), rot=(0, yaw, 0))
    zone = O("DoorZone", [C("BoxCollider", isTrigger=True, enabled=False, size=[4, 2.4, 3], center=[0, 1.4, 0]),
                          C("DoorOpeningScript", progressBar="../LevelHud/DoorPanel/BarFrame/Bar",
                            Level6_UI="../LevelHud/DoorPanel", door="../Door",
                            levelCompleteScreen="/MainCanvas/MissionComplete")],
             pos=(zx, 0, zz), rot=(0, yaw, 0))
    return [door, zone]


def key_objects(layout):
    kx, kz = layout.spots["key"]
    return [O("Key", [C("SphereCollider", isTrigger=True, radius=0.8, center=[0, 1.0, 0]),
                      C("KeyCollectionScript", keysCounterTag="../LevelHud/KeyDisplay/Count",
                        keyImage="../LevelHud/KeyDisplay/Icon", pickKeySprite=tex("key_icon")),
                      C("AudioSource", clip=snd("key_pickup"), playOnAwake=False)],
              [O("Spin", [C("SpinLogic", f_difX=1.5)], [prop("Model", (0, 1.0, 0), (0.25, 0.6, 0.08),
                                                          MAT("props/key"))])],
              pos=(kx, 0, kz))]


def route_objects(layout, with_commander):
    route = layout.spots["route"]
    targets = []
    for i, (x, z) in enumerate(route):
        last = i == len(route) - 1
        comps = MESH("cylinder", MAT("props/target"))
        if not last:  # the destination is the last target: the arrow keeps pointing at it
            comps = [C("BoxCollider", isTrigger=True, size=[1, 1, 1], center=[0, 0.1, 0]),
                     C("TargetPassDetector")] + comps
        targets.append(O("Target%d" % (i + 1), comps, pos=(x, 1.6, z), scale=(3, 1.4, 3)))
    objs = [O("Route", [C("NavigationManager", arrow="../LevelHud/RouteArrow", playerTransform="/Player",
                          targets=["./Target%d" % (i + 1) for i in range(len(route))], disText="../LevelHud/RouteDistance",
                          destinationPoint=["./Target%d" % len(route)], distPoint=0)], targets)]
    if with_commander:
        x, z = route[-1]
        objs.append(O("Commander", prefab="prefabs/enemies/commander.json", pos=(x + 2, 0, z),
                      rot=(0, yaw_to((x, z), (0, 0)), 0)))
    return objs


def barrel_objects(layout, n):
    objs = []
    for i, (x, z) in enumerate(layout.spots["barrels"][: 2 + (n > 20) + (n > 40)]):
        objs.append(O("Barrel%d" % (i + 1), MESH("cylinder", MAT("props/barrel")) + [
            C("BoxCollider", size=[1, 2, 1]),
            C("BarrelExplotionHandlerScript", health=50, explosion="prefabs/fx/barrel_explosion.json",
              CubeClone="prefabs/fx/blast_cube.json", explosiveRadius=6, damage=60, explosiveForce=900),
            # Each shot that strikes the barrel is one hit on it.
            C("HitEvents", onHit=[bind(".", "DoDamageExplodeBarrel", component="BarrelExplotionHandlerScript")]),
            C("MeshFracture", pieces=16, force=8)], pos=(x, 0.6, z), scale=(0.9, 0.6, 0.9)))
    return objs


def guard_objects(features, layout, n):
    guards = []
    for i, (x, z) in enumerate(layout.spots["guards"]):
        guards.append(O("Guard%d" % (i + 1), prefab="prefabs/enemies/soldier.json", pos=(x, 0, z),
                        rot=(0, yaw_to((x, z), (layout.start[0], layout.start[2])), 0),
                        comps=[C("Soldier", Player="/Player", health=80 + 2 * n, maxHealth=80 + 2 * n)]))
    if "boss" in features:
        bx, bz = layout.spots["boss"]
        guards.append(O("Boss", prefab="prefabs/enemies/boss.json", pos=(bx, 0, bz),
                        comps=[C("BossAIScript", Player="/Player", health=400 + 10 * n, maxHealth=400 + 10 * n)]))
    zx, zz = layout.spots["zone"]
    objs = [O("Guards", children=guards, active=False)]
    if not ("bomb1" in features or "bomb2" in features) or "boss" in features:
        objs.append(O("GuardTrigger", [C("BoxCollider", isTrigger=True, size=[12, 2.4, 3], center=[0, 1.4, 0]),
                                       C("LevelEnemySpawningDetector", enemies="../Guards")], pos=(zx, 0, zz),
                      rot=(0, layout.yaw, 0)))
    return objs


def heli_object(layout, shown):
    hx, hz = layout.spots["heli"]
    return O("Helicopter", [C("AudioSource", clip=snd("gatling_shot"), playOnAwake=False)], [
        prop("Hull", (0, 3, 0), (2.4, 1.6, 5), MAT("props/heli"), shape="capsule", rot=(90, 0, 0)),
        O("Rotor", MESH("cube", MAT("weapons/metal")) + [C("SpinLogic", f_difX=12)], pos=(0, 4.1, 0),
          scale=(9, 0.05, 0.4)),
        prop("Tail", (0, 3.2, -3.5), (0.4, 0.4, 3), MAT("props/heli"))], pos=(hx, 0, hz), active=shown)


def episode_objects(layout):
    sx, _, sz = layout.start
    return [
        O("Jack", [C("Animator", controller="controllers/jack.json"), C("AudioSource", playOnAwake=False),
                   C("LevelOneManager", jack=".", PathAnimator="../PathAnimator", UI="/MainCanvas/HUD",
                     player="/Player", source=".", breathigSound=snd("player_hurt"),
                     jumpSoundEffect=snd("footstep_2"), targets="../Route", grenade="/MainCanvas/HUD/BtnGrenade")],
          [O("Model", [], [prop("Body", (0, 1.0, 0), (0.75, 0.95, 0.55), MAT("menu/jack"), shape="capsule"),
                           prop("Head", (0, 1.75, 0), (0.4, 0.4, 0.4), MAT("enemies/skin"), shape="sphere")])],
          pos=(sx, 0, sz + 6)),
        O("IntroCamera", [C("Camera", fieldOfView=55, depth=1),
                          C("Animation", clip="controllers/clips/intro_camera.json", playAutomatically=True)],
          pos=(sx + 6, 4, sz - 4), rot=(15, -40, 0)),
        # Play begins: the path hands over to the first-person camera and brings back what the
        # episode hid (player, heads-up display, grenade button, targets).
        O("PathAnimator", [C("Animation", clip="controllers/clips/first_person_path.json", playAutomatically=True),
                           C("CanvasDisabler", canvas="../IntroCamera"),
                           C("DisableObjOnDisableMM", obj="/Player"),
                           C("DisableObjOnDisableMM", obj="/MainCanvas/HUD"),
                           C("DisableObjOnDisableMM", obj="/MainCanvas/HUD/BtnGrenade"),
                           C("DisableObjOnDisableMM", obj="../Route")], active=False),
    ]


def level_instance(env, n):
    layout = layout_for(env, n)
    kind, f = level_features(env, n)
    handler = C("LevelHandler", Player="/Player", playerEulerAngle=[0, layout.yaw])
    boss_point = 0 if "boss" in f else None
    children = [spawn_group("A", layout.spawn_a, env, n),
                spawn_group("B", layout.spawn_b, env, n, boss_point=boss_point)]
    if "bomb1" in f or "bomb2" in f:
        children += bomb_objects(f, layout, env, n)
    if "door" in f:
        children += door_objects(f, layout, env)
        handler["door"] = "./Door"
        handler["isDoorOpen"] = False
    if "key" in f:
        children += key_objects(layout)
        handler["keysUIHolder"] = "./LevelHud/KeyDisplay"
    if "route" in f:
        children += route_objects(layout, with_commander=kind != "episode")
    if "barrels" in f:
        children += barrel_objects(layout, n)
    if "guards" in f or "boss" in f:
        children += guard_objects(f, layout, n)
    if "episode" in f:
        children += episode_objects(layout)
    children.append(heli_object(layout, "heli" in f))
    handler["helicopter"] = "./Helicopter"
    handler["isHeliShown"] = "heli" in f
    hud = level_hud(f, env, n)
    if hud:
        children.append(hud)
    return O("Level_%d" % n, [handler], children, active=False, prefab=layout.prefab)


def check_layouts():
    """Every spot lies inside its arena and off the solid geometry, so it is on the navmesh."""
    problems = []
    for env, layouts in LAYOUTS.items():
        for lay in layouts:
            w, d = lay.size
            blocks = [(x, z, sx / 2 + 0.6, sz / 2 + 0.6) for x, z, sx, sz, _ in lay.covers]
            blocks += [(x, z, r / 2 + 0.6, r / 2 + 0.6) for x, z, r in list(lay.pillars) + list(lay.trees)]
            pts = [("start", (lay.start[0], lay.start[2]))]
            pts += [("spawn_a", p) for p in lay.spawn_a] + [("spawn_b", p) for p in lay.spawn_b]
            for k, v in lay.spots.items():
                if k == "door":
                    continue
                pts += [(k, p) for p in (v if isinstance(v, list) else [v])]
            # The door zone reacts to every collider: keep enemies (and the guns they drop) away from it.
            zone = toward(lay.spots["door"], (0, 0), 3.5)
            pts.append(("doorzone", zone))
            for what, (x, z) in pts:
                near = 9 if what.startswith("spawn") else 5 if what != "doorzone" else 0
                if math.hypot(x - zone[0], z - zone[1]) < near:
                    problems.append("%s: %s %s too near the door zone %s" % (lay.key, what, (x, z), zone))
                if abs(x) > w / 2 - 0.8 or abs(z) > d / 2 - 0.8:
                    problems.append("%s: %s %s outside the arena" % (lay.key, what, (x, z)))
                for bx, bz, hx, hz in blocks:
                    if abs(x - bx) < hx and abs(z - bz) < hz:
                        problems.append("%s: %s %s inside geometry at %s" % (lay.key, what, (x, z), (bx, bz)))
    return problems


# ============================================================================ level scenes

LM = "/MainCanvas/LevelManager"
HUD = "/MainCanvas/HUD"
SW = "/WeaponSwitcher"


def hud_button(name, text, anchor, pos, size=(150, 150), sprite="btn_round", **kw):
    return BTN(name, text, anchor=anchor, pos=pos, size=size, sprite=sprite, fsize=28, **kw)


def weapon_panel():
    buttons = []
    for i, w in enumerate(PANEL):
        col, row = i % 6, i // 6
        buttons.append(BTN("Weapon%d" % i, w[4], [bind(SW, "BtnOnWeaponClick", i)], "mc",
                           (-700 + col * 280, 120 - row * 260), (250, 220), "btn_panel", fsize=28,
                           children=[UI("Picture", "tc", (0, -20), (200, 130), [IMG(w[3], raycast=False)])]))
    return panel("WeaponPanel", [label("Title", "CHOOSE WEAPON", "tc", (0, -60), (800, 80), 56)] + buttons)


def pause_panel():
    sens = [BTN("Sensitivity%d" % i, ("LOW", "MEDIUM", "HIGH")[i], [bind(LM, "OnSensivityClick", i),
                                                                   bind(LM, "PlyOnClickSound")],
                "mc", (-300 + 300 * i, -20), (260, 90), "white", color=SENS_COLORS[0]) for i in range(3)]
    return panel("PausePanel", [
        label("Title", "PAUSED", "tc", (0, -80), (600, 100), 72),
        UI("HealthSummary", "tc", (0, -190), (500, 30), [IMG("health_bar", [0.9, 0.2, 0.2, 1], filled="horizontal"),
                                                        C("HealthBarUpdater",
                                                          HeathBarText=HUD + "/HealthFrame/HealthLabel")]),
        UI("SoundToggle", "mc", (-150, 140), (90, 90), [IMG("btn_round"),
                                                       C("Toggle", isOn=True, graphic="./Checkmark",
                                                         onValueChanged=[bind(LM, "OnSoundToggle", ".")])],
           [UI("Checkmark", "full", (0, 0), (-20, -20), [IMG("check_mark")])]),
        label("SoundCaption", "SOUND", "mc", (40, 140), (240, 80), 40, align="middleLeft"),
        label("SensitivityCaption", "LOOK SENSITIVITY", "mc", (0, 60), (600, 60), 36)] + sens + [
        BTN("BtnAutoFire", None, [bind(".", "BtnOnGAutoFireClick")], "mc", (0, -150), (120, 120), "autofire_off",
            extra=[C("BtnAutoFireHander", btnGAutoFire=".", btnAutoFireSprite=[tex("autofire_off"),
                                                                              tex("autofire_on")])]),
        BTN("BtnResume", "RESUME", [bind(LM, "RevertTime"), bind("..", "DisableCanvs"), bind(LM, "PlyOnClickSound")],
            "bc", (-330, 90)),
        BTN("BtnRestart", "RESTART", [bind(LM, "RevertTime"), bind(LM, "LoadSceneWithName", "")], "bc", (0, 90)),
        BTN("BtnMenu", "MENU", [bind(LM, "RevertTime"), bind(LM, "LoadSceneWithName", "MainMenu")], "bc",
            (330, 90)),
        label("HealthCaption", "HEALTH", "tc", (-340, -190), (160, 50), 32, align="middleRight"),
        label("AutoFireCaption", "AUTO FIRE", "mc", (190, -150), (260, 60), 36, align="middleLeft")],
        comps=[closer(".")])


def mission_complete_screen():
    offer = lambda name, title, method, price, picture: panel(name, [
        label("Title", title, "tc", (0, -60), (900, 90), 56),
        UI("Picture", "mc", (0, 80), (420, 240), [IMG(picture)]),
        label("Price", "%d" % price, "mc", (0, -90), (400, 70), 48, [1, 0.85, 0.2, 1]),
        UI("TotalCoins", "tr", (-60, -60), (300, 60), [TXT("0", 40, align="middleRight"), LIVE_CASH()]),
        BTN("BtnBuy", "BUY & EQUIP", [bind("..", method), bind(LM, "BtnOnNewWeaponOK")], "bc", (-200, 120)),
        BTN("BtnLater", "LATER", [bind("..", "DisableCanvs")], "bc", (200, 120))],
        comps=[C("Gunpannelhandler"), closer(".")], color=(0.02, 0.04, 0.08, 0.95))
    return panel("MissionComplete", [
        label("Title", "MISSION COMPLETE", "tc", (0, -90), (1200, 120), 80, [0.4, 1, 0.5, 1]),
        UI("Coin", "mc", (-200, 120), (90, 90), [IMG("coin")]),
        label("Reward", "0", "mc", (60, 120), (400, 100), 72, [1, 0.85, 0.2, 1], align="middleLeft"),
        label("TotalCaption", "CASH", "mc", (-120, 10), (240, 60), 36),
        UI("TotalCoins", "mc", (120, 10), (300, 60), [TXT("0", 40, align="middleLeft"), LIVE_CASH()]),
        BTN("BtnNext", "NEXT LEVEL", [bind("/LevelPlacementManager", "forlvlcounter"), bind(LM, "TriggerAds", 3),
                                      bind(LM, "BtnNextLevel")], "bc", (200, 120)),
        BTN("BtnMenu", "MENU", [bind(LM, "TriggerAds", 3), bind(LM, "LoadSceneWithName", "MainMenu")], "bc",
            (-200, 120)),
        offer("OfferMP5", "NEW WEAPON: MP5", "BuyButton", 20000, "weapon_mp5"),
        offer("OfferAK47", "NEW WEAPON: AK47", "BuyButtonAK47", 45000, "weapon_ak47"),
        panel("ModeUnlocked", [label("Text", "NEW MODE UNLOCKED!", "mc", (0, 40), (1000, 100), 64),
                               BTN("BtnOk", "OK", [bind("..", "DisableCanvs")], "bc", (0, 140))],
              comps=[closer(".")], anchor="mc", size=(1100, 420)),
        panel("RewardPanel", [
            UI("Icon", "mc", (0, 60), (160, 160), [IMG("weapon_grenade")]),
            label("Text", "", "mc", (0, -60), (800, 80), 48),
            BTN("BtnOk", "COLLECT", [bind("..", "DisableCanvs")], "bc", (0, 60))],
            comps=[closer(".")], anchor="mc", size=(900, 520)),
    ], comps=[C("MissionCompleteHandler", RewardedAmount=REWARDS, cashTM="./Reward", crossHair=HUD + "/Crosshair",
                soundHandler="/SoundManager#GamePlaySoundHandler", btnNext="./BtnNext",
                buyWeaponScreen="./OfferMP5", buyWeaponScreenAK47="./OfferAK47", unlockedmodemessage="./ModeUnlocked",
                rewardLevels=REWARD_LEVELS, rewardType=REWARD_TYPES, rewardedPanel="./RewardPanel",
                rewardText="./RewardPanel/Text", TotalCoins="./TotalCoins", TotalCoinsAK="./OfferAK47/TotalCoins",
                rewardedIcon="./RewardPanel/Icon",
                rewardedSprites=[tex("weapon_grenade"), tex("coin"), tex("reward_helmet"), tex("reward_jacket")])],
        color=(0.02, 0.06, 0.04, 0.9))


def mission_failed_screen():
    return panel("MissionFailed", [
        label("Title", "MISSION FAILED", "tc", (0, -120), (1200, 120), 80, [1, 0.3, 0.25, 1]),
        BTN("BtnRetry", "RETRY", [bind(LM, "TriggerAds", 4), bind(LM, "LoadSceneWithName", "")], "bc", (200, 140)),
        BTN("BtnMenu", "MENU", [bind(LM, "TriggerAds", 4), bind(LM, "LoadSceneWithName", "MainMenu")], "bc",
            (-200, 140))], color=(0.1, 0.02, 0.02, 0.9))


def hud(bomb_table):
    inp = "/Player"
    return UI("HUD", "full", (0, 0), (0, 0), [], [
        UI("Crosshair", "mc", (0, 0), (72, 72), [IMG("crosshair", raycast=False)]),
        # The level's next open objective: a marker over it (or at the screen's edge) with what to do there.
        UI("Objective", "full", (0, 0), (0, 0), [C("ObjectiveSignpost", marker="./Marker", caption="./Marker/Caption",
                                                   distance="./Marker/Distance")], [
            UI("Marker", "mc", (0, 0), (64, 64), [IMG("btn_round", [1, 0.8, 0.1, 0.85], raycast=False)], [
                label("Caption", "", "bc", (0, -46), (560, 44), 30, [1, 0.9, 0.4, 1]),
                label("Distance", "", "bc", (0, -84), (200, 40), 28, [1, 0.9, 0.4, 1])], active=False)]),
        UI("HealthFrame", "tl", (40, -40), (420, 44), [IMG("progress_bar", [0, 0, 0, 0.5])], [
            UI("HealthBar", "full", (0, 0), (-8, -8), [IMG("health_bar", [0.9, 0.2, 0.2, 1], filled="horizontal",
                                                           fill=1)]),
            label("HealthLabel", "100", "full", (0, 0), (0, 0), 30)]),
        UI("LevelBox", "tc", (0, -30), (420, 110), [IMG("btn_panel", [0, 0, 0, 0.45])], [
            label("LevelCaption", "LEVEL", "tl", (20, -8), (180, 50), 30, align="middleLeft"),
            label("LevelNumber", "1", "tl", (150, -8), (80, 50), 34, align="middleLeft"),
            label("EnemiesCaption", "ENEMIES", "bl", (20, 8), (180, 50), 30, align="middleLeft"),
            label("EnemiesNumber", "0", "bl", (200, 8), (80, 50), 34, align="middleLeft")]),
        hud_button("BtnFire", None, "br", (-170, 150), (240, 240), "btn_fire",
                   press=[bind(inp, "FireStart")], release=[bind(inp, "FireStop")]),
        hud_button("BtnAim", "AIM", "br", (-420, 230), clicks=[bind(LM, "ISZoom")]),
        hud_button("BtnReload", "RELOAD", "br", (-150, 420), clicks=[bind(LM, "IsWeaponReload")]),
        hud_button("BtnJump", "JUMP", "br", (-390, 60), press=[bind(inp, "StartJump", True)],
                   release=[bind(inp, "StartJump", False)]),
        # Above the weapon bar, which spans the bottom centre.
        hud_button("BtnCrouch", "CROUCH", "br", (-800, 250), clicks=[bind(LM, "IsCrouchPlayer")]),
        hud_button("BtnRun", "RUN", "bl", (380, 60), press=[bind(inp, "CanRun", True)],
                   release=[bind(inp, "CanRun", False)]),
        hud_button("BtnGrenade", None, "br", (-620, 250), (140, 140), "btn_round",
                   clicks=[bind("/GrenadeController", "ThrowGrande")],
                   children=[UI("Stock", "full", (0, 0), (0, 0), [IMG("weapon_grenade", raycast=False)], [
                       UI("Indicator", "full", (0, 0), (0, 0), [IMG("white", [1, 1, 1, 0.35], filled="radial360",
                                                                    fill=1, raycast=False)])]),
                             label("Count", "3-Left", "bc", (0, -40), (200, 40), 28)]),
        hud_button("BtnAutoFire", None, "tr", (-40, -170), (110, 110), "autofire_off",
                   clicks=[bind(LM, "BtnOnAutoFireClick")]),
        hud_button("BtnSound", None, "tr", (-170, -40), (110, 110), "sound_on",
                   clicks=[bind("/SoundManager", "BtnOnSoundClick")]),
        hud_button("BtnPause", "II", "tr", (-40, -40), (110, 110), "btn_round",
                   clicks=[bind(LM, "TriggerAds", 2), bind(LM, "RevertTime")] + opens("/MainCanvas/PausePanel")),
        UI("WeaponBar", "bc", (0, 30), (620, 170), [IMG("btn_panel", [0, 0, 0, 0.35]),
                                                   C("WeaponScroller", weapons=[w[0] for w in WEAPONS
                                                                                if w[0] != "5GrenadeThrow"])], [
            BTN("WeaponIcon", None, [bind(SW, "BtnOnWeaponSwitchClick")], "mc", (0, 20), (240, 110), "weapon_rifle"),
            label("EquipName", "assault-Rifle", "bc", (0, 6), (300, 40), 28),
            hud_button("BtnPrev", "<", "ml", (10, 0), (90, 90), clicks=[bind(SW, "PWeapon")]),
            hud_button("BtnNext", ">", "mr", (-10, 0), (90, 90), clicks=[bind(SW, "NWeapon")]),
            hud_button("BtnSlot1", "1", "tl", (-110, 0), (100, 80), "btn_panel",
                       clicks=[bind(SW, "BtnOnWeapon1EquipClick")]),
            hud_button("BtnSlot2", "2", "tr", (110, 0), (100, 80), "btn_panel",
                       clicks=[bind(SW, "BtnOnWeapon2EquipClick")])]),
        UI("Scope", "ml", (40, 0), (60, 420), [C("Slider", minValue=9, maxValue=60, value=15, direction="bottomToTop",
                                                  onValueChanged=[{"target": ".", "method": "ScopeZoomAdjuster",
                                                                   "dynamic": True}]),
                                                C("SniperScript", zoomAdjuster=".")], [
            UI("Track", "full", (0, 0), (-30, 0), [IMG("progress_bar", [1, 1, 1, 0.3])])]),
        UI("BombHolder", "tl", (40, -200), (300, 90), [C("BombIconHolderScript", bombIcons=["./Bomb1", "./Bomb2"],
                                                         bombPlantationInLevel=bomb_table, messagepannel="./Message")], [
            UI("Bomb1", "ml", (0, 0), (80, 80), [IMG("bomb_icon")], active=False),
            UI("Bomb2", "ml", (100, 0), (80, 80), [IMG("bomb_icon")], active=False),
            UI("Message", "tl", (0, -100), (700, 80), [IMG("btn_panel", [0, 0, 0, 0.6]), C("AutoDisabler", time=5)],
               [label("Text", "PLANT THE BOMBS, THEN CLEAR THE AREA", "full", (0, 0), (0, 0), 30)], active=False)],
           tag="BombHolder"),
    ])


def env_scene(env):
    e = ENVS[env]
    n_levels = 60
    table = [level_features(env, n) for n in range(1, n_levels + 1)]
    bomb_table = [bombs_of(f) for _, f in table]
    levels = [level_instance(env, n) for n in range(1, n_levels + 1)]

    hud_root = canvas_root("MainCanvas", [
        O("LevelManager", [C("AudioSource", playOnAwake=False), C("LevelManagerScript",
            source=".", headshot="/MainCanvas/HeadshotLogo", headshotSoundEffect=snd("headshot"),
            explosionClip=snd("explosion"), fireEffects=[snd("enemy_shot_1"), snd("enemy_shot_2"), snd("enemy_shot_3")],
            btnClick=snd("click"), btnFire=HUD + "/BtnFire", painHud="/Player",
            pauseSoundToggle="/MainCanvas/PausePanel/SoundToggle",
            toggleCheckMark="/MainCanvas/PausePanel/SoundToggle/Checkmark", tutorialScreen="/MainCanvas/Tutorial",
            btnAutoFireImage=HUD + "/BtnAutoFire", OnOffSprites=[tex("autofire_off"), tex("autofire_on")],
            btnSensivity=["/MainCanvas/PausePanel/Sensitivity%d" % i for i in range(3)], color=SENS_COLORS,
            weaponPickUp="/WeaponPickHolder/WeaponPickUp", weaponPickHolder="/WeaponPickHolder",
            equipName=HUD + "/WeaponBar/EquipName", loadingScreen="/MainCanvas/Loading")], tag="LevelManager"),
        UI("PainOverlay", "full", (0, 0), (0, 0), [IMG("blood_overlay", [1, 1, 1, 0.5], raycast=False)], active=False),
        UI("BloodOverlay", "full", (0, 0), (0, 0), [IMG("blood_overlay", raycast=False)], active=False),
        hud(bomb_table),
        UI("HeadshotLogo", "mc", (0, 220), (420, 140), [IMG("headshot_logo", raycast=False),
                                                       C("Animation", clip="controllers/clips/headshot_pop.json",
                                                         playAutomatically=True), C("HeadShotDisabler")],
           active=False),
        UI("PopupText", "mc", (160, 90), (220, 70), [TXT("0", 44, [1, 0.9, 0.3, 1]),
                                                    C("Animator", controller="controllers/floating_text.json"),
                                                    C("FloatingText", animator=".", damageText=".")], active=False),
        panel("Tutorial", [
            label("Title", "HOW TO PLAY", "tc", (0, -80), (900, 100), 64),
            label("Move", "Drag on the left to move, on the right to look", "mc", (0, 120), (1400, 60), 40),
            label("Fire", "Hold FIRE to shoot - or switch on auto-fire", "mc", (0, 40), (1400, 60), 40),
            label("Goal", "Eliminate every enemy to complete the mission", "mc", (0, -40), (1400, 60), 40),
            label("Desktop", "With mouse and keyboard: look with the mouse, fire and aim with its buttons, "
                  "WASD to move, F to plant, Esc to pause", "mc", (0, -130), (1700, 50), 30, [0.75, 0.8, 0.85, 1]),
            BTN("BtnOk", "GOT IT", [bind("..", "DisableCanvs"), bind(LM, "RevertTime"), bind(LM, "StartEnemyAnim")],
                "bc", (0, 120))],
            comps=[closer(".")], color=(0, 0, 0, 0.75)),
        pause_panel(), weapon_panel(), mission_failed_screen(), mission_complete_screen(),
        panel("Loading", [label("Text", "LOADING...", "mc", (0, 0), (800, 100), 64)], color=(0, 0, 0, 1)),
    ], tag="MainCanvas", comps=[C("MainCanvasController", levelManager="/MainCanvas/LevelManager")])

    player = O("Player", prefab="prefabs/player/player.json", pos=(0, 1, 0), comps=[
        C("PlayerDamageHandler", BloodScreen="/MainCanvas/BloodOverlay"),
        C("PainHud", overlay="/MainCanvas/PainOverlay"),
        C("FpsHud", healthLabel=HUD + "/HealthFrame/HealthLabel"),
        C("PlayerManager", missionFailedScreen="/MainCanvas/MissionFailed",
          healthBar=HUD + "/HealthFrame/HealthBar", levelManager=LM + "#LevelManagerScript",
          crossHair=HUD + "/Crosshair")])

    objects = [
        O("Sun", [C("Light", lightType="directional", color=e["sun"], intensity=1.1)], rot=(50, -30, 0)),
        O("Sky", [C("Light", lightType="directional", color=e["sky"], intensity=0.35)], rot=(-60, 150, 0)),
        O("RenderSettings", [C("RenderSettings", skyColor=e["sky"], ambientLight=e["ambient_light"], fogColor=e["fog"],
                               fogDensity=e["fog_density"])]),
        player,
        O("LevelPlacementManager", [C("LevelPlacementManager", bombInLevel=bomb_table,
                                      missionCompleteScreenObject="/MainCanvas/MissionComplete",
                                      goons=["prefabs/enemies/%s.json" % g for g in e["goons"]],
                                      goonBodyMaterials=[MAT("enemies/goon_%s" % c) for c in
                                                         {1: ("grey", "night"), 2: ("desert", "red", "grey"),
                                                          3: ("olive", "camo", "night")}[env]],
                                      boss=["prefabs/enemies/robot_boss.json"],
                                      bossBodyMaterials=[MAT("enemies/robot_dissolve")],
                                      LevelCounter=HUD + "/LevelBox/LevelNumber",
                                      EnemiesCounter=HUD + "/LevelBox/EnemiesNumber"),
                                    C("EnemyManager", Enemies=["prefabs/enemies/%s.json" % g for g in e["goons"]])],
          levels, tag="LevelPlacementManager"),
        hud_root,
        O("SoundManager", [C("AudioSource", clip=e["music"], loop=True, playOnAwake=True, volume=0.4),
                           C("GamePlaySoundHandler", otherSource="./Effects",
                             BGSoundsEffect=[e["music"], snd("mission_complete"), snd("mission_failed")],
                             deathClip=[snd("death_cry_%d" % i) for i in (1, 2, 3)], plantingSound=snd("bomb_beep"),
                             explosionEffect=snd("explosion"), coinEffect=snd("coin"),
                             throwSoundEffect=snd("grenade_bounce"), btnSoundImage=HUD + "/BtnSound",
                             OnOffSprites=[tex("sound_off"), tex("sound_on")])],
          [O("Effects", [C("AudioSource", playOnAwake=False)])], tag="GP_SoundManager"),
        O("VoiceOver", [C("AudioSource", playOnAwake=False),
                        C("VoiceOverHandler", voiceOvers=[snd("voice_%d" % i) for i in range(1, 7)])]),
        O("FloatingText", [C("FloatingTextController", popupText="/MainCanvas/PopupText")]),
        O("WeaponSwitcher", [C("SwtichingWeaponsScript", weaponsID=WEAPONS_ID,
                               weaponIconArray=[tex(WEAPON_BY_ID[i][3]) for i in range(8)],
                               weaponNameArray=WEAPON_NAME_ARRAY, weaponIcon=HUD + "/WeaponBar/WeaponIcon",
                               levelManager=LM, btnFocus=HUD + "/BtnAim", btnAutoFire=HUD + "/BtnAutoFire",
                               weaponSwitchingPanel="/MainCanvas/WeaponPanel", env="/Props")]),
        O("GrenadeController", [C("GranadeController", btnGrenade=HUD + "/BtnGrenade", nogrenadeSprite=tex("lock"),
                                  btnFire=HUD + "/BtnFire", grenadeQuantity=HUD + "/BtnGrenade/Count")]),
        O("Ads", [C("AdsManager")]),
        O("Episode", [C("EpisodeOneManagerScript", crossHair="/Player/Camera/CrossHair3D"),
                      C("CrossHairHandler", crossHair="/Player/Camera/CrossHair3D", idleCrossHair=[tex("crosshair")])]),
        O("WeaponPickHolder", children=[O("WeaponPickUp", [
            C("SphereCollider", isTrigger=True, radius=1.2, center=[0, 1.0, 0]),
            C("InGameWeaponPickupScript", weaponOrgGameID=PICKUP_PANEL_IDS,
              weaponModels=["./Models/%s" % PANEL[i][0] for i in PICKUP_PANEL_IDS], pickupGameObject=".")],
            [O("Models", [C("SpinLogic", f_difX=2)],
               [prop(PANEL[i][0], (0, 0.9, 0), (0.12, 0.18, 0.9), MAT("weapons/accent")) for i in PICKUP_PANEL_IDS]),
             O("Glow", MESH("cylinder", MAT("props/pickup")) + [C("Light", lightType="point", color=[1, 0.9, 0.4, 1],
                                                                 intensity=1.5, range=4)],
               pos=(0, 0.05, 0), scale=(1.6, 0.05, 1.6))], active=False)]),
        O("Props", children=[prop("Beacon", (0, 30, 0), (2, 2, 2), MAT(e["mats"]["accent"]), shape="sphere")],
          active=False),
    ]
    return {"objects": objects}, table


# ============================================================================ boot scenes

def consent_scene():
    return {"objects": [
        O("MainDataHolder", [C("UserStatsHolder")], tag="MainDataHolder"),
        O("Statistics", [C("GameplayStatistic")]),
        O("Camera", [C("Camera", backgroundColor=[0.03, 0.04, 0.06, 1])]),
        canvas_root("ConsentCanvas", [
            UI("Logo", "tc", (0, -80), (512, 256), [IMG("logo")]),
            UI("Consent", "full", (0, 0), (0, 0), [C("ConsentScript", nextSceneIndex=1)], [
                # The dialog is the first child: ConsentScript shows it on a first start.
                panel("Dialog", [
                    label("Title", "YOUR PRIVACY", "tc", (0, -60), (1000, 90), 60),
                    label("Body1", "We use advertising and analytics services to keep this game free.",
                          "mc", (0, 110), (1500, 60), 38),
                    label("Body2", "Please read our policies and tell us whether you agree.", "mc", (0, 40),
                          (1500, 60), 38),
                    BTN("BtnPrivacy", "PRIVACY POLICY", [bind("../..", "openPrivacyPolicy")], "mc", (-260, -80),
                        (460, 90)),
                    BTN("BtnTerms", "TERMS", [bind("../..", "openTermPolicy")], "mc", (260, -80), (460, 90)),
                    BTN("BtnYes", "I AGREE", [bind("../..", "Yes")], "bc", (220, 110), (380, 110), "white", ACCENT),
                    BTN("BtnNo", "NO THANKS", [bind("../..", "No")], "bc", (-220, 110), (380, 110))],
                    anchor="mc", size=(1600, 800))])])]}


def splash_scene():
    return {"objects": [
        O("Camera", [C("Camera", backgroundColor=[0, 0, 0, 1])]),
        O("Splash", [C("StartNextScene", mPlaySceneInSeconds=6)]),
        canvas_root("SplashCanvas", [
            UI("Background", "full", (0, 0), (0, 0), [IMG("white", [0.02, 0.03, 0.05, 1])]),
            UI("Logo", "mc", (0, 60), (768, 384), [IMG("logo")]),
            label("Studio", "A SECTOR STRIKE PRODUCTION", "bc", (0, 120), (1200, 60), 36, [0.7, 0.75, 0.8, 1])])]}


# ============================================================================ menu scene

MM = "/MenuCanvas/MainMenuManager"
MMS = "/MMSound"


def nav(from_path, to_path):
    """Bindings and components of a control that moves from one panel to another."""
    if not ACTIVATE_BINDING:
        return [], []
    if from_path is None:  # an overlay: what is under it stays
        return opens(to_path), []
    return opens(to_path) + [bind(".", "DisableCanvs")], [closer(from_path)]


def click(i=0):
    return bind(MMS, "TriggerClickSoundEffect", i)


def menu_button(name, text, clicks, anchor, pos, size=(420, 110), sprite="btn_panel", to=None, frm=None, **kw):
    extra = []
    if to:
        b, extra = nav(frm, to)
        clicks = list(clicks) + b
    return BTN(name, text, [click()] + list(clicks), anchor, pos, size, sprite, extra=extra, **kw)


def level_panel():
    pages = []
    btns = []
    for page in range(4):
        kids = []
        for slot in range(18):
            n = page * 18 + slot + 1
            if n > 60:
                break
            col, row = slot % 6, slot // 6
            path = "/MenuCanvas/LevelPanel/Pages/Page%d/Level%d" % (page, n)
            btns.append(path)
            kids.append(BTN("Level%d" % n, None, [click(), bind(MM, "GetClickLevelID", n),
                                                  bind("/MenuCanvas/LevelPanel", "MMTutorialCompleted")],
                            "mc", (-625 + col * 250, 210 - row * 210), (200, 180), "btn_round", children=[
                                UI("Lock", "full", (0, 0), (-60, -60), [IMG("lock", raycast=False)]),
                                label("Number", str(n), "full", (0, 0), (0, 0), 56, [0.6, 0.6, 0.6, 1]),
                                UI("Highlight", "full", (0, 0), (24, 24), [IMG("btn_round", [1, 0.75, 0.1, 0.5],
                                                                              raycast=False)], active=False)],
                            interactable=False))
        pages.append(UI("Page%d" % page, "full", (0, 0), (0, 0), [], kids, active=False))
    hint = [UI("HintHand", "mc", (-625, 320), (120, 120), [IMG("arrow", [1, 0.85, 0.2, 1], raycast=False),
                                                          C("ImageSwap", image=".", ChangeRate=1,
                                                            sprites=[tex("arrow"), tex("check_mark")])], active=False),
            UI("HintText", "bc", (0, 190), (1200, 80), [IMG("btn_panel", [0, 0, 0, 0.6]),
                                                       C("mytext", my_text="Tap level 1 to start your first mission",
                                                         desplay="./Text", pannel="../HintHand")],
               [label("Text", "", "full", (0, 0), (0, 0), 38)], active=False)]
    return panel("LevelPanel", [
        label("Title", "SELECT LEVEL", "tc", (0, -50), (900, 90), 60),
        UI("Pages", "full", (0, 0), (0, -260), [C("Mask")], pages),
        BTN("BtnBackPage", "<", [click(), bind("..", "BtnOnBackScreen")], "ml", (40, 0), (120, 160), "btn_round",
            fsize=60),
        BTN("BtnNextPage", ">", [click(), bind("..", "BtnOnNextScreen")], "mr", (-40, 0), (120, 160), "btn_round",
            fsize=60),
        BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (40, 40), (260, 100))] + hint,
        comps=[C("LevelSelectionScript", btnLevels=btns, levelButtons=btns,
                 screens=["./Pages/Page%d" % p for p in range(4)],
                 highLighter=[b + "/Highlight" for b in btns], btnNextScreen="./BtnNextPage",
                 btnBackScreen="./BtnBackPage"),
               C("MMTutorialHandlerScript", TutorialObjHolder=["./HintHand", "./HintText"],
                 levelSelectionMask="./Pages")], color=(0.03, 0.05, 0.08, 0.92))


def env_panel():
    cards = []
    for env in (1, 2, 3):
        e = ENVS[env]
        kids = [UI("Picture", "tc", (0, -20), (460, 260), [IMG("env_scifi%d" % env, raycast=False)]),
                label("Name", e["title"].upper(), "bc", (0, 120), (460, 60), 38),
                label("Progress", "1/10", "bc", (0, 60), (300, 50), 34, [1, 0.85, 0.2, 1])]
        if env > 1:
            kids.append(label("Locked", "COMPLETE 10 LEVELS OF %s" % ENVS[env - 1]["title"].upper(), "mc", (0, 20),
                              (460, 120), 28, [1, 0.4, 0.3, 1]))
        cards.append(menu_button("Env%d" % env, None, [bind(MM, "OnEnvSelection", env)], "mc",
                                 (-560 + 560 * (env - 1), 20), (500, 460), "btn_panel", to="/MenuCanvas/LevelPanel",
                                 frm="/MenuCanvas/EnvPanel", children=kids, interactable=env == 1))
    return panel("EnvPanel", [label("Title", "SELECT MODE", "tc", (0, -50), (900, 90), 60)] + cards + [
        BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (40, 40), (260, 100))],
        color=(0.03, 0.05, 0.08, 0.85))


def armoury_panel():
    arm = "/MenuCanvas/Armoury/Shop"
    entries = []
    for i, (title, picture, price, _) in enumerate(ARMOURY):
        kids = [UI("Picture", "mc", (0, 10), (150, 90), [IMG(picture, raycast=False)]),
                label("Name", title, "bc", (0, 4), (200, 34), 22)]
        if 3 <= i <= 7:
            kids.append(UI("Lock", "tr", (-6, -6), (46, 46), [IMG("lock", raycast=False)]))
        entries.append(BTN("Entry%d" % i, None, [bind(arm, "OnWeaponClick", i)], "tl",
                           (30 + (i % 3) * 220, -110 - (i // 3) * 160), (200, 145), "btn_panel", children=kids))
    bars = []
    for k, name in enumerate(("DAMAGE", "ACCURACY", "RANGE", "RATE OF FIRE", "MAGAZINE", "HANDLING")):
        bars.append(UI("Bar%d" % k, "tr", (-40, -560 - k * 56), (560, 44), [], [
            label("Caption", name, "ml", (0, 0), (230, 44), 26, align="middleLeft"),
            UI("Frame", "mr", (0, 0), (320, 26), [IMG("progress_bar", [1, 1, 1, 0.35])], [
                UI("Fill", "full", (0, 0), (-6, -6), [IMG("white", [1, 0.7, 0.1, 1], filled="horizontal", fill=0)])])]))
    models = [UI("Model%d" % i, "tr", (-40, -120), (560, 300), [IMG(a[1], raycast=False)], active=False)
              for i, a in enumerate(ARMOURY)]
    stats = [a[3] for a in ARMOURY]
    shop = UI("Shop", "full", (0, 0), (0, 0), [C("InventoryHandler",
        weaponModels=["./Model%d" % i for i in range(9)], weaponsAmount=[a[2] for a in ARMOURY],
        selectBtnTM="./BtnSelect", btnBuy="./BtnBuy", weaponsLockIcon=["./Entry%d/Lock" % i for i in range(3, 8)],
        grenadeTag="./GrenadeTag", dialog="./NoCash", currentCash="./Cash/Amount", grenadeCounter="./GrenadeTag/Count",
        barsFiller=["./Bar%d/Frame/Fill" % k for k in range(6)], barHolder=["./Bar%d" % k for k in range(6)],
        damage_=[s[0] for s in stats], accuracy_=[s[1] for s in stats], range_=[s[2] for s in stats],
        rateOfFire_=[s[3] for s in stats], magzineSize_=[s[4] for s in stats], handling_=[s[5] for s in stats])],
        [label("Title", "ARMOURY", "tl", (30, -20), (500, 80), 56, align="middleLeft")] + entries + models + bars + [
            UI("Cash", "tr", (-40, -20), (360, 70), [IMG("btn_panel", [0, 0, 0, 0.5])], [
                UI("Coin", "ml", (10, 0), (56, 56), [IMG("coin")]),
                UI("Amount", "mr", (-16, 0), (260, 60), [TXT("0", 40, [1, 0.85, 0.2, 1], "middleRight"),
                                                        C("UpdateMyCoins")])]),
            BTN("BtnBuy", "0", [bind("..", "BtnBuy")], "br", (-340, 40), (300, 100), "white", ACCENT),
            BTN("BtnSelect", "SELECT", [bind("..", "SelectEquipedWeapon"), click()], "br", (-30, 40), (300, 100)),
            UI("GrenadeTag", "tr", (-40, -440), (300, 60), [IMG("btn_panel", [0, 0, 0, 0.5])], [
                label("Caption", "OWNED", "ml", (10, 0), (140, 60), 28, align="middleLeft"),
                label("Count", "3", "mr", (-10, 0), (120, 60), 36, align="middleRight")], active=False),
            panel("NoCash", [label("Text", "NOT ENOUGH CASH", "mc", (0, 50), (800, 80), 52),
                             BTN("BtnOk", "OK", [click(), bind("..", "DisableCanvs")], "bc", (0, 50))],
                  comps=[closer(".")], anchor="mc", size=(900, 380))])
    slots = [BTN("Slot%d" % k, None, [click(), bind("../..", "SelectedWeaponSlot", k)], "tl",
                 (30 + (k - 1) * 300, -100), (280, 110), "white", color=[0.2, 0.7, 0.3, 1],
                 children=[label("Name", ("2Pistol", "3Shotgun")[k - 1], "full", (0, 0), (0, 0), 30)])
             for k in (1, 2)]
    buttons = []
    # The weapons of ids 0 to 7, then the free ones every player owns (the starting shotgun). The
    # label of child 0 holds the in-level name that goes into a slot; the string tables show it
    # by the weapon's readable name.
    loadout_weapons = [(("Weapon%d" % i), name, WEAPON_BY_ID[i][3]) for i, name in enumerate(WEAPONS_ID)]
    loadout_weapons += [("Free%d" % k, w[0], w[3]) for k, w in enumerate(FREE_WEAPONS)]
    for i, (obj, name, picture) in enumerate(loadout_weapons):
        buttons.append(BTN(obj, None, [click(), bind("../..", "BtnEquipWeapon", ".")], "tl",
                           (25 + (i % 5) * 125, -240 - (i // 5) * 130), (120, 120), "btn_panel",
                           children=[label("Name", name, "bc", (0, 2), (120, 30), 17),
                                     UI("Picture", "mc", (0, 14), (100, 60), [IMG(picture, raycast=False)])]))
    loadout = UI("Loadout", "bl", (0, 0), (660, 520), [IMG("btn_panel", [0, 0, 0, 0.35]), C("InventoryManager",
        eqiupWeaponOneText="./Slots/Slot1/Name", eqiupWeaponTwoText="./Slots/Slot2/Name",
        weapon1Slot="./Slots/Slot1", weapon2Slot="./Slots/Slot2",
        weaponButtons=["./Weapons/Weapon%d" % i for i in range(8)],
        freeWeaponButtons=["./Weapons/Free%d" % k for k in range(len(FREE_WEAPONS))])], [
        label("Title", "LOADOUT", "tl", (30, -20), (400, 60), 44, align="middleLeft"),
        UI("Slots", "full", (0, 0), (0, 0), [], slots), UI("Weapons", "full", (0, 0), (0, 0), [], buttons)])
    return panel("Armoury", [shop, loadout,
                             BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (700, 40), (260, 100))],
                 comps=[C("DisableObjOnDisableMM", obj="/Attract/WeaponStand")], color=(0.04, 0.05, 0.07, 0.93))


def settings_panel():
    sens = [menu_button("Sensitivity%d" % i, ("LOW", "MEDIUM", "HIGH")[i], [bind(MM, "SensivityController", i)],
                        "mc", (-300 + 300 * i, -40), (260, 90), "white", color=SENS_COLORS[0]) for i in range(3)]
    return panel("Settings", [
        label("Title", "SETTINGS", "tc", (0, -50), (800, 90), 60),
        label("SoundCaption", "SOUND", "mc", (-120, 200), (300, 80), 40, align="middleRight"),
        menu_button("BtnSound", None, [bind(MM, "BtnOnSoundClick")], "mc", (100, 200), (110, 110), "btn_round"),
        label("AutoFireCaption", "AUTO FIRE", "mc", (-120, 80), (300, 80), 40, align="middleRight"),
        menu_button("BtnAutoFire", None, [bind(MM, "BtnOnAutoFireClick")], "mc", (100, 80), (110, 110), "btn_round"),
        label("SensitivityCaption", "LOOK SENSITIVITY", "mc", (0, 20), (600, 60), 36)] + sens + [
        menu_button("BtnLanguage", "LANGUAGE", [], "mc", (0, -180), to="/MenuCanvas/Language",
                    frm="/MenuCanvas/Settings"),
        menu_button("BtnClose", "CLOSE", [bind("..", "DisableCanvs")], "bc", (0, 60))],
        comps=[closer(".")], anchor="mc", size=(1200, 800))


def language_panel():
    flags = []
    for i, (name, picture) in enumerate(FLAGS):
        flags.append(menu_button("Flag%d" % i, None, [bind(MM, "BtnOnLanguageFlagClick", i)], "mc",
                                 (-480 + 320 * i, 40), (240, 160), picture, children=[
                                     label("Name", name, "bc", (0, -50), (260, 40), 30),
                                     UI("Selected", "br", (10, -10), (70, 70), [IMG("check_mark", raycast=False)],
                                        active=False)]))
    return panel("Language", [label("Title", "CHOOSE LANGUAGE", "tc", (0, -60), (900, 90), 60)] + flags + [
        menu_button("BtnOk", "OK", [bind(MM, "BtnOnFlagSelectedOK"), bind(MM, "LanguageSelectionOK"),
                                    bind("..", "DisableCanvs")], "bc", (0, 80))],
        comps=[closer(".")], color=(0.02, 0.03, 0.05, 0.95))


def attract_stage():
    wps = [(-8, -2), (-8, 6), (8, 6), (8, -2)]
    soldier = O("MMPlayer", [
        C("NavMeshAgent", speed=2.2, radius=0.4, height=1.8, stoppingDistance=0.2),
        C("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
        C("PlayerMOvementInMMScript", points=["../Waypoints/WP%d" % (i + 1) for i in range(len(wps))]),
        C("Animation", clips=["controllers/clips/mm_soldier_idle.json", "controllers/clips/mm_soldier_fire.json",
                              "controllers/clips/mm_soldier_reload.json"],
          clip="controllers/clips/mm_soldier_idle.json", playAutomatically=True),
        C("AudioSource", playOnAwake=False), C("MMWeaponSoundHandlerScript", clips=[snd("rifle_shot")])],
        [O("Model", [], [
            prop("Body", (0, 0.95, 0), (0.75, 0.95, 0.55), MAT("menu/soldier"), shape="capsule"),
            prop("Head", (0, 1.75, 0), (0.4, 0.4, 0.4), MAT("enemies/skin"), shape="sphere"),
            O("Weapon", [C("Animator", controller="controllers/mm_weapon.json")], [
                prop("Rifle", (0, 0, 0.3), (0.1, 0.14, 0.8), MAT("weapons/metal")),
                prop("Gatling", (0, 0, 0.35), (0.25, 0.25, 0.9), MAT("weapons/accent"), shape="cylinder"),
                prop("HMG", (0, 0, 0.35), (0.16, 0.2, 1.0), MAT("weapons/metal"))], pos=(0.3, 1.25, 0.3)),
            muzzle_flash("Muzzle", 0.8)])],
        tag="MMPlayer", pos=(wps[0][0], 0, wps[0][1]))
    soldier["children"][0]["children"][2]["children"][1]["active"] = False
    soldier["children"][0]["children"][2]["children"][2]["active"] = False
    trig = lambda name, pos, size, **f: O(name, [C("BoxCollider", isTrigger=True, size=list(size),
                                                   center=[0, size[1] / 2 + 0.2, 0]),
                                                 C("MMPlayerAnimationTriggerer", animationList=["idle", "fire", "reload"],
                                                   anim="../MMPlayer", weaponMuzzle="../MMPlayer/Model/Muzzle",
                                                   agent="../MMPlayer", **f)], pos=pos)
    w = "../MMPlayer/Model/Weapon/"
    return O("Attract", [], [
        O("Stage", [C("NavMeshSurface", agentRadius=0.4, agentHeight=1.8)], [
            solid("Ground", (0, -0.5, 2), (30, 1, 20), MAT("menu/stage")),
            solid("BackWall", (0, 2, 12.5), (30, 4, 1), MAT("menu/wall")),
            solid("Block1", (0, 0.75, 2), (8, 1.5, 3), MAT("menu/wall")),
            prop("Strip", (0, 3.6, 11.9), (24, 0.15, 0.1), MAT("scifi1/accent"))]),
        O("Waypoints", children=[O("WP%d" % (i + 1), pos=(x, 0, z)) for i, (x, z) in enumerate(wps)]),
        soldier,
        trig("FireZone", (-8, 0, 2), (3, 2, 1.5), isFire=True, isStopPlayer=True, ExplodeableObj="../Crate",
             isObjExplodeOnFire=True, time=2.0, MMEnemy="../MMEnemy"),
        trig("ReloadZone", (0, 0, 6), (1.5, 2, 3), isReoad=True),
        trig("SwitchToGatling", (8, 0, 4), (3, 2, 1.5), isWeaponSwitcher=True, isObjEnableOnSwitcher=[w + "Gatling"],
             isObjDisableOnSwitcher=[w + "Rifle", w + "HMG"], mAnimator=w[:-1], isGatling=True),
        trig("SwitchToHMG", (3, 0, -2), (1.5, 2, 3), isWeaponSwitcher=True, isObjEnableOnSwitcher=[w + "HMG"],
             isObjDisableOnSwitcher=[w + "Gatling", w + "Rifle"], mAnimator=w[:-1], isGatling=False),
        trig("IdleZone", (-3, 0, -2), (1.5, 2, 3), isIdle=True),
        O("Crate", MESH("cube", MAT("menu/prop")) + [C("MeshFracture", pieces=20, force=7)], pos=(-8, 0.6, 9),
          scale=(1.2, 1.2, 1.2)),
        O("MMEnemy", [C("Animator", controller="controllers/mm_enemy.json"),
                      C("MMEnemyHandlerScript", enemyMuzzle="./Model/Gun/Muzzle", enemyBulletSFX=snd("enemy_shot_1"),
                        targetObj="../MMPlayer", speed=5)],
          [O("Model", [], [prop("Body", (0, 0.95, 0), (0.75, 0.95, 0.55), MAT("menu/enemy"), shape="capsule"),
                           prop("Head", (0, 1.75, 0), (0.4, 0.4, 0.4), MAT("enemies/skin"), shape="sphere"),
                           O("Gun", MESH("cube", MAT("enemies/gun")), [muzzle_flash("Muzzle", 0.55)],
                             pos=(0.3, 1.25, 0.35), scale=(0.1, 0.14, 0.7))])], pos=(-3, 0, 10), rot=(0, 180, 0)),
        O("WeaponStand", [C("SpinLogic"), C("rotateWithTouch")], [
            prop("Rifle", (0, 0, 0), (0.2, 0.3, 1.6), MAT("weapons/metal"))], pos=(4, 2, 0), active=False),
    ])


def menu_scene():
    topbar = UI("TopBar", "top", (0, 0), (0, 130), [IMG("btn_panel", [0, 0, 0, 0.4])], [
        UI("Cash", "tl", (30, -20), (360, 90), [IMG("btn_panel", [0, 0, 0, 0.5])], [
            UI("Coin", "ml", (10, 0), (70, 70), [IMG("coin")]),
            UI("Amount", "mr", (-16, 0), (260, 80), [TXT("0", 44, [1, 0.85, 0.2, 1], "middleRight"),
                                                    LIVE_CASH()])]),
        UI("Flag", "tr", (-560, -25), (120, 80), [IMG("flag_en")]),
        label("FlagName", "English", "tr", (-300, -25), (240, 80), 34, align="middleLeft"),
        menu_button("BtnSettings", "SETTINGS", [], "tr", (-30, -20), (240, 90), to="/MenuCanvas/Settings"),
    ])
    mm = panel("MMPanel", [
        UI("Title", "tc", (0, -170), (900, 300), [IMG("logo"), C("Animator", controller="controllers/mm_title.json"),
                                                 C("AudioSource", playOnAwake=False),
                                                 C("MMScreenAnimSoundHandler", clips=[snd("armoury_enter")])]),
        menu_button("BtnPlay", "PLAY", [], "bc", (0, 380), (480, 130), "white", to="/MenuCanvas/EnvPanel",
                    frm="/MenuCanvas/MMPanel", fsize=52, color=ACCENT),
        menu_button("BtnArmoury", "ARMOURY", [click(4)], "bc", (0, 230), to="/MenuCanvas/Armoury",
                    frm="/MenuCanvas/MMPanel"),
        UI("Campaign", "bl", (40, 220), (260, 260), [IMG("env_scifi1"), C("Button"),
                                                    C("Animator", controller="controllers/mm_campaign.json"),
                                                    C("BtnCampaignAnimationController", uppperButtonImage=".",
                                                      lowerImage="./Lower",
                                                      images=[tex("env_scifi1"), tex("env_scifi2"), tex("env_scifi3"),
                                                              tex("logo")])],
           [UI("Lower", "bc", (0, -70), (200, 60), [IMG("env_scifi3", raycast=False)])]),
        menu_button("BtnRate", "RATE US", [bind(MM, "BtnRateUs")], "br", (-40, 180), (300, 100)),
        menu_button("BtnMore", "MORE GAMES", [bind(MM, "BtnMoreGame")], "br", (-40, 60), (300, 100)),
        menu_button("BtnQuit", "QUIT", [bind(MM, "BtnOnBack")], "bl", (40, 60), (240, 100))],
        color=(0, 0, 0, 0), active=True)
    exitp = panel("ExitPanel", [label("Text", "QUIT THE GAME?", "mc", (0, 60), (900, 100), 60),
                                menu_button("BtnYes", "YES", [bind(MM, "OnGameQuit")], "bc", (-220, 60), (300, 100)),
                                menu_button("BtnNo", "NO", [], "bc", (220, 60), (300, 100), to="/MenuCanvas/MMPanel",
                                            frm="/MenuCanvas/ExitPanel")], anchor="mc", size=(1000, 420))
    loading = panel("Loading", [
        label("Text", "LOADING...", "mc", (0, 80), (800, 100), 64),
        UI("BarFrame", "mc", (0, -40), (1000, 40), [IMG("progress_bar", [1, 1, 1, 0.4])], [
            UI("Bar", "full", (0, 0), (-8, -8), [IMG("white", [1, 0.7, 0.1, 1], filled="horizontal", fill=0)])])],
        color=(0, 0, 0, 1))
    manager = O("MainMenuManager", [C("MainMenuManager",
        loadingScreen="/MenuCanvas/Loading", progressionBar="/MenuCanvas/Loading/BarFrame/Bar",
        mmPanel="/MenuCanvas/MMPanel", envSelectionPanel="/MenuCanvas/EnvPanel",
        levelSelectionPanel="/MenuCanvas/LevelPanel", inventorySelectionPanel="/MenuCanvas/Armoury",
        currentTextTM="/MenuCanvas/TopBar/Cash/Amount",
        btnSensivity=["/MenuCanvas/Settings/Sensitivity%d" % i for i in range(3)],
        btnSetting="/MenuCanvas/TopBar/BtnSettings", exitPanel="/MenuCanvas/ExitPanel",
        P_ProgressionCounter="/MenuCanvas/EnvPanel/Env1/Progress",
        T_ProgressionCounter="/MenuCanvas/EnvPanel/Env2/Progress",
        F_ProgressionCounter="/MenuCanvas/EnvPanel/Env3/Progress", color=SENS_COLORS,
        btnAutoFire="/MenuCanvas/Settings/BtnAutoFire", btnSound="/MenuCanvas/Settings/BtnSound",
        onOffSprites=[tex("btn_round"), tex("check_mark")], mmScreen="/MenuCanvas/MMPanel",
        inventoryScreen="/MenuCanvas/Armoury", LanguageSelectionScreen="/MenuCanvas/Language",
        env2_button="/MenuCanvas/EnvPanel/Env2", env3_button="/MenuCanvas/EnvPanel/Env3",
        env2_text="/MenuCanvas/EnvPanel/Env2/Locked", env3_text="/MenuCanvas/EnvPanel/Env3/Locked",
        flagsSprites=[tex(f[1]) for f in FLAGS], flagsName=[f[0] for f in FLAGS],
        btnFlags=["/MenuCanvas/Language/Flag%d" % i for i in range(len(FLAGS))],
        mmFlagImage="/MenuCanvas/TopBar/Flag", selectedImage=["/MenuCanvas/Language/Flag%d/Selected" % i
                                                              for i in range(len(FLAGS))],
        flagNameT="/MenuCanvas/TopBar/FlagName", BG="/MenuCanvas/BG", bgSprite=tex("env_scifi1"))])
    canvas = canvas_root("MenuCanvas", [
        manager,
        UI("BG", "full", (0, 0), (0, 0), [IMG("env_scifi1", [1, 1, 1, 0.25], raycast=False)]),
        topbar, mm, env_panel(), level_panel(), armoury_panel(), settings_panel(), exitp, language_panel(), loading])
    return {"objects": [
        O("MenuCamera", [C("Camera", fieldOfView=50, backgroundColor=[0.05, 0.07, 0.1, 1])], pos=(0, 5, -12),
          rot=(15, 0, 0)),
        O("MenuSun", [C("Light", lightType="directional", color=[1, 0.95, 0.9, 1], intensity=1.1)], rot=(50, -30, 0)),
        O("MMSound", [C("AudioSource", clip=snd("music_menu"), loop=True, playOnAwake=True, volume=0.5),
                      C("MMSoundHandler", clips=[snd("music_menu"), snd("music_level_1"),
                                                             snd("music_level_3")],
                        clickClip=[snd("click"), snd("click"), snd("hit_marker"), snd("buy"), snd("armoury_enter")])]),
        O("Ads", [C("AdsManager")]),
        attract_stage(),
        canvas,
    ]}


# ============================================================================ build

BUILD = ["Consent", "Splash", "MainMenu", "1_scifi1", "2_scifi2", "3_scifi3"]


def generate(root):
    problems = check_layouts()
    if problems:
        raise SystemExit("layout problems:\n  " + "\n  ".join(problems))
    out = Output(root)
    out.put("build.json", {"scenes": BUILD})
    materials(out)
    controllers(out)
    fx_prefabs(out)
    enemy_prefabs(out)
    out.put("prefabs/player/player.json", player_prefab())
    for env_layouts in LAYOUTS.values():
        for lay in env_layouts:
            out.put(lay.prefab, lay.build())
    out.put("scenes/Consent.json", consent_scene(), header="Consent: first scene of the build. Generated by tools/gen_content.py.")
    out.put("scenes/Splash.json", splash_scene(), header="Splash: build position 1. Generated by tools/gen_content.py.")
    out.put("scenes/MainMenu.json", menu_scene(), header="Main menu. Generated by tools/gen_content.py.")
    for env in (1, 2, 3):
        scene, table = env_scene(env)
        lines = ["Environment %d (%s), 60 levels. Generated by tools/gen_content.py." % (env, ENVS[env]["title"]),
                 "Level table (level: mission kind):"]
        row = []
        for n, (kind, f) in enumerate(table, 1):
            row.append("%2d %s" % (n, kind))
            if len(row) == 6:
                lines.append("  " + " | ".join(row))
                row = []
        if row:
            lines.append("  " + " | ".join(row))
        out.put("scenes/%s.json" % ENVS[env]["scene"], scene, header="\n".join(lines))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    ap.add_argument("--check", action="store_true", help="report files that differ; write nothing")
    args = ap.parse_args()
    out = generate(os.path.normpath(args.content))
    stale = out.write(args.check)
    if args.check:
        for s in stale:
            print("out of date: " + s)
        return 1 if stale else 0
    print("wrote %d files (%d changed)" % (len(out.files), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
