"""The arenas: geometry and the named spots the level table places things on."""
import math

from .objects import C, MAT, O, prop, solid
from .tables import ENVS


# Cover stands taller than the player's eyes (1.6 m), so that stepping behind it breaks every
# enemy's line of fire, the soldiers' (who look at the player's chest) and the taller robot's; the
# old 1.2-1.6 m crates hid nothing and every soldier alive kept shooting.
COVER_MIN_HEIGHT = 2.2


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
        # Nothing lies under the floor to shade: leaving it out of the sun's map saves the largest draw there.
        geo[0]["components"][1]["castShadows"] = False
        geo += [solid("WallN", (0, h / 2, d / 2 + 0.5), (w + 2, h, 1), MAT(m["wall"]), surface=hard),
                solid("WallS", (0, h / 2, -d / 2 - 0.5), (w + 2, h, 1), MAT(m["wall"]), surface=hard),
                solid("WallE", (w / 2 + 0.5, h / 2, 0), (1, h, d), MAT(m["wall"]), surface=hard),
                solid("WallW", (-w / 2 - 0.5, h / 2, 0), (1, h, d), MAT(m["wall"]), surface=hard)]
        for i, (x, z, sx, sz, sy) in enumerate(self.covers):
            sy = max(sy, COVER_MIN_HEIGHT)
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
        # The two crates east of the bomb sites stand across the line from the nearest spawn
        # points to the sites: open to them, the sites drew the fire of soldiers that never came
        # and planting took minutes.
        Layout("scifi3_rivercamp", 3, (70, 40), (-30, 0, -12), 60,
               spawn_a=[(28, 12), (30, 0), (28, -12)], spawn_b=[(6, 16), (6, -16), (16, 0)],
               spots=dict(site1=(10, 8), site2=(10, -8), door=(-16, 19.5), key=(-20, -16),
                          route=[(-16, 4), (0, 10), (18, 4)], barrels=[(18, 10), (18, -10), (4, 0), (-6, -12)],
                          boss=(22, 0), zone=(-12, 0), guards=[(16, 14), (16, -14)], heli=(-28, 14)),
               covers=[(-18, -6, 1.2, 8, 1.3), (-4, 6, 1.2, 8, 1.3), (8, -4, 6, 1.2, 1.3), (22, 9, 1.2, 6, 1.3),
                       (22, -9, 1.2, 6, 1.3)],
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
