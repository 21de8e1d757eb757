#!/usr/bin/env python3
"""Builds the placeholder characters and first-person weapons as glTF models (content/models/*.glb).

Run through Debian's Blender in background mode (only regenerating the models needs Blender; the
build and the game do not):

    blender -b --factory-startup --python tools/make_models.py -- [--content DIR] [--check]

Each character is low-poly boxes on one armature (every part follows one bone), coloured from a
small palette picture, with the clips its controller names. Weapons are unskinned meshes. The
same run writes the same files; --check builds into a temporary folder and reports every model
that differs from the checked-in one (exit 1), as the other content tools do.
"""
import argparse
import math
import os
import shutil
import sys
import tempfile

import bpy
import mathutils

# Palette cells (5 x 5 picture): colour of each part, tinted in the game by the material colour.
PALETTE = {
    "uniform": (0.62, 0.62, 0.60),
    "vest": (0.30, 0.32, 0.30),
    "skin": (0.86, 0.66, 0.52),
    "helmet": (0.40, 0.42, 0.40),
    "boots": (0.12, 0.11, 0.10),
    "gloves": (0.18, 0.17, 0.16),
    "visor": (0.10, 0.12, 0.14),
    "metal": (0.55, 0.57, 0.62),
    "dark": (0.16, 0.17, 0.19),
    "glow": (1.00, 0.35, 0.10),
    "green": (0.33, 0.42, 0.24),
    "tan": (0.60, 0.52, 0.36),
    "wood": (0.42, 0.27, 0.14),
    "steel": (0.28, 0.29, 0.31),
    "brass": (0.75, 0.60, 0.25),
    "white": (0.95, 0.95, 0.95),
    "blue": (0.20, 0.50, 0.95),
    "crimson": (0.62, 0.08, 0.10),
    "plate": (0.26, 0.24, 0.25),
    "olive": (0.26, 0.32, 0.20),
    "orange": (0.95, 0.55, 0.12),
}
CELLS = list(PALETTE)
SIDE = 5


