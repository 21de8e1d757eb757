"""Prefabs: the player and its weapons, the enemies and the effects."""
from .characters import body as model_body, mesh_bounds, socket
from .controllers import HAND_AGENT_SPEED, reload_clip_name, RELOAD_KIND
from .objects import C, MAT, MESH, O, prop, snd
from .tables import GOONS, WEAPONS
from .ui import IMG, RT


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
    # The first-person model from tools/make_models.py (grip at the origin, muzzle along +Z).
    model = WEAPON_MODELS[name]
    # It is drawn at the camera: a shadow of it would lie on the ground far from where it seems to be.
    held = MESH("models/weapon_%s.glb#%s" % (model, model), MAT("weapons/model"))
    held[1]["castShadows"] = False
    hands = MESH("models/weapon_%s.glb#Hands" % model, MAT("weapons/model"))
    hands[1]["castShadows"] = False
    children += [O("Model", held), O("Hands", hands)]
    if name == "5GrenadeThrow":
        # The throw animation plays whenever the grenade is drawn; its event plays the throw sound.
        comps += [C("Animation", clip="controllers/clips/grenade_throw.json", playAutomatically=True),
                  C("GrenadeSoundHandler")]
    elif name in RELOAD_KIND:
        sounds = {
            "MachineGunReloadingEffect": dict(magzineUp=snd("reload"), bulletOut=snd("empty_click"),
                                              bulletIn=snd("reload"), magzineDown=snd("empty_click"),
                                              ready=snd("hit_marker")),
            "GatlingReloadingEffect": dict(open=snd("empty_click"), bulletOut=snd("reload"), bulletIn=snd("reload"),
                                           lock_=snd("empty_click"), ready=snd("hit_marker")),
            "GreanadeLauncherReloadEffect": dict(open=snd("empty_click"), bulletOut=snd("reload"),
                                                 bulletIn=snd("reload"), close=snd("empty_click"),
                                                 ready=snd("hit_marker")),
        }[RELOAD_KIND[name]]
        comps[0]["reloadAnimation"] = reload_clip_name(name)
        comps += [C("Animation", clips=["controllers/clips/%s.json" % reload_clip_name(name)], playAutomatically=False),
                  C(RELOAD_KIND[name], **sounds)]
    if name not in ("1Knife", "5GrenadeThrow"):
        # At the model's muzzle, the front of its mesh.
        children.append(muzzle_flash("MuzzleFlash", round(mesh_bounds("weapon_" + model, model)[1][2] + 0.04, 3)))
        comps.append(C("WeaponFeel", muzzleFlash="./MuzzleFlash"))
    else:
        comps.append(C("WeaponFeel"))
    # Low on the right, near enough that the receiver and the hands are in view and the barrel
    # points in toward the crosshair; the short ones higher and further out, or they are lost
    # under the screen's edge.
    pos = {"1Knife": (0.17, -0.17, 0.45), "2Pistol": (0.14, -0.15, 0.45)}.get(name, (0.19, -0.21, 0.42))
    return O(name, comps, children, pos=pos, rot=(0, -3, 0), active=False)


WEAPON_MODELS = {"1Knife": "knife", "2Pistol": "pistol", "3Shotgun": "shotgun", "4AssaultRifle": "rifle",
                 "5GrenadeThrow": "grenade", "6HeavyMachineGun": "hmg", "7GatlingGun": "gatling",
                 "8AssaultSniper": "sniper", "9MP5": "mp5", "10AK47": "ak47", "11GrenadeLauncherGun123": "launcher",
                 "12CombatShotgun": "shotgun_combat"}


def player_prefab():
    camera = O("Camera", [C("FpsCamera", fieldOfView=60, aimFieldOfView=40), C("Camera", fieldOfView=60,
                                                                            nearClipPlane=0.05, farClipPlane=400),
                          C("Crosshair", trackingRadius=0.35), C("AudioSource", playOnAwake=False)],
               [O("WeaponAudio", [C("AudioSource", playOnAwake=False)], tag="WeaponSource"),
                O("CrossHair3D", MESH("quad", MAT("fx/crosshair")), pos=(0, 0, 2), scale=(0.08, 0.08, 1)),
                # Tracers fly along the shooter's right-hand axis: turned a quarter left, that axis is the aim.
                # Tracers start below and right of the view, about where the held gun's muzzle is, so
                # their path runs in toward the crosshair as a streak instead of straight away from the eye.
                O("TracerSpawn", pos=(0.22, -0.2, 1.1)),
                O("TracerAim", [C("ShootScript", tracer="prefabs/fx/tracer.json#Rigidbody",
                                  tracerSpawnPoint="../TracerSpawn", tracerSpeed=60)], rot=(0, -90, 0)),
                O("Bob", [C("Headbobber", midpoint=0, bobbingAmount=0.02,
                             footsteps=[snd("footstep_1"), snd("footstep_2")]), C("AudioSource", playOnAwake=False)])]
               + [weapon_object(w) for w in WEAPONS], pos=(0, 0.7, 0))
    return O("Player", [
        C("CharacterController", radius=0.4, height=1.8),
        C("FpsController", walkSpeed=4.5, runSpeed=7.5, crouchSpeed=2, jumpSpeed=5),
        C("FpsInput"), C("TouchLook"), C("PlayerEventHandler"), C("WeaponHandler", switchTime=0.25),
        C("PlayerDamageHandler", health=100, maxHealth=100, deathSound=snd("player_hurt")),
        C("PainHud", fadeTime=0.5), C("FpsHud"), C("Inventory"), C("AudioSource", playOnAwake=False),
        C("PlayerManager"), C("ToGetActiveWeaponStatus"), C("AssignWeaponHandlerScript"), C("HeadbobberInput"),
    ], [camera, prop("Body", (0, 0, 0), (0.7, 1.8, 0.7), MAT("menu/soldier"), shape="capsule")],
        tag="Player", layer=8)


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


