"""The main menu scene: its panels and the attract stage behind them."""
from .objects import ACTIVATE_BINDING, bind, C, MAT, MESH, O, opens, prop, snd, solid, tex
from .characters import body, name_tag, name_tag_label
from .prefabs import muzzle_flash, RIFLE_MUZZLE
from .tables import ARMOURY, ENVS, FLAGS, FREE_WEAPONS, SENS_COLORS, WEAPON_BY_ID, WEAPONS_ID
from .ui import ACCENT, BTN, canvas_root, closer, IMG, label, LIVE_CASH, panel, TXT, UI


MM = "/MenuCanvas/MainMenuManager"
MMS = "/MMSound"


def nav(from_path, to_path):
    """Bindings and components of a control that moves from one panel to another."""
    if not ACTIVATE_BINDING:
        return [], []
    if from_path is None:  # an overlay: what is under it stays
        return opens(to_path), []
    return opens(to_path) + [bind(".", "DisableCanvs")], [closer(from_path)]


def click(i=0):
    return bind(MMS, "TriggerClickSoundEffect", i)


def menu_button(name, text, clicks, anchor, pos, size=(420, 110), sprite="btn_panel", to=None, frm=None, **kw):
    extra = []
    if to:
        b, extra = nav(frm, to)
        clicks = list(clicks) + b
    return BTN(name, text, [click()] + list(clicks), anchor, pos, size, sprite, extra=extra, **kw)


def level_panel():
    pages = []
    btns = []
    for page in range(4):
        kids = []
        for slot in range(18):
            n = page * 18 + slot + 1
            if n > 60:
                break
            col, row = slot % 6, slot // 6
            path = "/MenuCanvas/LevelPanel/Pages/Page%d/Level%d" % (page, n)
            btns.append(path)
            kids.append(BTN("Level%d" % n, None, [click(), bind(MM, "GetClickLevelID", n),
                                                  bind("/MenuCanvas/LevelPanel", "MMTutorialCompleted")],
                            "mc", (-625 + col * 250, 210 - row * 210), (200, 180), "btn_round", children=[
                                UI("Lock", "full", (0, 0), (-60, -60), [IMG("lock", raycast=False)]),
                                label("Number", str(n), "full", (0, 0), (0, 0), 56, [0.6, 0.6, 0.6, 1]),
                                UI("Highlight", "full", (0, 0), (24, 24), [IMG("btn_round", [1, 0.75, 0.1, 0.5],
                                                                              raycast=False)], active=False)],
                            interactable=False))
        pages.append(UI("Page%d" % page, "full", (0, 0), (0, 0), [], kids, active=False))
    hint = [UI("HintHand", "mc", (-625, 320), (120, 120), [IMG("arrow", [1, 0.85, 0.2, 1], raycast=False),
                                                          C("ImageSwap", image=".", ChangeRate=1,
                                                            sprites=[tex("arrow"), tex("check_mark")])], active=False),
            UI("HintText", "bc", (0, 190), (1200, 80), [IMG("btn_panel", [0, 0, 0, 0.6]),
                                                       C("mytext", my_text="Tap level 1 to start your first mission",
                                                         desplay="./Text", pannel="../HintHand")],
               [label("Text", "", "full", (0, 0), (0, 0), 38)], active=False)]
    return panel("LevelPanel", [
        label("Title", "SELECT LEVEL", "tc", (0, -50), (900, 90), 60),
        UI("Pages", "full", (0, 0), (0, -260), [C("Mask")], pages),
        BTN("BtnBackPage", "<", [click(), bind("..", "BtnOnBackScreen")], "ml", (40, 0), (120, 160), "btn_round",
            fsize=60),
        BTN("BtnNextPage", ">", [click(), bind("..", "BtnOnNextScreen")], "mr", (-40, 0), (120, 160), "btn_round",
            fsize=60),
        BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (40, 40), (260, 100))] + hint,
        comps=[C("LevelSelectionScript", btnLevels=btns, levelButtons=btns,
                 screens=["./Pages/Page%d" % p for p in range(4)],
                 highLighter=[b + "/Highlight" for b in btns], btnNextScreen="./BtnNextPage",
                 btnBackScreen="./BtnBackPage"),
               C("MMTutorialHandlerScript", TutorialObjHolder=["./HintHand", "./HintText"],
                 levelSelectionMask="./Pages")], color=(0.03, 0.05, 0.08, 0.92))