def cell_uv(name):
    i = CELLS.index(name)
    u = (i % SIDE + 0.5) / SIDE
    v = (i // SIDE + 0.5) / SIDE
    return u, 1 - v  # Blender's v counts from the bottom row


def palette_image():
    img = bpy.data.images.new("Palette", SIDE * 4, SIDE * 4, alpha=False)
    px = [0.0] * (SIDE * 4 * SIDE * 4 * 4)
    for i, name in enumerate(CELLS):
        cx, cy = i % SIDE, SIDE - 1 - i // SIDE
        r, g, b = PALETTE[name]
        for y in range(cy * 4, cy * 4 + 4):
            for x in range(cx * 4, cx * 4 + 4):
                k = (y * SIDE * 4 + x) * 4
                px[k:k + 4] = [r, g, b, 1.0]
    img.pixels = px
    img.pack()
    return img


def palette_material(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.get("Palette") or palette_image()
    tex.interpolation = "Closest"
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.8
    return mat


class MeshBuilder:
    """Boxes and wedges gathered into one mesh, each vertex given one bone."""

    def __init__(self):
        self.verts, self.faces, self.uvs, self.groups = [], [], [], []

    def box(self, center, size, colour, bone=None, taper=1.0):
        cx, cy, cz = center
        sx, sy, sz = (s / 2 for s in size)
        base = len(self.verts)
        for z in (-1, 1):
            k = taper if z > 0 else 1.0
            for y in (-1, 1):
                for x in (-1, 1):
                    self.verts.append((cx + x * sx * k, cy + y * sy * k, cz + z * sz))
                    self.groups.append(bone)
        quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        for q in quads:
            self.faces.append(tuple(base + i for i in q))
            self.uvs.append(cell_uv(colour))

    def beam(self, start, end, width, colour):
        """A square-section box from `start` to `end` (a forearm, say), in any direction."""
        a, b = mathutils.Vector(start), mathutils.Vector(end)
        axis = (b - a).normalized()
        side = axis.cross(mathutils.Vector((0, 0, 1)))
        side = side.normalized() if side.length > 1e-6 else mathutils.Vector((1, 0, 0))
        up = side.cross(axis)
        h = width / 2
        base = len(self.verts)
        for p in (a, b):
            for u in (-1, 1):
                for s in (-1, 1):
                    self.verts.append(tuple(p + side * (s * h) + up * (u * h)))
                    self.groups.append(None)
        quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        for q in quads:
            self.faces.append(tuple(base + i for i in q))
            self.uvs.append(cell_uv(colour))

    def build(self, name, material):
        mesh = bpy.data.meshes.new(name)
        mesh.from_pydata(self.verts, [], self.faces)
        uv = mesh.uv_layers.new(name="UVMap")
        for poly, cuv in zip(mesh.polygons, self.uvs):
            for li in poly.loop_indices:
                uv.data[li].uv = cuv
        mesh.materials.append(material)
        mesh.update()
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        return obj


# Bones: name, head, tail, parent (Blender space: Z up, the character faces -Y).
def skeleton(scale):
    s = scale
    bones = [
        ("Hips", (0, 0, 0.95), (0, 0, 1.05), None),
        ("Spine", (0, 0, 1.05), (0, 0, 1.30), "Hips"),
        ("Chest", (0, 0, 1.30), (0, 0, 1.50), "Spine"),
        ("Head", (0, 0, 1.55), (0, 0, 1.85), "Chest"),
    ]
    for side, x in (("L", 0.24), ("R", -0.24)):
        bones += [
            ("UpperArm." + side, (x, 0, 1.46), (x, 0, 1.18), "Chest"),
            ("LowerArm." + side, (x, 0, 1.18), (x, 0, 0.94), "UpperArm." + side),
            ("Hand." + side, (x, 0, 0.94), (x, 0, 0.84), "LowerArm." + side),
            ("UpperLeg." + side, (x * 0.42, 0, 0.95), (x * 0.42, 0, 0.52), "Hips"),
            ("LowerLeg." + side, (x * 0.42, 0, 0.52), (x * 0.42, 0, 0.10), "UpperLeg." + side),
        ]
    return [(n, tuple(v * s for v in h), tuple(v * s for v in t), p) for n, h, t, p in bones]


def make_armature(name, scale):
    data = bpy.data.armatures.new(name + "Rig")
    arm = bpy.data.objects.new("Armature", data)
    bpy.context.scene.collection.objects.link(arm)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, tail, parent in skeleton(scale):
        b = data.edit_bones.new(bname)
        b.head, b.tail = head, tail
        b.roll = 0
        if parent:
            b.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def soldier_parts(mb, s, kind):
    """The body of a soldier (kind: enemy, friend, boss) or the robot, scaled by s."""
    def B(c, size, colour, bone, taper=1.0):
        mb.box(tuple(v * s for v in c), tuple(v * s for v in size), colour, bone, taper)

    if kind == "robot":
        robot_parts(B)
        return
    friend, boss = kind == "friend", kind == "boss"
    cloth = "green" if friend else ("olive" if boss else "uniform")
    vest = "tan" if friend else ("crimson" if boss else "vest")
    helmet = "green" if friend else ("plate" if boss else "helmet")
    B((0, 0, 1.0), (0.34, 0.2, 0.16), cloth, "Hips")
    B((0, 0, 0.96), (0.36, 0.21, 0.05), "dark", "Hips")  # belt
    B((0, 0, 1.22), (0.36, 0.2, 0.3), cloth, "Spine", 1.08)
    B((0, 0, 1.42), (0.44, 0.24, 0.2), cloth, "Chest")
    B((0, -0.01, 1.3), (0.42, 0.28, 0.36), vest, "Chest", 1.05)  # the vest over chest and belly
    B((0.1, -0.16, 1.22), (0.1, 0.05, 0.12), "dark" if not friend else "olive", "Chest")  # pouches
    B((-0.1, -0.16, 1.22), (0.1, 0.05, 0.12), "dark" if not friend else "olive", "Chest")
    if boss:
        B((0, -0.03, 1.32), (0.52, 0.34, 0.46), "plate", "Chest")  # heavy chest plates
        B((0, -0.2, 1.36), (0.34, 0.04, 0.2), "crimson", "Chest")
        B((0, 0.2, 1.34), (0.4, 0.14, 0.4), "plate", "Chest")  # back armour
        for x in (0.3, -0.3):
            B((x, 0, 1.5), (0.24, 0.32, 0.14), "plate", "Chest", 0.8)  # shoulder pads
        B((0, 0, 1.58), (0.2, 0.2, 0.08), "plate", "Chest")  # gorget
    else:
        B((0, 0.17, 1.3), (0.3, 0.1, 0.3), "olive" if friend else "dark", "Chest")  # pack
    B((0, 0, 1.55), (0.1, 0.1, 0.08), "skin", "Head")  # neck
    B((0, 0, 1.7), (0.2, 0.22, 0.24), "skin", "Head")
    if boss:
        B((0, -0.1, 1.68), (0.22, 0.05, 0.2), "plate", "Head")  # face plate
        B((0, -0.125, 1.72), (0.16, 0.02, 0.04), "orange", "Head")  # eye slit
        B((0, 0.01, 1.84), (0.3, 0.32, 0.14), "plate", "Head", 0.85)
        B((0, 0.01, 1.78), (0.31, 0.33, 0.05), "plate", "Head")
    elif friend:
        B((0, -0.105, 1.74), (0.17, 0.02, 0.03), "dark", "Head")  # brows over an open face
        B((0, 0.01, 1.84), (0.26, 0.28, 0.1), helmet, "Head", 0.85)
        B((0, 0.01, 1.79), (0.27, 0.29, 0.04), "blue", "Head")  # the friendly band round the helmet
    else:
        B((0, -0.105, 1.7), (0.16, 0.02, 0.06), "visor", "Head")
        B((0, -0.105, 1.63), (0.14, 0.02, 0.05), "dark", "Head")  # face mask
        B((0, 0.01, 1.84), (0.26, 0.28, 0.1), helmet, "Head", 0.85)
        B((0, 0.01, 1.79), (0.27, 0.29, 0.04), helmet, "Head")
    for side, x in (("L", 0.24), ("R", -0.24)):
        B((x, 0, 1.32), (0.12, 0.13, 0.28), cloth, "UpperArm." + side)
        if friend:
            B((x * 1.04, 0, 1.38), (0.12, 0.14, 0.08), "blue", "UpperArm." + side)  # shoulder patch
        B((x, 0, 1.06), (0.11, 0.12, 0.25), cloth, "LowerArm." + side)
        if boss:
            B((x, 0, 1.05), (0.14, 0.15, 0.2), "plate", "LowerArm." + side)  # gauntlets
        B((x, 0, 0.9), (0.1, 0.1, 0.1), "gloves", "Hand." + side)
        lx = x * 0.42
        B((lx, 0, 0.74), (0.15, 0.17, 0.44), cloth, "UpperLeg." + side)
        B((lx, 0, 0.32), (0.13, 0.15, 0.42), cloth, "LowerLeg." + side)
        B((lx, -0.04, 0.06), (0.14, 0.26, 0.12), "boots", "LowerLeg." + side)
        B((lx, -0.075, 0.52), (0.13, 0.04, 0.1), "dark" if not boss else "plate", "LowerLeg." + side)  # knee pad
        if boss:
            B((lx, -0.05, 0.74), (0.18, 0.08, 0.3), "plate", "UpperLeg." + side)  # thigh plates
            B((lx, -0.05, 0.3), (0.15, 0.06, 0.3), "plate", "LowerLeg." + side)  # shin guards


# The robot's head, a mesh of its own that shatters at its death: boxes about the Head joint
# (at 1.55 up, scale 1), placed in the content on that joint.
ROBOT_HEAD = [((0, -0.02, 0.15), (0.28, 0.26, 0.18), "metal"), ((0, -0.16, 0.16), (0.2, 0.03, 0.05), "glow"),
              ((0.1, 0, 0.29), (0.03, 0.03, 0.14), "dark")]


def robot_parts(B):
    """A walking gun platform: a boxy torso on a hover sled, piston arms, a head with one eye."""
    B((0, 0, 0.62), (0.5, 0.56, 0.22), "plate", "Hips", 0.85)  # the sled
    B((0, 0, 0.48), (0.42, 0.48, 0.06), "glow", "Hips")  # its lift field, glowing underneath
    for x in (0.3, -0.3):
        B((x, 0, 0.62), (0.12, 0.44, 0.16), "dark", "Hips")  # thruster pods
        B((x, -0.23, 0.62), (0.08, 0.02, 0.08), "orange", "Hips")
    B((0, 0, 0.86), (0.2, 0.2, 0.3), "steel", "Hips")  # the column
    B((0, 0, 1.02), (0.36, 0.26, 0.14), "metal", "Spine")
    B((0, 0, 1.34), (0.58, 0.38, 0.42), "metal", "Chest", 1.1)  # torso
    B((0, -0.2, 1.36), (0.16, 0.03, 0.16), "glow", "Chest")  # core light
    B((0, -0.2, 1.2), (0.46, 0.03, 0.06), "dark", "Chest")  # vents
    B((0, 0.22, 1.36), (0.4, 0.12, 0.36), "dark", "Chest")  # power pack
    for x in (0.12, -0.12):
        B((x, 0.3, 1.5), (0.06, 0.06, 0.22), "steel", "Chest")  # exhausts
    B((0, 0, 1.58), (0.14, 0.14, 0.08), "dark", "Head")  # neck; the head is a mesh of its own
    for side, x in (("L", 0.24), ("R", -0.24)):
        ax = x * 1.45
        B((ax, 0, 1.48), (0.2, 0.24, 0.16), "plate", "Chest")  # shoulder joint
        B((ax, 0, 1.3), (0.09, 0.09, 0.3), "steel", "UpperArm." + side)  # pistons
        B((ax, 0, 1.06), (0.14, 0.14, 0.26), "dark", "LowerArm." + side)
        B((ax, 0, 0.9), (0.12, 0.08, 0.1), "steel", "Hand." + side)  # claws


# The rifle held in the aiming hands, in the pose AIM puts them in (Blender space, scale 1): the grip
# by the right hand, the barrel forward (-Y). It follows the right hand through every clip.
HELD_GUN = [((-0.24, -0.73, 1.33), (0.06, 0.7, 0.1), "steel"),  # receiver and barrel
            ((-0.24, -0.48, 1.24), (0.05, 0.08, 0.12), "dark"),  # grip
            ((-0.24, -0.6, 1.23), (0.05, 0.1, 0.14), "dark"),  # magazine
            ((-0.24, -0.3, 1.31), (0.06, 0.2, 0.1), "dark")]  # stock


def held_gun(arm, scale, kind):
    """The HELD_GUN boxes as a mesh bound to Hand.R, placed so that the aiming pose holds it."""
    pb = arm.pose.bones["Hand.R"]
    for b, d in AIM.items():
        arm.pose.bones[b].rotation_mode = "XYZ"
        arm.pose.bones[b].rotation_euler = (math.radians(d), 0, 0)
    bpy.context.view_layer.update()
    to_rest = pb.bone.matrix_local @ pb.matrix.inverted()
    mb = MeshBuilder()
    for c, size, colour in HELD_GUN:
        mb.box(tuple(v * scale for v in c), tuple(v * scale for v in size),
               "wood" if kind == "friend" and colour == "dark" else colour, "Hand.R")
    mb.verts = [tuple(to_rest @ mathutils.Vector(v)) for v in mb.verts]
    for pb_ in arm.pose.bones:
        pb_.rotation_euler = (0, 0, 0)
    bpy.context.view_layer.update()
    return mb


def skin_to(obj, arm, mb):
    for bname, _, _, _ in skeleton(1):
        obj.vertex_groups.new(name=bname)
    for i, g in enumerate(mb.groups):
        obj.vertex_groups[g].add([i], 1.0, "REPLACE")
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm
    obj.parent = arm


# Clips: name -> (length s, loop, {bone: [(time, (x, y, z) degrees)]}, hips height keys).
# Angles are about the body's sideways axis: negative swings an arm or leg forward.
LIMBS = {"UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg"}
LIMB_SIGN = 1
AIM = {"UpperArm.R": -75, "LowerArm.R": -10, "UpperArm.L": -70, "LowerArm.L": -35}


def hold(bones_deg, t0, t1):
    return {b: [(t0, (d, 0, 0)), (t1, (d, 0, 0))] for b, d in bones_deg.items()}


LEG = 0.85  # hip to ankle, at scale 1
# Gaits: (swing of each leg either side of upright, degrees; seconds a cycle of two steps). A cycle
# carries the body 4 * LEG * sin(swing) forward, so at scale 1 the soldier's Walk is made for
# 1.50 m/s, the squad mate's for 2.20 m/s (the attract soldier's pace), the boss's for 1.55 m/s (2.09 m/s at its 1.35) and every
# Run for 3.00 m/s; the controllers set their playback speed from the agents' speeds.
WALK = {"enemy": (25, 0.96), "friend": (28, 0.725), "boss": (30, 1.1)}
RUN = (32, 0.6)


def cycle(length, swing, knee, arms=AIM, lean=4):
    """Two steps: each leg is straight while on the ground and swings past the other bent at the
    knee. The hips drop as the legs spread, so the foot on the ground stays at ground height."""
    keys = hold(arms, 0, length)
    h = length / 2
    keys["UpperLeg.L"] = [(0, (swing, 0, 0)), (h, (-swing, 0, 0)), (length, (swing, 0, 0))]
    keys["UpperLeg.R"] = [(0, (-swing, 0, 0)), (h, (swing, 0, 0)), (length, (-swing, 0, 0))]
    keys["LowerLeg.L"] = [(0, (0, 0, 0)), (h * 0.5, (knee, 0, 0)), (h, (0, 0, 0)), (length, (0, 0, 0))]
    keys["LowerLeg.R"] = [(0, (0, 0, 0)), (h, (0, 0, 0)), (h * 1.5, (knee, 0, 0)), (length, (0, 0, 0))]
    keys["Spine"] = [(0, (-lean, 0, 0)), (length, (-lean, 0, 0))]
    steps = 8
    hips = []
    for i in range(2 * steps + 1):
        t = i * h / steps
        stance = swing * (1 - 2 * (i % steps) / steps) if i < 2 * steps else swing
        hips.append((round(t, 4), -LEG * (1 - math.cos(math.radians(stance)))))
    return keys, hips


def soldier_clips(kind):
    if kind == "robot":
        return robot_clips()
    idle = hold(AIM, 0, 2.0)
    idle["Spine"] = [(0, (0, 0, 0)), (1.0, (2, 0, 0)), (2.0, (0, 0, 0))]
    # The kick of a shot comes at the time the controllers put their shot event.
    shoot_len, shot = (0.8, 0.4) if kind == "boss" else (0.5, 0.25)
    shoot = hold(AIM, 0, shoot_len)
    shoot["Chest"] = [(0, (0, 0, 0)), (shot, (0, 0, 0)), (shot + 0.04, (6, 0, 0)), (shoot_len, (0, 0, 0))]
    shoot["UpperArm.R"] = [(0, (-75, 0, 0)), (shot, (-75, 0, 0)), (shot + 0.04, (-82, 0, 0)),
                           (shoot_len, (-75, 0, 0))]
    reload_ = hold({"UpperArm.R": -75, "LowerArm.R": -10}, 0, 1.5)
    reload_["UpperArm.L"] = [(0, (-70, 0, 0)), (0.4, (-20, 0, 0)), (1.0, (-20, 0, 0)), (1.5, (-70, 0, 0))]
    reload_["LowerArm.L"] = [(0, (-35, 0, 0)), (0.4, (-60, 0, 0)), (1.0, (-60, 0, 0)), (1.5, (-35, 0, 0))]
    hit = hold(AIM, 0, 0.4)
    hit["Spine"] = [(0, (0, 0, 0)), (0.1, (14, 0, 8)), (0.4, (0, 0, 0))]
    hit["Head"] = [(0, (0, 0, 0)), (0.1, (18, 0, 0)), (0.4, (0, 0, 0))]
    death = hold({"UpperArm.R": -30, "UpperArm.L": -30}, 0, 1.2)
    death["Hips"] = [(0, (0, 0, 0)), (0.8, (80, 0, 0)), (1.2, (88, 0, 0))]
    death["UpperLeg.L"] = [(0, (0, 0, 0)), (0.6, (-30, 0, 0)), (1.2, (-10, 0, 0))]
    walk_swing, walk_len = WALK[kind]
    walk, walk_hips = cycle(walk_len, walk_swing, 35 if kind != "boss" else 30, lean=2 if kind != "boss" else 6)
    clips = {
        "Idle": (2.0, idle, [(0, 0.0), (1.0, -0.01), (2.0, 0.0)]),
        "Walk": (walk_len, walk, walk_hips),
        "Hit": (0.4, hit, None),
        "Death": (1.2, death, [(0, 0.0), (0.8, -0.75), (1.2, -0.82)]),
    }
    if kind == "boss":
        clips["Aim"] = (shoot_len, shoot, None)  # the boss's shooting stance
    else:
        run, run_hips = cycle(RUN[1], RUN[0], 70, lean=10)
        clips.update({"Run": (RUN[1], run, run_hips), "Shoot": (shoot_len, shoot, None),
                      "Reload": (1.5, reload_, None)})
    return clips


def robot_clips():
    # The right arm out and down to the gatling the content places at (0.8, 1.6, 0.4): the claw
    # clamps on the top of its housing, at its back end. The gun does not follow the clip, so as
    # the chest sways and the body bobs the arm keeps the claw there (angles solved for each key).
    # The head's path is as it was: its shell shatters where it is at the death, and the pieces
    # take part in the physics.
    arms = {"UpperArm.R": -25, "LowerArm.R": -31, "UpperArm.L": -60, "LowerArm.L": -30}
    hover = hold(arms, 0, 1.6)
    hover["UpperArm.R"] = [(0, (-25, 0, 24)), (0.8, (-22, 0, 32)), (1.6, (-25, 0, 24))]
    hover["LowerArm.R"] = [(0, (-31, 0, 0)), (0.8, (-39, 0, 0)), (1.6, (-31, 0, 0))]
    hover["Chest"] = [(0, (0, 0, -6)), (0.8, (0, 0, 6)), (1.6, (0, 0, -6))]
    hover["Head"] = [(0, (0, 0, 10)), (0.8, (0, 0, -10)), (1.6, (0, 0, 10))]
    fall = hold({"UpperArm.R": -20, "UpperArm.L": -20}, 0, 1.0)
    fall["Hips"] = [(0, (0, 0, 0)), (0.7, (0, 0, 0)), (0.9, (75, 0, 12)), (1.0, (82, 0, 14))]
    fall["Head"] = [(0, (0, 0, 0)), (0.5, (30, 0, 0)), (1.0, (40, 0, 0))]
    return {
        "Hover": (1.6, hover, [(0, 0.0), (0.8, 0.06), (1.6, 0.0)]),
        # The power fails, it sinks on its sled, then tips over (the dissolve starts at 0.9 s).
        "Fall": (1.0, fall, [(0, 0.0), (0.6, -0.3), (0.9, -0.45), (1.0, -0.5)]),
    }


def add_clips(arm, clips, scale):
    arm.animation_data_create()
    for name, (length, keys, hips) in sorted(clips.items()):
        action = bpy.data.actions.new(name)
        arm.animation_data.action = action
        for pb in arm.pose.bones:
            pb.rotation_mode = "XYZ"
            pb.rotation_euler = (0, 0, 0)
            pb.location = (0, 0, 0)
        for bone, ks in sorted(keys.items()):
            pb = arm.pose.bones[bone]
            limb = bone.split(".")[0] in LIMBS
            for t, deg in ks:
                # Bones that point down turn forward about their own Z (roll 0).
                d = deg
                pb.rotation_euler = tuple(math.radians(v) for v in d)
                pb.keyframe_insert("rotation_euler", frame=1 + t * 30)
        if hips:
            pb = arm.pose.bones["Hips"]
            for t, dz in hips:
                pb.location = (0, dz * scale, 0)  # the bone's Y points up
                pb.keyframe_insert("location", frame=1 + t * 30)
        for fc in action.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "LINEAR"
        track = arm.animation_data.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 1, action)
        strip.name = name
        arm.animation_data.action = None


def export(path, objects):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_animations=True,
                              export_nla_strips=True, export_force_sampling=False, export_frame_range=False,
                              export_def_bones=False, export_yup=True, export_apply=False,
                              export_image_format="AUTO", export_skins=True, export_all_influences=False,
                              export_extras=False, export_cameras=False, export_lights=False)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30