# Where the agents look and aim on the player, from its body's centre (0.9 m above its feet): at
# its chest, 1.3 m up. The default, a metre up, is over the head (1.9 m), so a crate that hid the
# player's eyes hid nothing from the agents and they shot a player who could not see them.
AGENT_TARGET_OFFSET = [0, 0.4, 0]


def agent_root(name, body_children, scale, speed, gun, shot, sight, preferred, extra=(), anim_switch=True,
               children_after=(), model_scale=None):
    fire_rate, accuracy, damage, rng = gun
    comps = [C("NavMeshAgent", speed=speed, radius=0.4, height=1.8 * scale, stoppingDistance=1.0),
             C("Rigidbody", isKinematic=True, useGravity=False),
             C("AiHealth", health=100),
             C("AiBehaviour", body="./Model", eyes="./Model/Head", sightRange=sight, preferredDistance=preferred,
               targetOffset=AGENT_TARGET_OFFSET),
             C("AiGun", fireRate=fire_rate, accuracy=accuracy, damage=damage, range=rng, shotSound=snd(shot),
               source=".", muzzle="./Model/Gun/Muzzle", muzzleFlash="./Model/Gun/Muzzle/MuzzleFlash"),
             C("AudioSource", playOnAwake=False),
             C("HeathBarControler", healthCanvas="./HealthBar", healthBar="./HealthBar/Fill")]
    if anim_switch:
        comps.append(C("AiAnimationSwitch", animator="./Model"))
    comps += list(extra)
    return O(name, comps, [O("Model", body_children[0], body_children[1], scale=model_scale)] + hit_boxes(scale, 1.75 * scale)
             + [health_bar(2.25 * scale)] + list(children_after))


def goon_prefab(name, t):
    s = t["scale"]
    # The level's goon material goes to child 1's body. The soldier model's skeleton hangs below
    # Model (made when the body wakes); the gun sits in
    # the hands of its aiming pose and falls on its own when the soldier dies.
    body = ([C("Animator", controller="controllers/%s.json" % name)],
            [O("Head", pos=(0, 1.72, 0)),
             O("Body", [C("SkinnedMeshRenderer", mesh="models/soldier.glb#Body",
                          materials=[MAT("enemies/goon_grey")])]),
             O("Gun", MESH("models/soldier.glb#Gun", MAT("enemies/gun")) + [
                 C("Rigidbody", isKinematic=True),
                 C("BoxCollider", size=[0.07, 0.14, 0.9], center=[0, 0, 0.2], enabled=False)],
               [O("Muzzle", pos=(0, 0.01, 0.62), children=[muzzle_flash("MuzzleFlash", 0)])],
               pos=(0.24, 1.33, 0.48))])
    return agent_root(name, body, s, t["speed"], t["gun"], t["shot"], t["sight"], t["preferred"],
                      model_scale=(s, s, s) if s != 1 else None,
                      extra=[C("EnemyController", enemyWeapon="./Model/Gun", Weapon="./Model/Gun", Enemy="./Model",
                               EnemyMesh="./Model/Body", WeaponDestroyerTime=60)])


