"""The characters' bodies from the models of tools/make_models.py: skinned meshes, the joints the
content hangs things on, and the gaits the controllers play at the characters' speeds."""
import json
import math
import os
import struct

from .objects import C, MAT, O

HERE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The speed (m/s, at scale 1) each walk and run cycle of the models is made for: a cycle carries the
# body 4 * leg * sin(swing) forward (tools/make_models.py, WALK and RUN). A controller plays a cycle
# at (speed of the character) / (this x the character's scale), so the planted foot stays put.
GAIT_SPEED = {
    ("soldier", "Walk"): 4 * 0.85 * math.sin(math.radians(25)) / 0.96,
    ("soldier", "Run"): 4 * 0.85 * math.sin(math.radians(32)) / 0.6,
    ("friend", "Walk"): 4 * 0.85 * math.sin(math.radians(28)) / 0.725,
    ("friend", "Run"): 4 * 0.85 * math.sin(math.radians(32)) / 0.6,
    ("boss", "Walk"): 4 * 0.85 * math.sin(math.radians(30)) / 1.1,
}
# The scale each model is built at (make_models.py's build_all).
MODEL_SCALE = {"soldier": 1.0, "friend": 1.0, "boss": 1.35, "robot": 1.5}


def playback(model, cycle, speed, scale=1.0):
    """The state speed that plays `cycle` of `model` without sliding at `speed` m/s, for a body scaled
    by `scale` in the content."""
    return round(speed / (GAIT_SPEED[(model, cycle)] * MODEL_SCALE[model] * scale), 4)


_nodes = {}


def model_nodes(model):
    """The glTF nodes of content/models/MODEL.glb, by name: (parent name, translation, rotation)."""
    if model not in _nodes:
        path = os.path.join(HERE, "content", "models", model + ".glb")
        with open(path, "rb") as f:
            data = f.read()
        size = struct.unpack("<I", data[12:16])[0]
        doc = json.loads(data[20:20 + size])
        nodes = doc["nodes"]
        parent = {}
        for i, n in enumerate(nodes):
            for c in n.get("children", []):
                parent[c] = i
        # The joints and what they hang from: a mesh's node may share a joint's name.
        keep = set()
        for j in doc["skins"][0]["joints"]:
            while j is not None and j not in keep:
                keep.add(j)
                j = parent.get(j)
        _nodes[model] = {nodes[i].get("name"): (nodes[parent[i]].get("name") if i in parent else None,
                                                nodes[i].get("translation", [0, 0, 0]),
                                                nodes[i].get("rotation", [0, 0, 0, 1]))
                         for i in sorted(keep)}
    return _nodes[model]


def mesh_bounds(model, mesh):
    """The box (min, max) round a mesh of content/models/MODEL.glb, in glTF's axes."""
    path = os.path.join(HERE, "content", "models", model + ".glb")
    with open(path, "rb") as f:
        data = f.read()
    size = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + size])
    for m in doc["meshes"]:
        if m["name"] == mesh:
            acc = doc["accessors"][m["primitives"][0]["attributes"]["POSITION"]]
            return acc["min"], acc["max"]
    raise SystemExit("gen_content: models/%s.glb has no mesh %s" % (model, mesh))


def _euler(q, where):
    """A joint's rest rotation as the content's Euler angles. The models' joints point straight up
    or straight down, so only those two are met; anything else is a model this does not know."""
    x, y, z, w = q
    if abs(x) < 1e-4 and abs(y) < 1e-4 and abs(z) < 1e-4:
        return None
    if abs(abs(x) - 1) < 1e-4 and abs(y) < 1e-4 and abs(z) < 1e-4:
        return (180, 0, 0)
    raise SystemExit("gen_content: %s has a joint rotation %s that the content cannot place" % (where, q))


def socket(model, joint, children):
    """The chain of joint objects from "Armature" down to `joint`, each at its rest pose in the
    game's space (glTF's x mirrored), with `children` on the last. The skinned mesh binds these
    objects and makes the joints the content does not have."""
    nodes = model_nodes(model)
    chain = []
    name = joint
    while name is not None:
        if name not in nodes:
            raise SystemExit("gen_content: models/%s.glb has no joint %s" % (model, name))
        chain.insert(0, name)
        name = nodes[name][0]
    obj = None
    for name in reversed(chain):
        _, t, r = nodes[name]
        pos = (-t[0], t[1], t[2]) if any(abs(v) > 1e-6 for v in t) else None
        kids = list(children) if obj is None else [obj]
        obj = O(name, children=kids, pos=pos, rot=_euler((r[0], -r[1], -r[2], r[3]), "models/%s.glb#%s" % (model, name)))
    return obj


def skinned(name, model, mesh, material):
    return O(name, [C("SkinnedMeshRenderer", mesh="models/%s.glb#%s" % (model, mesh), materials=[MAT(material)])])


def body(model, material, rifle=True):
    """The skinned body (and the rifle its right hand holds), to sit beside the Animator that plays
    the model's clips: the skeleton is made under their parent."""
    parts = [skinned("Body", model, "Body", material)]
    if rifle:
        parts.append(skinned("Rifle", model, "Rifle", "enemies/gun" if model != "friend" else "characters/friend"))
    return parts


FRIEND_BLUE = [0.55, 0.8, 1, 1]


def name_tag_label(name, text):
    """The label a NameTag keeps over a friendly character's head: a dark plate with the name,
    pinned by its bottom centre; hidden until the tag shows it."""
    from .ui import IMG, TXT, UI
    return UI(name, "bl", (0, 0), (220, 46), [IMG("btn_panel", [0, 0, 0, 0.45], raycast=False)],
              [UI("Text", "full", (0, 0), (0, 0), [TXT(text, 30, FRIEND_BLUE)])], active=False, pivot=(0.5, 0))


def name_tag(label_path):
    return C("NameTag", label=label_path, height=2.15, maxDistance=30)