def character(path, kind, scale, gun=True):
    reset()
    arm = make_armature(kind, scale)
    mb = MeshBuilder()
    soldier_parts(mb, scale, kind)
    body = mb.build("Body", palette_material("Body"))
    skin_to(body, arm, mb)
    objects = [arm, body]
    if gun:
        # "Gun": a separate rifle that spawned soldiers drop; "Rifle": the same one bound to the
        # right hand, for characters that keep theirs.
        g = MeshBuilder()
        for c, size, colour in HELD_GUN:
            g.box((c[0] + 0.24, c[1] + 0.48, c[2] - 1.33), size, colour)
        objects.append(g.build("Gun", palette_material("Gun")))
        rifle = held_gun(arm, scale, kind).build("Rifle", palette_material("Rifle"))
        skin_to(rifle, arm, held_gun_groups(rifle))
        objects.append(rifle)
    if kind == "robot":
        # The gatling on the right arm, separate so it can fall away (origin at its back end).
        g = MeshBuilder()
        g.box((0, -0.12, 0), (0.2, 0.26, 0.2), "dark")
        for x, z in ((0.05, 0.05), (-0.05, 0.05), (0.05, -0.05), (-0.05, -0.05)):
            g.box((x, -0.5, z), (0.04, 0.6, 0.04), "steel")
        g.box((0, -0.62, 0), (0.16, 0.05, 0.16), "dark")
        objects.append(g.build("Gun", palette_material("Gun")))
        h = MeshBuilder()
        for c, size, colour in ROBOT_HEAD:
            h.box(tuple(v * scale for v in c), tuple(v * scale for v in size), colour)
        objects.append(h.build("Head", palette_material("Head")))
    add_clips(arm, soldier_clips(kind), scale)
    export(path, objects)