def robot_prefab():
    s = 1.5
    # Its eyes (Head) and the gun's muzzle stay where the agent looks and fires from; the head that
    # shatters rides on the model's head joint.
    body = ([C("Animator", controller="controllers/robot.json"), C("CapsuleCollider", radius=0.6, height=2.6),
             C("RoboticBossWrapper", m_=MAT("enemies/robot_dissolve"), capsuleCol=".", enemyController="..")],
            [O("Head", pos=(0, 2.6, 0))] + model_body("robot", "enemies/robot_dissolve", rifle=False) + [
             socket("robot", "Head", [O("Shell", MESH("models/robot.glb#Head", MAT("enemies/robot_dissolve")))]),
             O("Gun", MESH("models/robot.glb#Gun", MAT("enemies/gun")) + [
                 C("Rigidbody", isKinematic=True), C("BoxCollider", size=[0.25, 0.25, 0.8], center=[0, 0, 0.4],
                                                     enabled=False)],
               [O("Muzzle", pos=(0, 0, 0.5), children=[muzzle_flash("MuzzleFlash", 0)])], pos=(0.8, 1.6, 0.4))])
    # The death shatters the head and drops the gun; the body falls and dissolves (RoboticBossWrapper),
    # so it is not the mesh that shatters. The body leaves the agent at its death and removes
    # itself once dissolved; the agent's body delay is only the upper bound.
    robot = agent_root("RobotBoss", body, s, 2.4, (4.0, 0.4, 4, 40), "gatling_shot", 45, 15, anim_switch=False,
                       extra=[C("EnemyController", enemyWeapon="./Model/Gun", Weapon="./Model/Gun", Enemy="./Model",
                                EnemyMesh="./Model/Armature/Hips/Spine/Chest/Head/Shell", WeaponDestroyerTime=60)])
    robot["children"][0]["layer"] = 2  # the body capsule stops nothing: the hit boxes take the shots
    for c in robot["components"]:
        if c["type"] == "AiBehaviour":
            c["bodyDestroyDelay"] = 10
    return robot


# Where the held rifle's muzzle is in the aiming pose, at scale 1 (make_models.py's HELD_GUN).
RIFLE_MUZZLE = (0.24, 1.34, 1.08)


def hand_enemy_prefab(name, component, controller_path, health, shot, model, material, scale=1.0, fields=None):
    """A soldier or the boss that the levels place: the Animator on the root plays the model's clips
    on the skeleton below it; Head is where it looks from, Gun holds the muzzle flash."""
    s = scale
    fields = dict(fields or {})
    return O(name, [
        C("CapsuleCollider", radius=0.4 * s, height=1.8 * s, center=[0, 0.9 * s, 0]),
        C("NavMeshAgent", speed=HAND_AGENT_SPEED, radius=0.4, height=1.8 * s, stoppingDistance=1.5),
        C("Animator", controller=controller_path),
        C("AudioSource", playOnAwake=False),
        C(component, health=health, maxHealth=health, minDeathDelay=0.1, maxDeathDelay=0.4,
          deathSound=snd("death_cry_2"), GunSound=snd(shot), **fields),
        C("SurfaceIdentifier", surface="Flesh", impactEffect="prefabs/fx/blood.json", impactLifetime=0.5),
    ], [O("Model", [], [O("Head", pos=(0, 1.75 * s, 0)),
                        O("Gun", [], [muzzle_flash("MuzzleFlash", 0)], pos=tuple(v * s for v in RIFLE_MUZZLE))])]
        + model_body(model, material))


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
    # A streak along its flight, drawn facing the camera: bright at the head, fading to nothing 4 m back.
    out.put("prefabs/fx/tracer.json", O("Tracer", [
        C("LineRenderer", positions=[[0, 0, 0], [0, 0, -4]], useWorldSpace=False, width=0.035,
          color=[1.0, 0.9, 0.55, 1], endColor=[1, 0.6, 0.3, 0], materials=[MAT("fx/tracer")]),
        C("Rigidbody", useGravity=False), C("TracerScript", despawnTime=0.6)]))


def enemy_prefabs(out):
    for name, t in GOONS.items():
        out.put("prefabs/enemies/%s.json" % name, goon_prefab(name, t))
    out.put("prefabs/enemies/robot_boss.json", robot_prefab())
    out.put("prefabs/enemies/soldier.json", hand_enemy_prefab(
        "Soldier", "Soldier", "controllers/soldier.json", 80, "enemy_shot_2", "soldier", "enemies/goon_camo",
        fields=dict(head="./Model/Head", AttackDistance=12, FollowDistance=25, AttackProbability=0.4,
                    HitAccuracy=0.35, DamagePoints=3)))
    # The boss follows the player across the whole arena (FollowDistance beyond its diagonal) and
    # stops to shoot once in sight within AttackDistance.
    out.put("prefabs/enemies/boss.json", hand_enemy_prefab(
        "Boss", "BossAIScript", "controllers/boss.json", 500, "enemy_shot_3", "boss", "characters/boss", scale=1.35,
        fields=dict(head="./Model/Head", AttackDistance=14, FollowDistance=100, AttackProbability=0.5,
                    HitAccuracy=0.4, DamagePoints=5)))
    # A mission character at the destination of some levels: its taunts turn the model, which
    # stands at ease in its own clip.
    out.put("prefabs/enemies/commander.json", O("Commander", [
        C("Animator", controller="controllers/taunt.json"), C("MissionObjectModelController")],
        [O("Model", [C("Animator", controller="controllers/standing.json")], model_body("soldier", "enemies/boss_crimson"))]))
