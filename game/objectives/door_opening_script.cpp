/*
 * Waits for the level's enemies to run out, then lets presence in a trigger zone drain a bar that
 * opens the door. Update switches the zone's collider on, and from then on the trigger callbacks
 * drive the process, each stay step starting another ManagingProgressBar routine. The routines
 * share the bar and the isPlayerExit flag, through which leaving the zone ends them. A routine
 * that finds the bar empty calls Open, which sets progressionDone, disables the zone and starts
 * the delayed complete screen.
 */
#include "game/objectives/door_opening_script.h"

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "game/level/level_placement_manager.h"
#include "game/objectives/objective_links.h"

namespace ss {

void DoorOpeningScript::Reflect(TypeBuilder<DoorOpeningScript>& t) {
    t.Field("progressBar", &DoorOpeningScript::progressBar)
        .Field("Level6_UI", &DoorOpeningScript::Level6_UI)
        .Field("progressionDone", &DoorOpeningScript::progressionDone)
        .Field("isPlayerExit", &DoorOpeningScript::isPlayerExit)
        .Field("door", &DoorOpeningScript::door)
        .Field("levelManager", &DoorOpeningScript::levelManager)
        .Field("allEnemyDie", &DoorOpeningScript::allEnemyDie)
        .Field("levelCompleteScreen", &DoorOpeningScript::levelCompleteScreen);
}

void DoorOpeningScript::Awake() {
    levelManager =
        FindTagged<LevelPlacementManager>(*this, tags::LevelPlacementManager, "LevelPlacementManager");
}

BoxCollider* DoorOpeningScript::Zone() {
    auto* zone = GetComponent<BoxCollider>();
    if (!zone) log().ContentError(Where(*this), "the door zone has no BoxCollider");
    return zone;
}

void DoorOpeningScript::Update() {
    // A latch: after the first success Update never enables the zone again, so it stays off once
    // Open has disabled it.
    if (allEnemyDie) return;
    LevelPlacementManager* lpm = levelManager.Get();
    // Exactly 0: a count driven below zero by extra deaths leaves the door shut.
    if (!lpm || lpm->remainingEnemy != 0) return;
    if (BoxCollider* zone = Zone()) zone->SetEnabled(true);
    // Set even when the collider is missing, so that Update reports it once and not every frame.
    allEnemyDie = true;
}

void DoorOpeningScript::OnTriggerEnter(Collider&) {
    if (GameObject* panel = Required(*this, Level6_UI, "Level6_UI"); panel && !panel->activeSelf())
        panel->SetActive(true);
    log().Info("entered");
    isPlayerExit = false;
}

void DoorOpeningScript::OnTriggerStay(Collider&) {
    log().Debug("staying");
    // One more routine every physics step spent inside: the drain speeds up the longer one stays.
    StartCoroutine(ManagingProgressBar());
}

void DoorOpeningScript::OnTriggerExit(Collider&) {
    log().Info("exit");
    // Once the door is open, leaving must not refill the bar or hide the panel.
    if (progressionDone) return;
    if (Image* bar = progressBar.Get()) bar->SetFillAmount(1);
    // Each routine reads this after its next drain step, so they end within about 0.13 s and not
    // at once.
    isPlayerExit = true;
    if (GameObject* panel = Level6_UI.Get(); panel && panel->activeSelf()) panel->SetActive(false);
}

Routine DoorOpeningScript::ManagingProgressBar() {
    co_await WaitForSeconds(kStepInterval);
    while (true) {
        Image* bar = progressBar.Get();
        if (!bar) {
            // Every routine gets here; one report is enough.
            if (!reportedNoBar_) Required(*this, progressBar, "progressBar");
            reportedNoBar_ = true;
            co_return;
        }
        // Each routine takes 0.001 per 0.13 s: one alone would need about 130 s to empty a full
        // bar, while 100 running together take 0.1 per interval.
        bar->SetFillAmount(bar->fillAmount() - kDrainStep);
        if (bar->fillAmount() <= 0) {
            // Every routine still running gets here as well; opening again changes nothing.
            Open();
            co_return;
        }
        if (isPlayerExit) co_return;
        co_await WaitForSeconds(kStepInterval);
    }
}

void DoorOpeningScript::Open() {
    progressionDone = true;
    // Ends the stay callbacks, and with them the supply of new routines.
    if (BoxCollider* zone = Zone()) zone->SetEnabled(false);
    if (GameObject* d = Required(*this, door, "door")) {
        if (auto* animator = d->GetComponent<Animator>())
            animator->SetTrigger("isOpen");
        else
            log().ContentError(Where(*this), "the door has no Animator to open it");
    }
    StartCoroutine(ShowMissionCompleteScreen());
}

Routine DoorOpeningScript::ShowMissionCompleteScreen() {
    co_await WaitForSeconds(kCompleteDelay);
    if (GameObject* screen = Required(*this, levelCompleteScreen, "levelCompleteScreen"))
        screen->SetActive(true);
}

}  // namespace ss