def held_gun_groups(obj):
    mb = MeshBuilder()
    mb.groups = ["Hand.R"] * len(obj.data.vertices)
    return mb


# First-person weapons: (file, parts) with parts as (centre, size, colour); the muzzle is at -Y.
WEAPONS = {
    "knife": [((0, -0.12, 0), (0.01, 0.2, 0.04), "white"), ((0, 0.04, -0.01), (0.03, 0.12, 0.04), "dark")],
    "pistol": [((0, -0.05, 0), (0.035, 0.2, 0.05), "steel"), ((0, 0.03, -0.07), (0.032, 0.05, 0.11), "dark")],
    # A receiver with a rail and rear sight on top, a handguard thicker than the barrel, a front
    # sight, a magazine and a stock: seen from behind and above in first person it reads as a rifle.
    "rifle": [((0, -0.06, 0), (0.056, 0.3, 0.085), "steel"), ((0, -0.06, 0.055), (0.03, 0.26, 0.025), "dark"),
              ((0, 0.06, 0.08), (0.03, 0.04, 0.03), "dark"), ((0, -0.33, 0.0), (0.062, 0.26, 0.072), "dark"),
              ((0, -0.54, 0.005), (0.022, 0.18, 0.022), "steel"), ((0, -0.44, 0.055), (0.012, 0.02, 0.05), "dark"),
              ((0, -0.62, 0.005), (0.03, 0.03, 0.03), "dark"), ((0, 0.0, -0.08), (0.036, 0.05, 0.1), "dark"),
              ((0, -0.14, -0.1), (0.036, 0.075, 0.15), "dark", 0.8), ((0, 0.2, -0.015), (0.05, 0.22, 0.085), "dark"),
              ((0, 0.31, -0.02), (0.055, 0.02, 0.11), "steel")],
    "mp5": [((0, -0.12, 0), (0.05, 0.38, 0.07), "dark"), ((0, -0.36, 0), (0.03, 0.1, 0.03), "steel"),
            ((0, -0.12, -0.1), (0.03, 0.05, 0.16), "steel"), ((0, 0.03, -0.08), (0.04, 0.05, 0.1), "dark")],
    "ak47": [((0, -0.2, 0), (0.05, 0.52, 0.07), "steel"), ((0, -0.55, 0.01), (0.02, 0.22, 0.02), "dark"),
             ((0, -0.12, -0.11), (0.04, 0.08, 0.16), "brass"), ((0, -0.3, -0.02), (0.055, 0.16, 0.06), "wood"),
             ((0, 0.16, -0.02), (0.05, 0.22, 0.09), "wood")],
    "shotgun": [((0, -0.25, 0.01), (0.04, 0.7, 0.04), "steel"), ((0, -0.25, -0.03), (0.035, 0.65, 0.03), "dark"),
                ((0, -0.32, -0.05), (0.05, 0.16, 0.05), "wood"), ((0, 0.14, -0.02), (0.05, 0.24, 0.09), "wood")],
    "shotgun_combat": [((0, -0.22, 0.01), (0.045, 0.6, 0.05), "dark"), ((0, -0.26, -0.04), (0.04, 0.5, 0.035), "steel"),
                       ((0, -0.1, -0.09), (0.04, 0.08, 0.14), "dark"), ((0, 0.14, -0.02), (0.05, 0.24, 0.09), "dark")],
    "hmg": [((0, -0.25, 0), (0.08, 0.75, 0.1), "steel"), ((0, -0.1, 0.08), (0.06, 0.2, 0.05), "dark"),
            ((0.07, -0.1, -0.04), (0.08, 0.12, 0.1), "brass"), ((0, 0.2, -0.02), (0.06, 0.2, 0.1), "dark")],
    "gatling": [((0, -0.3, 0.03), (0.03, 0.7, 0.03), "steel"), ((0.03, -0.3, -0.02), (0.03, 0.7, 0.03), "steel"),
                ((-0.03, -0.3, -0.02), (0.03, 0.7, 0.03), "steel"), ((0, 0.05, 0), (0.14, 0.25, 0.14), "dark")],
    "sniper": [((0, -0.3, 0), (0.045, 0.8, 0.06), "dark"), ((0, -0.05, 0.07), (0.04, 0.28, 0.05), "steel"),
               ((0, 0.2, -0.02), (0.05, 0.26, 0.1), "green"), ((0, -0.02, -0.08), (0.04, 0.05, 0.1), "dark")],
    "launcher": [((0, -0.2, 0), (0.1, 0.5, 0.1), "green"), ((0, 0.08, -0.08), (0.04, 0.06, 0.12), "dark"),
                 ((0, -0.02, 0.06), (0.06, 0.14, 0.05), "dark")],
    "grenade": [((0, 0, 0), (0.07, 0.07, 0.09), "green"), ((0, 0, 0.055), (0.03, 0.03, 0.03), "steel")],
}


