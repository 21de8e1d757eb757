"""Animator controllers and the clips of the simple clip players."""
from .characters import playback
from .layouts import LAYOUTS
from .tables import GOONS, WEAPONS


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


# The opening episode's Jack: when he lands from his crate and when he stops running (s into his
# arrival), and the lengths of the model's clips his body plays meanwhile (tools/make_models.py).
JACK_LANDS, JACK_STOPS = 0.8, 2.8
FRIEND_IDLE_LENGTH, FRIEND_RUN_LENGTH = 2.0333, 0.6333


def jump_keys(start, end, leave, land, gravity=9.81):
    """Position keys about every 0.1 s of a jump from `start` (left at `leave`) that lands on `end` at
    `land`: a straight line across, and up and down under gravity."""
    flight = land - leave
    drop = start[1] - end[1]
    up = (0.5 * gravity * flight * flight - drop) / flight  # the upward speed that lands on time
    keys, steps = [(0, list(start))], max(2, round(flight / 0.1))
    for i in range(steps + 1):
        t = flight * i / steps
        f = t / flight
        keys.append((round(leave + t, 4), [round(start[0] + (end[0] - start[0]) * f, 3),
                                           round(start[1] + up * t - 0.5 * gravity * t * t, 3),
                                           round(start[2] + (end[2] - start[2]) * f, 3)]))
    return keys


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


def model_state(name, model, clip_name, loop, events=(), speed=None, speed_parameter=None):
    """A state playing a clip of a model from tools/make_models.py; looping and events are the controller's."""
    s = {"name": name, "clip": "models/%s.glb#%s" % (model, clip_name), "loop": loop}
    if speed is not None:
        s["speed"] = speed
    if speed_parameter is not None:
        s["speedParameter"] = speed_parameter
    if events:
        s["events"] = [dict(time=t, function=f, **({"argument": a} if a is not None else {})) for t, f, a in events]
    return s


def model_clip(name, model, clip_name, loop, events=(), curves=()):
    """A clip file for the simple clip player wrapping a model's clip, with events and curves of its own."""
    c = {"name": name, "model": "models/%s.glb#%s" % (model, clip_name), "loop": loop}
    if events:
        c["events"] = [dict(time=t, function=f) for t, f, _ in events]
    if curves:
        c["curves"] = list(curves)
    return c


# The speed of the hand-placed soldier's and the walking boss's agents (prefabs.hand_enemy_prefab).
HAND_AGENT_SPEED = 3.0


def controller(params, states, transitions, default):
    return {"parameters": [dict(name=n, type=t) for n, t in params],
            "layers": [{"name": "Base Layer", "defaultState": default, "states": states,
                        "transitions": transitions}]}


# Where a shooting cycle may be left: after the clip's shot, before it comes round again.
SHOT_CYCLE_END = 0.95


