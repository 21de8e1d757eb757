"""The level table, each level's objects, and the environment scenes that hold 60 levels."""
import math

from .characters import body, name_tag, name_tag_label
from .hud import HUD, hud, LM, mission_complete_screen, mission_failed_screen, pause_panel, weapon_panel
from .layouts import LAYOUTS
from .objects import bind, C, MAT, MESH, O, prop, snd, solid, tex
from .prefabs import particles
from .tables import ENVS, PANEL, PICKUP_PANEL_IDS, SENS_COLORS, WEAPON_BY_ID, WEAPON_NAME_ARRAY, WEAPONS_ID
from .ui import ACCENT, BTN, canvas_root, closer, IMG, label, panel, RT, TXT, UI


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


# Soldiers' health grows slowly: the quota already grows with the level, and every soldier alive
# keeps shooting, so tougher soldiers made the late levels a matter of soaking up fire (the balance
# sweep lost most levels past 30). The same health (20 + 0.15 a level) in every environment: two
# or three body hits from the late guns, so a soldier far off is still quickly dealt with; what
# makes the later environments harder is their soldiers' guns. Environment 3 mixes in the trooper
# so that not every soldier carries the two hardest-hitting guns.
def enemy_power(env, n):
    return int(ENVS[env]["power"] + ENVS[env]["step"] * (n - 1))