# The player's hands on each first-person weapon, a mesh of its own ("Hands") so the same gun can
# be shown without them: the right hand on the grip (at the origin) and, for a two-handed gun, the
# left hand at this point under the fore-end. Sleeves run back and down out of the view.
FORE_GRIP = {"rifle": (0, -0.33, -0.055), "mp5": (0, -0.24, -0.055), "ak47": (0, -0.3, -0.055),
             "shotgun": (0, -0.32, -0.085), "shotgun_combat": (0, -0.3, -0.075), "hmg": (0, -0.32, -0.07),
             "gatling": (0, -0.12, -0.085), "sniper": (0, -0.36, -0.05), "launcher": (0, -0.28, -0.065),
             "pistol": (0.0, 0.035, -0.09)}
GRIP = {"knife": (0, 0.04, -0.01), "grenade": (0, 0.03, -0.04), "pistol": (0, 0.035, -0.06)}


def hands(name):
    mb = MeshBuilder()
    grip = mathutils.Vector(GRIP.get(name, (0, 0.005, -0.075)))
    # Blender's -X is the player's right (the game mirrors glTF's x).
    mb.box(tuple(grip), (0.06, 0.08, 0.08), "gloves")
    wrist = grip + mathutils.Vector((-0.01, 0.06, -0.03))
    mb.beam(tuple(wrist), tuple(wrist + mathutils.Vector((-0.1, 0.42, -0.22))), 0.075, "green")
    fore = FORE_GRIP.get(name)
    if fore:
        f = mathutils.Vector(fore)
        mb.box(tuple(f), (0.07, 0.09, 0.055), "gloves")
        wrist = f + mathutils.Vector((0.03, 0.05, -0.03))
        mb.beam(tuple(wrist), tuple(wrist + mathutils.Vector((0.22, 0.36, -0.26))), 0.075, "green")
    return mb


