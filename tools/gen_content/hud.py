"""The level scenes' main canvas: heads-up display, pause, mission complete and failed panels."""
from .objects import bind, C, O, opens, tex
from .tables import PANEL, REWARD_LEVELS, REWARD_TYPES, REWARDS, SENS_COLORS, WEAPONS
from .ui import BTN, closer, IMG, label, LIVE_CASH, panel, RT, TXT, UI


LM = "/MainCanvas/LevelManager"
HUD = "/MainCanvas/HUD"
SW = "/WeaponSwitcher"


def hud_button(name, text, anchor, pos, size=(150, 150), sprite="btn_round", **kw):
    # Shown to fingers only: with a mouse and keyboard the keys do their work (see KEY_HINTS).
    return BTN(name, text, anchor=anchor, pos=pos, size=size, sprite=sprite, fsize=28,
               extra=[C("ControlScheme", scheme="touch")], **kw)


# What a mouse and keyboard player sees in place of the touch buttons.
KEY_HINTS = "\n".join([
    "Mouse look, left button fire, right aim",
    "WASD move, Shift run, Space jump, C crouch",
    "R reload, G grenade, Q/E weapon, 1/2 slot",
    "Wheel zoom, F objective, Esc pause",
])


def key_hints():
    # Right of the weapon bar; room for the longer lines of other languages to wrap.
    return UI("KeyHints", "br", (-20, 30), (620, 200), [IMG("btn_panel", [0, 0, 0, 0.4], raycast=False),
                                                        C("ControlScheme", scheme="keyboardMouse")], [
        label("Text", KEY_HINTS, "full", (0, 0), (-30, -20), 22, [1, 1, 1, 0.85], align="middleLeft")])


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
    return UI("HUD", "full", (0, 0), (0, 0), [C("HudFeedback", hitMarker="./HitMarker", damageArrow="./DamageDir/Arrow",
                                                 ammoLabel="./Ammo")], [
        UI("Crosshair", "mc", (0, 0), (72, 72), [IMG("crosshair", raycast=False)]),
        # Hit feedback: a marker over the crosshair, an arrow round it towards whoever shot the player.
        O("HitMarker", [RT("mc", (0, 0), (60, 60)), IMG("crosshair", raycast=False)], rot=(0, 0, 45)),
        UI("DamageDir", "mc", (0, 0), (10, 10), [], [
            UI("Arrow", "mc", (0, 190), (90, 90), [IMG("arrow", [1, 0.25, 0.2, 0.9], raycast=False)])]),
        label("Ammo", "", "tl", (40, -92), (300, 44), 34, align="middleLeft"),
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
        hud_button("BtnJump", "JUMP", "br", (-15, 50), press=[bind(inp, "StartJump", True)],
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
                                                                                if w[0] != "5GrenadeThrow"]),
                                                   C("WeaponBarIcons", weapons=[w[0] for w in WEAPONS],
                                                     pictures=[tex(w[3]) for w in WEAPONS],
                                                     icon="./WeaponIcon")], [
            BTN("WeaponIcon", None, [bind(SW, "BtnOnWeaponSwitchClick")], "mc", (0, 20), (240, 110), "weapon_rifle"),
            label("EquipName", "assault-Rifle", "bc", (0, 6), (300, 40), 28),
            hud_button("BtnPrev", "<", "ml", (10, 0), (90, 90), clicks=[bind(SW, "PWeapon")]),
            hud_button("BtnNext", ">", "mr", (-10, 0), (90, 90), clicks=[bind(SW, "NWeapon")]),
            hud_button("BtnSlot1", "1", "tl", (-110, 0), (100, 80), "btn_panel",
                       clicks=[bind(SW, "BtnOnWeapon1EquipClick")]),
            hud_button("BtnSlot2", "2", "tr", (110, 0), (100, 80), "btn_panel",
                       clicks=[bind(SW, "BtnOnWeapon2EquipClick")])]),
        UI("Scope", "ml", (40, 0), (60, 420), [C("ControlScheme", scheme="touch"), C("Slider", minValue=9, maxValue=60, value=15, direction="bottomToTop",
                                                  onValueChanged=[{"target": ".", "method": "ScopeZoomAdjuster",
                                                                   "dynamic": True}]),
                                                C("SniperScript", zoomAdjuster=".")], [
            UI("Track", "full", (0, 0), (-30, 0), [IMG("progress_bar", [1, 1, 1, 0.3])])]),
        key_hints(),
        UI("BombHolder", "tl", (40, -200), (300, 90), [C("BombIconHolderScript", bombIcons=["./Bomb1", "./Bomb2"],
                                                         bombPlantationInLevel=bomb_table, messagepannel="./Message")], [
            UI("Bomb1", "ml", (0, 0), (80, 80), [IMG("bomb_icon")], active=False),
            UI("Bomb2", "ml", (100, 0), (80, 80), [IMG("bomb_icon")], active=False),
            # Right of the scope's slider, and no pointer stops at it.
            UI("Message", "tl", (80, -100), (700, 80), [IMG("btn_panel", [0, 0, 0, 0.6], raycast=False),
                                                         C("AutoDisabler", time=5)],
               [label("Text", "PLANT THE BOMBS, THEN CLEAR THE AREA", "full", (0, 0), (0, 0), 30)], active=False)],
           tag="BombHolder"),
    ])