def env_panel():
    cards = []
    for env in (1, 2, 3):
        e = ENVS[env]
        kids = [UI("Picture", "tc", (0, -20), (460, 260), [IMG("env_scifi%d" % env, raycast=False)]),
                label("Name", e["title"].upper(), "bc", (0, 120), (460, 60), 38),
                label("Progress", "1/10", "bc", (0, 60), (300, 50), 34, [1, 0.85, 0.2, 1])]
        if env > 1:
            kids.append(label("Locked", "COMPLETE 10 LEVELS OF %s" % ENVS[env - 1]["title"].upper(), "mc", (0, 20),
                              (460, 120), 28, [1, 0.4, 0.3, 1]))
        cards.append(menu_button("Env%d" % env, None, [bind(MM, "OnEnvSelection", env)], "mc",
                                 (-560 + 560 * (env - 1), 20), (500, 460), "btn_panel", to="/MenuCanvas/LevelPanel",
                                 frm="/MenuCanvas/EnvPanel", children=kids, interactable=env == 1))
    return panel("EnvPanel", [label("Title", "SELECT MODE", "tc", (0, -50), (900, 90), 60)] + cards + [
        BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (40, 40), (260, 100))],
        color=(0.03, 0.05, 0.08, 0.85))


def armoury_panel():
    arm = "/MenuCanvas/Armoury/Shop"
    entries = []
    for i, (title, picture, price, _) in enumerate(ARMOURY):
        # The name one size small, so "Heavy Machine Gun" takes one line; its box has room for the two
        # that the longer languages need, below the picture.
        kids = [UI("Picture", "mc", (0, 18), (150, 80), [IMG(picture, raycast=False)]),
                label("Name", title, "bc", (0, 2), (196, 48), 19)]
        if 3 <= i <= 7:
            kids.append(UI("Lock", "tr", (-6, -6), (46, 46), [IMG("lock", raycast=False)]))
        entries.append(BTN("Entry%d" % i, None, [bind(arm, "OnWeaponClick", i)], "tl",
                           (30 + (i % 3) * 220, -110 - (i // 3) * 160), (200, 145), "btn_panel", children=kids))
    bars = []
    for k, name in enumerate(("DAMAGE", "ACCURACY", "RANGE", "RATE OF FIRE", "MAGAZINE", "HANDLING")):
        bars.append(UI("Bar%d" % k, "tr", (-40, -560 - k * 56), (560, 44), [], [
            label("Caption", name, "ml", (0, 0), (230, 44), 26, align="middleLeft"),
            UI("Frame", "mr", (0, 0), (320, 26), [IMG("progress_bar", [1, 1, 1, 0.35])], [
                UI("Fill", "full", (0, 0), (-6, -6), [IMG("white", [1, 0.7, 0.1, 1], filled="horizontal", fill=0)])])]))
    models = [UI("Model%d" % i, "tr", (-40, -120), (560, 300), [IMG(a[1], raycast=False)], active=False)
              for i, a in enumerate(ARMOURY)]
    stats = [a[3] for a in ARMOURY]
    shop = UI("Shop", "full", (0, 0), (0, 0), [C("InventoryHandler",
        weaponModels=["./Model%d" % i for i in range(9)], weaponsAmount=[a[2] for a in ARMOURY],
        selectBtnTM="./BtnSelect", btnBuy="./BtnBuy", weaponsLockIcon=["./Entry%d/Lock" % i for i in range(3, 8)],
        grenadeTag="./GrenadeTag", dialog="./NoCash", currentCash="./Cash/Amount", grenadeCounter="./GrenadeTag/Count",
        barsFiller=["./Bar%d/Frame/Fill" % k for k in range(6)], barHolder=["./Bar%d" % k for k in range(6)],
        damage_=[s[0] for s in stats], accuracy_=[s[1] for s in stats], range_=[s[2] for s in stats],
        rateOfFire_=[s[3] for s in stats], magzineSize_=[s[4] for s in stats], handling_=[s[5] for s in stats])],
        [label("Title", "ARMOURY", "tl", (30, -20), (500, 80), 56, align="middleLeft")] + entries + models + bars + [
            UI("Cash", "tr", (-40, -20), (360, 70), [IMG("btn_panel", [0, 0, 0, 0.5])], [
                UI("Coin", "ml", (10, 0), (56, 56), [IMG("coin")]),
                UI("Amount", "mr", (-16, 0), (260, 60), [TXT("0", 40, [1, 0.85, 0.2, 1], "middleRight"),
                                                        C("UpdateMyCoins")])]),
            BTN("BtnBuy", "0", [bind("..", "BtnBuy")], "br", (-340, 40), (300, 100), "white", ACCENT),
            BTN("BtnSelect", "SELECT", [bind("..", "SelectEquipedWeapon"), click()], "br", (-30, 40), (300, 100)),
            UI("GrenadeTag", "tr", (-40, -440), (300, 60), [IMG("btn_panel", [0, 0, 0, 0.5])], [
                label("Caption", "OWNED", "ml", (10, 0), (140, 60), 28, align="middleLeft"),
                label("Count", "3", "mr", (-10, 0), (120, 60), 36, align="middleRight")], active=False),
            panel("NoCash", [UI("Box", "mc", (0, 0), (900, 380), [IMG("btn_panel", [0.05, 0.07, 0.1, 0.95],
                                                                          raycast=False)]),
                             label("Text", "NOT ENOUGH CASH", "mc", (0, 50), (800, 80), 52),
                             BTN("BtnOk", "OK", [click(), bind("..", "DisableCanvs")], "mc", (0, -95))],
                  comps=[closer(".")], color=(0, 0, 0, 0.6))])
    slots = [BTN("Slot%d" % k, None, [click(), bind("../..", "SelectedWeaponSlot", k)], "tl",
                 (30 + (k - 1) * 300, -100), (280, 110), "white", color=[0.2, 0.7, 0.3, 1],
                 children=[label("Name", ("2Pistol", "3Shotgun")[k - 1], "full", (0, 0), (0, 0), 30)])
             for k in (1, 2)]
    buttons = []
    # The weapons of ids 0 to 7, then the free ones every player owns (the starting shotgun). The
    # label of child 0 holds the in-level name that goes into a slot; the string tables show it
    # by the weapon's readable name.
    loadout_weapons = [(("Weapon%d" % i), name, WEAPON_BY_ID[i][3]) for i, name in enumerate(WEAPONS_ID)]
    loadout_weapons += [("Free%d" % k, w[0], w[3]) for k, w in enumerate(FREE_WEAPONS)]
    for i, (obj, name, picture) in enumerate(loadout_weapons):
        kids = [label("Name", name, "bc", (0, 2), (120, 30), 17),
                UI("Picture", "mc", (0, 14), (100, 60), [IMG(picture, raycast=False)])]
        if obj.startswith("Weapon"):  # may be locked; the free ones never are
            kids.append(UI("Lock", "tr", (-4, -4), (34, 34), [IMG("lock", raycast=False)], active=False))
        buttons.append(BTN(obj, None, [click(), bind("../..", "BtnEquipWeapon", ".")], "tl",
                           (25 + (i % 5) * 125, -240 - (i // 5) * 130), (120, 120), "btn_panel", children=kids))
    # Below the shop's last row of entries.
    loadout = UI("Loadout", "bl", (0, 0), (660, 495), [IMG("btn_panel", [0, 0, 0, 0.35]), C("InventoryManager",
        eqiupWeaponOneText="./Slots/Slot1/Name", eqiupWeaponTwoText="./Slots/Slot2/Name",
        weapon1Slot="./Slots/Slot1", weapon2Slot="./Slots/Slot2",
        weaponButtons=["./Weapons/Weapon%d" % i for i in range(8)],
        lockIcons=["./Weapons/Weapon%d/Lock" % i for i in range(8)],
        freeWeaponButtons=["./Weapons/Free%d" % k for k in range(len(FREE_WEAPONS))])], [
        label("Title", "LOADOUT", "tl", (30, -20), (400, 60), 44, align="middleLeft"),
        UI("Slots", "full", (0, 0), (0, 0), [], slots), UI("Weapons", "full", (0, 0), (0, 0), [], buttons)])
    return panel("Armoury", [shop, loadout,
                             BTN("BtnBack", "BACK", [click(), bind(MM, "BtnOnBack")], "bl", (700, 40), (260, 100))],
                 comps=[C("DisableObjOnDisableMM", obj="/Attract/WeaponStand")],
                 color=(0.04, 0.05, 0.07, 1))  # opaque: the main menu's top bar lies under it


def settings_panel():
    sens = [menu_button("Sensitivity%d" % i, ("LOW", "MEDIUM", "HIGH")[i], [bind(MM, "SensivityController", i)],
                        "mc", (-300 + 300 * i, -40), (260, 90), "white", color=SENS_COLORS[0]) for i in range(3)]
    return panel("Settings", [
        label("Title", "SETTINGS", "tc", (0, -50), (800, 90), 60),
        label("SoundCaption", "SOUND", "mc", (-120, 200), (300, 80), 40, align="middleRight"),
        menu_button("BtnSound", None, [bind(MM, "BtnOnSoundClick")], "mc", (100, 200), (110, 110), "btn_round"),
        label("AutoFireCaption", "AUTO FIRE", "mc", (-120, 80), (300, 80), 40, align="middleRight"),
        menu_button("BtnAutoFire", None, [bind(MM, "BtnOnAutoFireClick")], "mc", (100, 80), (110, 110), "btn_round"),
        label("SensitivityCaption", "LOOK SENSITIVITY", "mc", (0, 20), (600, 60), 36)] + sens + [
        menu_button("BtnLanguage", "LANGUAGE", [], "mc", (0, -160), to="/MenuCanvas/Language",
                    frm="/MenuCanvas/Settings"),
        menu_button("BtnClose", "CLOSE", [bind("..", "DisableCanvs")], "bc", (0, 40))],
        comps=[closer(".")], anchor="mc", size=(1200, 800))


def language_panel():
    flags = []
    for i, (name, picture) in enumerate(FLAGS):
        flags.append(menu_button("Flag%d" % i, None, [bind(MM, "BtnOnLanguageFlagClick", i)], "mc",
                                 (-480 + 320 * i, 40), (240, 160), picture, children=[
                                     label("Name", name, "bc", (0, -50), (260, 40), 30),
                                     UI("Selected", "br", (10, -10), (70, 70), [IMG("check_mark", raycast=False)],
                                        active=False)]))
    return panel("Language", [label("Title", "CHOOSE LANGUAGE", "tc", (0, -60), (900, 90), 60)] + flags + [
        menu_button("BtnOk", "OK", [bind(MM, "BtnOnFlagSelectedOK"), bind(MM, "LanguageSelectionOK"),
                                    bind("..", "DisableCanvs")], "bc", (0, 80))],
        comps=[closer(".")], color=(0.02, 0.03, 0.05, 0.95))


# The right hand's grip in the aiming pose (make_models.py's HELD_GUN).
HANDS = (0.24, 1.33, 0.48)


def attract_stage():
    wps = [(-8, -2), (-8, 6), (8, 6), (8, -2)]
    flash = muzzle_flash("Muzzle", 0)
    flash["transform"] = {"position": list(RIFLE_MUZZLE)}
    soldier = O("MMPlayer", [
        C("NavMeshAgent", speed=2.2, radius=0.4, height=1.8, stoppingDistance=0.2),
        C("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
        C("PlayerMOvementInMMScript", points=["../Waypoints/WP%d" % (i + 1) for i in range(len(wps))]),
        C("Animation", clips=["controllers/clips/mm_soldier_idle.json", "controllers/clips/mm_soldier_fire.json",
                              "controllers/clips/mm_soldier_reload.json", "controllers/clips/mm_soldier_walk.json"],
          clip="controllers/clips/mm_soldier_idle.json", playAutomatically=True),
        # Walks while he goes and stands while he waits, between the clips his zones play.
        C("GaitSwitch"),
        name_tag("/MenuCanvas/NameTags/Reyes"),
        C("AudioSource", playOnAwake=False), C("MMWeaponSoundHandlerScript", clips=[snd("rifle_shot")])],
        # The skinned body's skeleton hangs below him, where his clips animate it; the weapons he
        # shows sit in the hands of the aiming pose.
        body("friend", "characters/friend", rifle=False) + [O("Model", [], [
            O("Weapon", [C("Animator", controller="controllers/mm_weapon.json")], [
                O("Rifle", MESH("models/friend.glb#Gun", MAT("characters/friend"))),
                O("Gatling", MESH("models/weapon_gatling.glb#gatling", MAT("weapons/model")), active=False),
                O("HMG", MESH("models/weapon_hmg.glb#hmg", MAT("weapons/model")), active=False)],
              pos=HANDS),
            flash])],
        tag="MMPlayer", pos=(wps[0][0], 0, wps[0][1]))
    trig = lambda name, pos, size, **f: O(name, [C("BoxCollider", isTrigger=True, size=list(size),
                                                   center=[0, size[1] / 2 + 0.2, 0]),
                                                 C("MMPlayerAnimationTriggerer", animationList=["idle", "fire", "reload"],
                                                   anim="../MMPlayer", weaponMuzzle="../MMPlayer/Model/Muzzle",
                                                   agent="../MMPlayer", **f)], pos=pos)
    w = "../MMPlayer/Model/Weapon/"
    return O("Attract", [], [
        O("Stage", [C("NavMeshSurface", agentRadius=0.4, agentHeight=1.8)], [
            solid("Ground", (0, -0.5, 2), (30, 1, 20), MAT("menu/stage")),
            solid("BackWall", (0, 2, 12.5), (30, 4, 1), MAT("menu/wall")),
            solid("Block1", (0, 0.75, 2), (8, 1.5, 3), MAT("menu/wall")),
            prop("Strip", (0, 3.6, 11.9), (24, 0.15, 0.1), MAT("scifi1/accent"))]),
        O("Waypoints", children=[O("WP%d" % (i + 1), pos=(x, 0, z)) for i, (x, z) in enumerate(wps)]),
        soldier,
        trig("FireZone", (-8, 0, 2), (3, 2, 1.5), isFire=True, isStopPlayer=True, ExplodeableObj="../Crate",
             isObjExplodeOnFire=True, time=2.0, MMEnemy="../MMEnemy"),
        trig("ReloadZone", (0, 0, 6), (1.5, 2, 3), isReoad=True),
        trig("SwitchToGatling", (8, 0, 4), (3, 2, 1.5), isWeaponSwitcher=True, isObjEnableOnSwitcher=[w + "Gatling"],
             isObjDisableOnSwitcher=[w + "Rifle", w + "HMG"], mAnimator=w[:-1], isGatling=True),
        trig("SwitchToHMG", (3, 0, -2), (1.5, 2, 3), isWeaponSwitcher=True, isObjEnableOnSwitcher=[w + "HMG"],
             isObjDisableOnSwitcher=[w + "Gatling", w + "Rifle"], mAnimator=w[:-1], isGatling=False),
        trig("IdleZone", (-3, 0, -2), (1.5, 2, 3), isIdle=True),
        O("Crate", MESH("cube", MAT("menu/prop")) + [C("MeshFracture", pieces=20, force=7)], pos=(-8, 0.6, 9),
          scale=(1.2, 1.2, 1.2)),
        O("MMEnemy", [C("Animator", controller="controllers/mm_enemy.json"),
                      C("MMEnemyHandlerScript", enemyMuzzle="./Model/Gun/Muzzle", enemyBulletSFX=snd("enemy_shot_1"),
                        targetObj="../MMPlayer", speed=5)],
          body("soldier", "menu/enemy") + [O("Model", [], [O("Gun", [], [muzzle_flash("Muzzle", 0)], pos=RIFLE_MUZZLE)])],
          pos=(-3, 0, 10), rot=(0, 180, 0)),
        O("WeaponStand", [C("SpinLogic"), C("rotateWithTouch")], [
            prop("Rifle", (0, 0, 0), (0.2, 0.3, 1.6), MAT("weapons/metal"))], pos=(4, 2, 0), active=False),
    ])


def menu_scene():
    topbar = UI("TopBar", "top", (0, 0), (0, 130), [IMG("btn_panel", [0, 0, 0, 0.4])], [
        UI("Cash", "tl", (30, -20), (360, 90), [IMG("btn_panel", [0, 0, 0, 0.5])], [
            UI("Coin", "ml", (10, 0), (70, 70), [IMG("coin")]),
            UI("Amount", "mr", (-16, 0), (260, 80), [TXT("0", 44, [1, 0.85, 0.2, 1], "middleRight"),
                                                    LIVE_CASH()])]),
        UI("Flag", "tr", (-560, -25), (120, 80), [IMG("flag_en")]),
        label("FlagName", "English", "tr", (-300, -25), (240, 80), 34, align="middleLeft"),
        menu_button("BtnSettings", "SETTINGS", [], "tr", (-30, -20), (240, 90), to="/MenuCanvas/Settings"),
    ])
    mm = panel("MMPanel", [
        # A banner high up under the top bar: the attract stage's soldiers walk below it.
        UI("Title", "tc", (0, -150), (900, 180), [IMG("logo"), C("Animator", controller="controllers/mm_title.json"),
                                                 C("AudioSource", playOnAwake=False),
                                                 C("MMScreenAnimSoundHandler", clips=[snd("armoury_enter")])]),
        menu_button("BtnPlay", "PLAY", [], "bc", (0, 380), (480, 130), "white", to="/MenuCanvas/EnvPanel",
                    frm="/MenuCanvas/MMPanel", fsize=52, color=ACCENT),
        menu_button("BtnArmoury", "ARMOURY", [click(4)], "bc", (0, 230), to="/MenuCanvas/Armoury",
                    frm="/MenuCanvas/MMPanel"),
        UI("Campaign", "bl", (40, 220), (260, 260), [IMG("env_scifi1"), C("Button"),
                                                    C("Animator", controller="controllers/mm_campaign.json"),
                                                    C("BtnCampaignAnimationController", uppperButtonImage=".",
                                                      lowerImage="./Lower",
                                                      images=[tex("env_scifi1"), tex("env_scifi2"), tex("env_scifi3"),
                                                              tex("logo")])],
           [UI("Lower", "bc", (0, -70), (200, 60), [IMG("env_scifi3", raycast=False)])]),
        menu_button("BtnRate", "RATE US", [bind(MM, "BtnRateUs")], "br", (-40, 180), (300, 100)),
        menu_button("BtnMore", "MORE GAMES", [bind(MM, "BtnMoreGame")], "br", (-40, 60), (300, 100)),
        menu_button("BtnQuit", "QUIT", [bind(MM, "BtnOnBack")], "bl", (40, 60), (240, 100))],
        color=(0, 0, 0, 0), active=True)
    exitp = panel("ExitPanel", [label("Text", "QUIT THE GAME?", "mc", (0, 60), (900, 100), 60),
                                menu_button("BtnYes", "YES", [bind(MM, "OnGameQuit")], "bc", (-220, 60), (300, 100)),
                                menu_button("BtnNo", "NO", [], "bc", (220, 60), (300, 100), to="/MenuCanvas/MMPanel",
                                            frm="/MenuCanvas/ExitPanel")], anchor="mc", size=(1000, 420))
    loading = panel("Loading", [
        label("Text", "LOADING...", "mc", (0, 80), (800, 100), 64),
        UI("BarFrame", "mc", (0, -40), (1000, 40), [IMG("progress_bar", [1, 1, 1, 0.4])], [
            UI("Bar", "full", (0, 0), (-8, -8), [IMG("white", [1, 0.7, 0.1, 1], filled="horizontal", fill=0)])])],
        color=(0, 0, 0, 1))
    manager = O("MainMenuManager", [C("MainMenuManager",
        loadingScreen="/MenuCanvas/Loading", progressionBar="/MenuCanvas/Loading/BarFrame/Bar",
        mmPanel="/MenuCanvas/MMPanel", envSelectionPanel="/MenuCanvas/EnvPanel",
        levelSelectionPanel="/MenuCanvas/LevelPanel", inventorySelectionPanel="/MenuCanvas/Armoury",
        currentTextTM="/MenuCanvas/TopBar/Cash/Amount",
        btnSensivity=["/MenuCanvas/Settings/Sensitivity%d" % i for i in range(3)],
        btnSetting="/MenuCanvas/TopBar/BtnSettings", exitPanel="/MenuCanvas/ExitPanel",
        P_ProgressionCounter="/MenuCanvas/EnvPanel/Env1/Progress",
        T_ProgressionCounter="/MenuCanvas/EnvPanel/Env2/Progress",
        F_ProgressionCounter="/MenuCanvas/EnvPanel/Env3/Progress", color=SENS_COLORS,
        btnAutoFire="/MenuCanvas/Settings/BtnAutoFire", btnSound="/MenuCanvas/Settings/BtnSound",
        onOffSprites=[tex("btn_round"), tex("check_mark")], mmScreen="/MenuCanvas/MMPanel",
        inventoryScreen="/MenuCanvas/Armoury", LanguageSelectionScreen="/MenuCanvas/Language",
        env2_button="/MenuCanvas/EnvPanel/Env2", env3_button="/MenuCanvas/EnvPanel/Env3",
        env2_text="/MenuCanvas/EnvPanel/Env2/Locked", env3_text="/MenuCanvas/EnvPanel/Env3/Locked",
        flagsSprites=[tex(f[1]) for f in FLAGS], flagsName=[f[0] for f in FLAGS],
        btnFlags=["/MenuCanvas/Language/Flag%d" % i for i in range(len(FLAGS))],
        mmFlagImage="/MenuCanvas/TopBar/Flag", selectedImage=["/MenuCanvas/Language/Flag%d/Selected" % i
                                                              for i in range(len(FLAGS))],
        flagNameT="/MenuCanvas/TopBar/FlagName", BG="/MenuCanvas/BG", bgSprite=tex("env_scifi1"))])
    canvas = canvas_root("MenuCanvas", [
        manager,
        UI("BG", "full", (0, 0), (0, 0), [IMG("env_scifi1", [1, 1, 1, 0.25], raycast=False)]),
        # Over the stage behind the menu, under its panels: the attract soldier's name.
        UI("NameTags", "full", (0, 0), (0, 0), [C("Mask")], children=[name_tag_label("Reyes", "REYES")]),
        topbar, mm, env_panel(), level_panel(), armoury_panel(), settings_panel(), exitp, language_panel(), loading])
    return {"objects": [
        O("MenuCamera", [C("Camera", fieldOfView=50, backgroundColor=[0.05, 0.07, 0.1, 1])], pos=(0, 5, -12),
          rot=(15, 0, 0)),
        O("MenuSun", [C("Light", lightType="directional", color=[1, 0.95, 0.9, 1], intensity=1.1)], rot=(50, -30, 0)),
        O("MMSound", [C("AudioSource", clip=snd("music_menu"), loop=True, playOnAwake=True, volume=0.5),
                      C("MMSoundHandler", clips=[snd("music_menu"), snd("music_level_1"),
                                                             snd("music_level_3")],
                        clickClip=[snd("click"), snd("click"), snd("hit_marker"), snd("buy"), snd("armoury_enter")])]),
        O("Ads", [C("AdsManager")]),
        attract_stage(),
        canvas,
    ]}
