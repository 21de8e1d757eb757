"""The first two scenes of the build: consent and splash."""
from .objects import bind, C, O
from .ui import ACCENT, BTN, canvas_root, IMG, label, panel, UI


def consent_scene():
    return {"objects": [
        O("MainDataHolder", [C("UserStatsHolder")], tag="MainDataHolder"),
        O("Statistics", [C("GameplayStatistic")]),
        O("Camera", [C("Camera", backgroundColor=[0.03, 0.04, 0.06, 1])]),
        canvas_root("ConsentCanvas", [
            # The logo is a 5:1 banner: above the dialog, which covers the middle of the screen.
            UI("Logo", "tc", (0, -20), (600, 120), [IMG("logo")]),
            UI("Consent", "full", (0, 0), (0, 0), [C("ConsentScript", nextSceneIndex=1)], [
                # The dialog is the first child: ConsentScript shows it on a first start.
                panel("Dialog", [
                    label("Title", "YOUR PRIVACY", "tc", (0, -60), (1000, 90), 60),
                    label("Body1", "We use advertising and analytics services to keep this game free.",
                          "mc", (0, 110), (1500, 60), 38),
                    label("Body2", "Please read our policies and tell us whether you agree.", "mc", (0, 40),
                          (1500, 60), 38),
                    BTN("BtnPrivacy", "PRIVACY POLICY", [bind("../..", "openPrivacyPolicy")], "mc", (-260, -80),
                        (460, 90)),
                    BTN("BtnTerms", "TERMS", [bind("../..", "openTermPolicy")], "mc", (260, -80), (460, 90)),
                    BTN("BtnYes", "I AGREE", [bind("../..", "Yes")], "bc", (220, 110), (380, 110), "white", ACCENT),
                    BTN("BtnNo", "NO THANKS", [bind("../..", "No")], "bc", (-220, 110), (380, 110))],
                    anchor="mc", size=(1600, 800))])])]}


def splash_scene():
    return {"objects": [
        O("Camera", [C("Camera", backgroundColor=[0, 0, 0, 1])]),
        O("Splash", [C("StartNextScene", mPlaySceneInSeconds=6)]),
        canvas_root("SplashCanvas", [
            UI("Background", "full", (0, 0), (0, 0), [IMG("white", [0.02, 0.03, 0.05, 1])]),
            UI("Logo", "mc", (0, 60), (1000, 200), [IMG("logo")]),
            label("Studio", "A SECTOR STRIKE PRODUCTION", "bc", (0, 120), (1200, 60), 36, [0.7, 0.75, 0.8, 1])])]}
