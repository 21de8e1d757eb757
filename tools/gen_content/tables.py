"""Tables the scenes share: weapons, armoury, rewards and the three environments."""
from .objects import snd


# The weapon objects of the player, by in-level name. `id` is the weapon catalogue's id (0..7) for
# the weapons the armoury and the slot switcher know; `panel` is the in-level weapon panel's id.
# A bought automatic gun strays as its armoury accuracy bar says (spread = (1 - accuracy) x 10/3
# degrees, the assault rifle's 0.55 giving 1.5), so a dearer gun is a stronger one in a fight.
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
     dict(fireRate=1, damage=0, pellets=1, spread=0, range=30, magazine=0, automatic=False,
          projectile="prefabs/fx/grenade.json", projectileSpeed=14), "knife_swing"),
    ("6HeavyMachineGun", 6, 6, "weapon_hmg", "HMG",
     dict(fireRate=10, damage=20, pellets=1, spread=1.67, range=120, magazine=80, reloadTime=3), "rifle_shot"),
    ("7GatlingGun", 7, 7, "weapon_gatling", "Gatling",
     dict(fireRate=18, damage=16, pellets=1, spread=1.83, range=100, magazine=200, reloadTime=4), "gatling_shot"),
    ("8AssaultSniper", None, 8, "weapon_sniper", "Sniper",
     dict(fireRate=1.2, damage=80, pellets=1, spread=0.2, range=300, magazine=6, reloadTime=2.5, automatic=False),
     "sniper_shot"),
    ("9MP5", 3, 4, "weapon_mp5", "MP5",
     dict(fireRate=12, damage=12, pellets=1, spread=1.33, range=80, magazine=30, reloadTime=1.5), "rifle_shot"),
    ("10AK47", 4, 5, "weapon_ak47", "AK47",
     dict(fireRate=8, damage=22, pellets=1, spread=1.5, range=150, magazine=30, reloadTime=2), "rifle_shot"),
    ("11GrenadeLauncherGun123", None, 9, "weapon_launcher", "Launcher",
     dict(fireRate=1, damage=0, pellets=1, spread=0, range=120, magazine=6, reloadTime=2.5, automatic=False,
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
    # The armoury's own shotgun (12CombatShotgun), by the name the loadout gives it: every player
    # already owns the plain "Shotgun".
    ("Combat Shotgun", "weapon_shotgun", 55000, [0.80, 0.35, 0.25, 0.30, 0.15, 0.50]),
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
            goons=["goon_trooper", "goon_scout"], power=20, step=0.15),
    2: dict(scene="2_scifi2", title="Turret Works", music=snd("music_level_2"), sky=[0.16, 0.1, 0.07, 1],
            sun=[1.0, 0.75, 0.5, 1], ambient="Furnace glow",
            ambient_light=[0.45, 0.34, 0.27, 1], fog=[0.2, 0.12, 0.08, 1], fog_density=0.025,
            mats=dict(floor="scifi2/floor", wall="scifi2/wall", cover="scifi2/crate", accent="scifi2/accent",
                      trim="scifi2/trim"),
            goons=["goon_trooper", "goon_heavy", "goon_scout"], power=20, step=0.15),
    3: dict(scene="3_scifi3", title="Overgrown Outpost", music=snd("music_level_3"), sky=[0.35, 0.5, 0.62, 1],
            sun=[0.9, 1.0, 0.85, 1], ambient="Canopy",
            ambient_light=[0.42, 0.46, 0.42, 1], fog=[0.45, 0.55, 0.62, 1], fog_density=0.012,
            mats=dict(floor="scifi3/floor", wall="scifi3/rock", cover="scifi3/log", accent="scifi3/accent",
                      trim="scifi3/tree"),
            goons=["goon_trooper", "goon_heavy", "goon_scout", "goon_elite"], power=20, step=0.15),
}


GOONS = {
    # name: gun (fireRate, accuracy, damage, range), body scale, agent speed, behaviour tuning
    "goon_trooper": dict(gun=(2.0, 0.45, 3, 30), scale=1.0, speed=3.2, sight=35, preferred=12, shot="enemy_shot_1"),
    "goon_scout": dict(gun=(3.0, 0.35, 2, 25), scale=0.92, speed=4.2, sight=40, preferred=9, shot="enemy_shot_2"),
    "goon_heavy": dict(gun=(1.2, 0.55, 6, 35), scale=1.15, speed=2.6, sight=30, preferred=14, shot="enemy_shot_3"),
    "goon_elite": dict(gun=(2.5, 0.6, 4, 40), scale=1.05, speed=3.6, sight=45, preferred=16, shot="enemy_shot_1"),
}