def spawn_group(prefix, points, env, n, boss_point=None):
    """Spawn points; the share of berserkers and of wandering or patrolling idlers grows with the level."""
    pts = []
    for i, (x, z) in enumerate(points):
        k = i + n + env
        ai = 1 if (k % 10) >= min(6, n // 10 + 1) else 2
        behaviour = (1, 3, 2)[k % 3] if n > 3 else 1
        fields = dict(spawnPoint=".", enemyPower=enemy_power(env, n), AI_ID=ai, behaviour_ID=behaviour)
        if boss_point == i:
            # The robot sees over cover and its gatling hits hardest: twice a soldier's health, not four times.
            fields.update(isBoss=True, enemyPower=enemy_power(env, n) * 2)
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
            # Left of the crouch button and below the crosshair, over the weapon bar's left half.
            kids.append(UI("PlantPanel%d" % k, "bc", (-260, 230), (460, 200), [IMG("btn_panel", [0, 0, 0, 0.6])], [
                label("Caption", "PLANT BOMB", "tc", (0, -10), (420, 50), 34),
                BTN("BtnPlant", "HOLD", anchor="mc", pos=(0, 5), size=(220, 70), sprite="btn_round",
                    press=[bind("../../../BombSite%d" % k, "OnButtonDown")],
                    release=[bind("../../../BombSite%d" % k, "OnButtonUp")]),
                UI("BarFrame", "bc", (0, 20), (420, 26), [dict(IMG("progress_bar", [1, 1, 1, 0.5]), enabled=False)], [
                    UI("Bar", "full", (0, 0), (-6, -6), [IMG("white", [1, 0.75, 0.1, 1], filled="horizontal",
                                                             fill=0)])])], active=False))
        kids.append(UI("Countdown", "tc", (0, -200), (150, 150), [IMG("btn_round", [0, 0, 0, 0.6]),  # round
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
        kids.append(UI("DoorPanel", "bc", (-260, 230), (460, 120), [IMG("btn_panel", [0, 0, 0, 0.6], raycast=False)], [
            label("Caption", "OPENING DOOR", "tc", (0, -8), (420, 50), 32),
            UI("BarFrame", "bc", (0, 18), (420, 26), [IMG("progress_bar", [1, 1, 1, 0.5])], [
                UI("Bar", "full", (0, 0), (-6, -6), [IMG("white", [0.3, 0.8, 1, 1], filled="horizontal", fill=1)])])],
            active=False))
        kids.append(label("DoorDistance", "", "tr", (-40, -330), (260, 50), 30, align="middleRight"))
    if "key" in features:
        kids.append(UI("KeyDisplay", "tl", (40, -300), (220, 80), [IMG("btn_panel", [0, 0, 0, 0.5])], [
            UI("Icon", "ml", (10, 0), (64, 64), [IMG("lock")]),
            label("Count", "0/1", "mr", (-10, 0), (120, 64), 38, align="middleRight")], active=False))
    if "route" in features:
        # The guide turns the arrow by (0, 180, angle + 180): seen from behind and half turned, so its
        # picture points down within it and the two turns bring it round to the target. It turns
        # below the HUD's level box, whose lower edge is 140 units down: half turned, its corners
        # reach 64 units out.
        kids.append(UI("RouteArrow", "tc", (0, -215), (90, 90), [], [
            O("Picture", [RT("full", (0, 0), (0, 0)), IMG("arrow", [1, 0.85, 0.2, 1], raycast=False)], rot=(0, 0, 180))]))
        kids.append(label("RouteDistance", "", "tc", (0, -305), (240, 50), 32))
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


# The hand-placed guards and the boss stand beside the level's own soldiers and shoot whenever they
# see the player, so their health grows slowly with the level (it was 80 + 2n and 400 + 10n, which
# lost every boss level past 20 in the balance sweep).
def guard_health(n):
    return 40 + n


def boss_health(n):
    return 120 + 3 * n


def guard_objects(features, layout, n):
    guards = []
    for i, (x, z) in enumerate(layout.spots["guards"]):
        guards.append(O("Guard%d" % (i + 1), prefab="prefabs/enemies/soldier.json", pos=(x, 0, z),
                        rot=(0, yaw_to((x, z), (layout.start[0], layout.start[2])), 0),
                        comps=[C("Soldier", Player="/Player", health=guard_health(n), maxHealth=guard_health(n))]))
    if "boss" in features:
        bx, bz = layout.spots["boss"]
        guards.append(O("Boss", prefab="prefabs/enemies/boss.json", pos=(bx, 0, bz),
                        comps=[C("BossAIScript", Player="/Player", health=boss_health(n), maxHealth=boss_health(n))]))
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
                     jumpSoundEffect=snd("footstep_2"), targets="../Route", grenade="/MainCanvas/HUD/BtnGrenade"),
           # His own animator moves him (from the crate where he starts); the model below plays
           # his stand, run and stand-by.
           name_tag("/MainCanvas/NameTags/Jack")],
          [O("Model", [C("Animator", controller="controllers/friend.json")], body("friend", "characters/friend"))],
          pos=(sx - 7.1, 1.4, sz + 12), rot=(0, 139, 0)),
        O("IntroCamera", [C("Camera", fieldOfView=55, depth=1),
                          C("Animation", clip="controllers/clips/intro_camera.json", playAutomatically=True)],
          pos=(sx + 6, 3.2, sz - 2.5), rot=(15, -40, 0)),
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


def env_scene(env):
    e = ENVS[env]
    n_levels = 60
    table = [level_features(env, n) for n in range(1, n_levels + 1)]
    bomb_table = [bombs_of(f) for _, f in table]
    levels = [level_instance(env, n) for n in range(1, n_levels + 1)]

    hud_root = canvas_root("MainCanvas", [
        # Under everything else on the canvas: the names over friendly heads, cut at the window's edge.
        UI("NameTags", "full", (0, 0), (0, 0), [C("Mask")], children=[name_tag_label("Jack", "JACK")]),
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
                                                    C("FloatingText", animator=".", damageText="."),
                                                    C("FloatingTextSpread", lifeTime=0.9)], active=False),
        panel("Tutorial", [
            label("Title", "HOW TO PLAY", "tc", (0, -170), (900, 100), 64),  # below the HUD's level box
            label("Move", "Drag on the left to move, on the right to look", "mc", (0, 120), (1400, 60), 40),
            label("Fire", "Hold FIRE to shoot - or switch on auto-fire", "mc", (0, 40), (1400, 60), 40),
            label("Goal", "Eliminate every enemy to complete the mission", "mc", (0, -40), (1400, 60), 40),
            label("Desktop", "With mouse and keyboard: look with the mouse, fire and aim with its buttons, "
                  "WASD to move, F to plant, Esc to pause", "mc", (0, -150), (1800, 84), 28,
                  [0.75, 0.8, 0.85, 1]),  # one line in English; two in the longer languages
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
        O("RenderSettings", [C("RenderSettings", skyColor=e["sky"], skyTexture=tex("surfaces/sky"),
                               ambientLight=e["ambient_light"], fogColor=e["fog"], fogDensity=e["fog_density"])]),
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