def weapon(path, name, parts):
    reset()
    mb = MeshBuilder()
    for part in parts:
        c, size, colour = part[:3]
        mb.box(c, size, colour, taper=part[3] if len(part) > 3 else 1.0)
    obj = mb.build(name, palette_material(name))
    export(path, [obj, hands(name).build("Hands", palette_material("Hands"))])


def build_all(folder):
    os.makedirs(folder, exist_ok=True)
    character(os.path.join(folder, "soldier.glb"), "enemy", 1.0)
    character(os.path.join(folder, "friend.glb"), "friend", 1.0)
    character(os.path.join(folder, "boss.glb"), "boss", 1.35)
    character(os.path.join(folder, "robot.glb"), "robot", 1.5, gun=False)
    for name, parts in sorted(WEAPONS.items()):
        weapon(os.path.join(folder, "weapon_" + name + ".glb"), name, parts)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--content", default=os.path.join(here, "content"))
    parser.add_argument("--check", action="store_true", help="report models that differ from a fresh build")
    args = parser.parse_args(argv)
    target = os.path.join(args.content, "models")
    if not args.check:
        build_all(target)
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        build_all(tmp)
        drift = []
        for name in sorted(set(os.listdir(tmp)) | set(os.listdir(target) if os.path.isdir(target) else [])):
            a, b = os.path.join(tmp, name), os.path.join(target, name)
            if not os.path.exists(b) or not os.path.exists(a) or open(a, "rb").read() != open(b, "rb").read():
                drift.append(name)
        for name in drift:
            print("make_models: content/models/%s differs from a fresh build" % name)
        return 1 if drift else 0


if __name__ == "__main__":
    code = main()
    sys.stdout.flush()
    os._exit(code)