def controllers(out):
    # Spawned soldiers (AI agents): the agent's animation switch writes Speed, Shoot, Hit and Die. The run
    # cycle plays at the agent's speed over the speed the cycle is made for at the goon's size.
    for name, t in sorted(GOONS.items()):
        out.put("controllers/%s.json" % name, controller(
            [("Speed", "float"), ("Shoot", "bool"), ("Die", "trigger"), ("Hit", "trigger")],
            [model_state("Idle", "soldier", "Idle", True),
             model_state("Run", "soldier", "Run", True, speed=playback("soldier", "Run", 1, t["scale"]),
                         speed_parameter="Speed"),
             model_state("Shoot", "soldier", "Shoot", True), model_state("Hit", "soldier", "Hit", False),
             model_state("Dead", "soldier", "Death", False)],
            [tr("Any", "Dead", [("Die", "if", None)], to_self=False),
             tr("Idle", "Hit", [("Hit", "if", None)], duration=0.05), tr("Run", "Hit", [("Hit", "if", None)], duration=0.05),
             tr("Shoot", "Hit", [("Hit", "if", None)], duration=0.05), tr("Hit", "Idle", exit_time=1.0),
             tr("Idle", "Run", [("Speed", "greater", 0.2)]), tr("Run", "Idle", [("Speed", "less", 0.2)]),
             tr("Idle", "Shoot", [("Shoot", "if", None)]), tr("Run", "Shoot", [("Shoot", "if", None)]),
             tr("Shoot", "Idle", [("Shoot", "ifNot", None)])], "Idle"))
    # The hand-placed soldier: booleans Shoot, Run, IsFollow, Attack and the trigger Die; every
    # shooting cycle fires once through the clip event "ShootEvent". The soldier draws "Shoot" anew
    # every frame: Shoot is left only at the end of a cycle, past its shot, so a soldier that keeps
    # drawing attack keeps firing instead of leaving the state the first frame a draw fails. It
    # runs at its agent's 3 m/s.
    out.put("controllers/soldier.json", controller(
        [("Shoot", "bool"), ("Run", "bool"), ("IsFollow", "bool"), ("Attack", "bool"), ("Die", "trigger")],
        [model_state("Idle", "soldier", "Idle", True),
         model_state("Run", "soldier", "Run", True, speed=playback("soldier", "Run", HAND_AGENT_SPEED)),
         model_state("Shoot", "soldier", "Shoot", True, events=[(0.25, "ShootEvent", None)]),
         model_state("Dead", "soldier", "Death", False)],
        [tr("Any", "Dead", [("Die", "if", None)], to_self=False),
         tr("Idle", "Shoot", [("Shoot", "if", None)]), tr("Run", "Shoot", [("Shoot", "if", None)]),
         tr("Shoot", "Run", [("Shoot", "ifNot", None), ("Run", "if", None)], exit_time=SHOT_CYCLE_END),
         tr("Shoot", "Idle", [("Shoot", "ifNot", None), ("Run", "ifNot", None)], exit_time=SHOT_CYCLE_END),
         tr("Idle", "Run", [("Run", "if", None)]), tr("Run", "Idle", [("Run", "ifNot", None)])], "Idle"))
    # The walking boss: triggers Walk and Idle, layer-0 states "Walk" and "Idle"; it shoots from Idle
    # (its aiming stance). It sends "Walk" every frame it is in reach, "Idle" as well on the frames it
    # draws a shot: the stance is left only at the end of a cycle, after its shot.
    out.put("controllers/boss.json", controller(
        [("Walk", "trigger"), ("Idle", "trigger")],
        [model_state("Idle", "boss", "Aim", True, events=[(0.4, "ShootEvent", None)]),
         model_state("Walk", "boss", "Walk", True, speed=playback("boss", "Walk", HAND_AGENT_SPEED))],
        [tr("Idle", "Walk", [("Walk", "if", None)], exit_time=SHOT_CYCLE_END),
         tr("Walk", "Idle", [("Idle", "if", None)])], "Idle"))
    # The robot boss's body hovers; "Die" plays the fall, which starts the dissolve.
    out.put("controllers/robot.json", controller(
        [("Die", "trigger")],
        [model_state("Alive", "robot", "Hover", True),
         model_state("Dying", "robot", "Fall", False, events=[(0.9, "StartDissolving", None)])],
        [tr("Any", "Dying", [("Die", "if", None)], to_self=False)], "Alive"))
    # The opening episode's Jack, below the animator that moves him (jack.json): he stands on a
    # crate, lands from it at JACK_LANDS, runs until JACK_STOPS and then stands by.
    out.put("controllers/friend.json", controller(
        [], [model_state("Idle", "friend", "Idle", True), model_state("Run", "friend", "Run", True),
             model_state("StandBy", "friend", "Idle", True)],
        [tr("Idle", "Run", exit_time=JACK_LANDS / FRIEND_IDLE_LENGTH),
         tr("Run", "StandBy", exit_time=(JACK_STOPS - JACK_LANDS) / FRIEND_RUN_LENGTH)], "Idle"))
    # A mission character standing at ease.
    out.put("controllers/standing.json", controller(
        [], [model_state("Idle", "soldier", "Idle", True)], [], "Idle"))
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
    # first-person camera path. He jumps down from the crate left of the player's start, lands with
    # the jump's sound and runs over to stand by in front of the player, facing him.
    ex, _, ez = LAYOUTS[1][0].start  # the arena of environment 1's first level
    run_yaw, stand_yaw = 139, 162
    crate_top, landing, stop = [ex - 7.1, 1.4, ez + 12], [ex - 5.7, 0, ez + 10.6], [ex - 2.0, 0, ez + 6.3]
    out.put("controllers/jack.json", controller(
        [("Idle1", "trigger")],
        [state("Arrive", clip("arrive", 3.0, False,
                              events=[(0.2, "PlayBreathingSoundEffect", None),
                                      (JACK_LANDS, "JumpOnFloorSoundEffect", None),
                                      (2.8, "TriggerIdleAnimation", None)],
                              curves=[curve("", "position", jump_keys(crate_top, landing, 0.1, JACK_LANDS) +
                                            [(JACK_STOPS, stop)]),
                                      curve("", "rotation.y", [(0, run_yaw), (JACK_STOPS, run_yaw),
                                                               (3.0, stand_yaw)])])),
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
        [model_state("Idle", "soldier", "Idle", True),
         # The shot cycle in 0.4 s, its bullet sound at the kick.
         model_state("Fire", "soldier", "Shoot", True, speed=1.25, events=[(0.25, "TriggerEnemyBulletSFX", None)])],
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
    # The attract soldier's clips wrap the squad mate model's, under the names his triggers play.
    out.put("controllers/clips/mm_soldier_idle.json", model_clip("idle", "friend", "Idle", True))
    out.put("controllers/clips/mm_soldier_walk.json", model_clip("walk", "friend", "Walk", True))
    out.put("controllers/clips/mm_soldier_fire.json",
            model_clip("fire", "friend", "Shoot", True, events=[(0.1, "FireShot", None)],
                       curves=[curve("Model/Weapon", "rotation.x", [(0, 0), (0.1, -6), (0.3, 0)])]))
    out.put("controllers/clips/mm_soldier_reload.json",
            model_clip("reload", "friend", "Reload", False,
                       curves=[curve("Model/Weapon", "rotation.z", [(0, 0), (0.75, 40), (1.5, 0)])]))
    out.put("controllers/clips/headshot_pop.json",
            # No event: the level manager hides the logo 0.8 s after the headshot.
            clip("headshot_pop", 0.75, False,
                 curves=[curve("", "scale", [(0, [0.5, 0.5, 1]), (0.15, [1.2, 1.2, 1]), (0.3, [1, 1, 1])])]))
    out.put("controllers/clips/grenade_throw.json",
            clip("throw", 1.0, False, events=[(0.5, "ThrowGrenadeEffect", None)],
                 curves=[curve("Model", "rotation.x", [(0, 0), (0.45, -70), (0.6, 20), (1.0, 0)])]))
    out.put("controllers/clips/first_person_path.json",
            clip("path", 1.2, False, events=[(1.2, "DisableCanvs", None)]))
    out.put("controllers/clips/intro_camera.json",
            # It starts inside the room, under the wall's top and its light strip (a camera in the
            # south wall showed the strip across a corner of the view).
            clip("intro_camera", 4.0, False, curves=[curve("", "position", [(0, [ex + 6, 3.2, ez - 2.5]),
                                                                         (4.0, [ex + 2, 2.2, ez - 1])])]))
    # Each reloading weapon's clip lasts its reload, so the steps sound as the reload runs and
    # "Ready" comes just before the weapon is ready again.
    for w in WEAPONS:
        kind = RELOAD_KIND.get(w[0])
        if kind is None:
            continue
        length = w[5]["reloadTime"]
        scale = length / RELOAD_STEPS_LENGTH
        name = reload_clip_name(w[0])
        out.put("controllers/clips/%s.json" % name,
                clip(name, length, False, events=[(round(t * scale, 3), f, None) for t, f in RELOAD_STEPS[kind]],
                     curves=[curve("Model", "rotation.z", [(0, 0), (length / 2, 30), (length, 0)])]))


# The reload steps by kind of weapon, on a clip of RELOAD_STEPS_LENGTH seconds (scaled to each
# weapon's reloadTime); the method names are those of the weapon's reload-sound component.
RELOAD_STEPS_LENGTH = 1.0
RELOAD_STEPS = {
    "MachineGunReloadingEffect": [(0.1, "Up"), (0.3, "BulletsOut"), (0.5, "BulletsIn"), (0.7, "down"),
                                  (0.9, "Ready")],
    "GatlingReloadingEffect": [(0.08, "Open"), (0.26, "BulletsOut"), (0.52, "BulletsIn"), (0.78, "Lock"),
                               (0.92, "Ready")],
    "GreanadeLauncherReloadEffect": [(0.08, "Open"), (0.32, "BulletsOut"), (0.56, "BulletsIn"), (0.8, "Close"),
                                     (0.92, "Ready")],
}
RELOAD_KIND = {"9MP5": "MachineGunReloadingEffect", "10AK47": "MachineGunReloadingEffect",
               "6HeavyMachineGun": "MachineGunReloadingEffect", "4AssaultRifle": "MachineGunReloadingEffect",
               "7GatlingGun": "GatlingReloadingEffect", "11GrenadeLauncherGun123": "GreanadeLauncherReloadEffect"}


def reload_clip_name(weapon):
    return "reload_" + weapon
