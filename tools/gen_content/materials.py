"""The materials of the environments, enemies, props and effects."""
from .objects import inline_mat


def materials(out):
    def m(rel, color, shader="Standard", texture=None, floats=None):
        out.put("materials/%s.json" % rel, inline_mat(color, shader, texture, floats))

    def surface(rel, color, picture, tile=None):
        # A texture of tools/make_assets.py laid by world position, one repeat every `tile` metres;
        # without a tile it follows the mesh (one crate picture on each face of a crate).
        m(rel, color, texture="surfaces/" + picture, floats={"_TileSize": tile} if tile else None)

    # Environment 1: a clean orbital station, cold blues and white panels.
    # Kept mid-grey: the panels' picture is light, and at full white under the sun the walls and
    # floor wash out and the soldiers stand out only as black shapes.
    surface("scifi1/floor", [0.24, 0.27, 0.33, 1], "metal_panel", 2.0)
    surface("scifi1/wall", [0.38, 0.42, 0.5, 1], "metal_panel", 3.0)
    surface("scifi1/crate", [0.34, 0.48, 0.7, 1], "crate")
    m("scifi1/accent", [0.2, 0.85, 1.0, 1], shader="Emissive")
    m("scifi1/trim", [0.3, 0.32, 0.36, 1])
    # Environment 2: an industrial turret works, rust and furnace orange.
    surface("scifi2/floor", [0.5, 0.43, 0.38, 1], "concrete", 3.0)
    surface("scifi2/wall", [0.66, 0.46, 0.32, 1], "metal_panel", 2.5)
    surface("scifi2/crate", [0.85, 0.66, 0.3, 1], "crate")
    m("scifi2/accent", [1.0, 0.45, 0.1, 1], shader="Emissive")
    m("scifi2/trim", [0.22, 0.2, 0.2, 1])
    # Environment 3: an overgrown outpost, grass, rock and timber.
    surface("scifi3/floor", [0.5, 0.58, 0.4, 1], "grass", 4.0)
    surface("scifi3/rock", [0.6, 0.6, 0.56, 1], "concrete", 2.0)
    surface("scifi3/log", [0.72, 0.55, 0.4, 1], "bark", 1.5)
    m("scifi3/accent", [0.7, 1.0, 0.4, 1], shader="Emissive")
    surface("scifi3/tree", [0.3, 0.5, 0.26, 1], "grass", 2.0)
    # Enemy bodies: one is picked at random for each spawn. They tint the soldier model's whole
    # palette (uniform, vest, skin, boots), which is already mid to dark, so they stay light: a
    # darker tint turns the soldier into a black shape in the levels.
    m("enemies/goon_grey", [0.92, 0.88, 0.8, 1])
    m("enemies/goon_olive", [0.72, 0.84, 0.5, 1])
    m("enemies/goon_desert", [1.0, 0.88, 0.62, 1])
    m("enemies/goon_night", [0.45, 0.52, 0.88, 1])
    m("enemies/goon_red", [1.0, 0.5, 0.42, 1])
    m("enemies/goon_camo", [0.58, 0.74, 0.46, 1])
    m("enemies/boss_crimson", [0.55, 0.05, 0.08, 1])
    # The models' own palettes show as they are: the squad mates' uniform, the boss's armour.
    m("characters/friend", [1, 1, 1, 1])
    m("characters/boss", [1, 1, 1, 1])
    m("enemies/boss_chrome", [0.75, 0.78, 0.82, 1], shader="Metallic")
    m("enemies/robot_dissolve", [0.9, 0.93, 1, 1], shader="Dissolve", floats={"_Progress": 1.0})
    m("enemies/skin", [0.85, 0.68, 0.55, 1])
    m("enemies/gun", [0.5, 0.5, 0.53, 1])  # over the models' dark gun colours: dark metal, not black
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
    m("weapons/model", [1, 1, 1, 1])  # the model's own palette shows as it is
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
