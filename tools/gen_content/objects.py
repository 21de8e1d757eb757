"""Scene objects and components, bindings, asset paths and the 3D building blocks."""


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


MAT = lambda name: "materials/%s.json" % name
