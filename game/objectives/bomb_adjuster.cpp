#include "game/objectives/bomb_adjuster.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/level/level_handler.h"
#include "game/objectives/bomb_icon_holder_script.h"
#include "game/objectives/objective_links.h"
#include "game/player/game_play_sound_handler.h"

namespace ss {

void BombAdjuster::Reflect(TypeBuilder<BombAdjuster>& t) {
    t.Field("level_UI", &BombAdjuster::level_UI)
        .Field("isButtonPress", &BombAdjuster::isButtonPress)
        .Field("isTap", &BombAdjuster::isTap)
        .Field("bombPlacingBar", &BombAdjuster::bombPlacingBar)
        .Field("bomb", &BombAdjuster::bomb)
        .Field("bombTriggerObject", &BombAdjuster::bombTriggerObject)
        .Field("Arrows", &BombAdjuster::Arrows)
        .Field("bombsprite", &BombAdjuster::bombsprite)
        .Field("enemiesOnBombPlant", &BombAdjuster::enemiesOnBombPlant)
        .Field("isMultiBomb", &BombAdjuster::isMultiBomb)
        .Field("levelHandler", &BombAdjuster::levelHandler)
        .Field("bombIconHolder", &BombAdjuster::bombIconHolder)
        .Method("OnButtonDown", &BombAdjuster::OnButtonDown)
        .Method("OnButtonUp", &BombAdjuster::OnButtonUp);
}

void BombAdjuster::Awake() {
    // Only the sites of two-bomb levels use it; its absence is reported where it is needed.
    GameObject* holder = world().FindWithTag(tags::BombHolder);
    bombIconHolder = holder ? holder->GetComponent<BombIconHolderScript>() : nullptr;
}

void BombAdjuster::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    if (GameObject* panel = Required(*this, level_UI, "level_UI")) panel->SetActive(true);
}

void BombAdjuster::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    if (GameObject* panel = Required(*this, level_UI, "level_UI")) panel->SetActive(false);
}

void BombAdjuster::OnButtonDown() {
    log().Info("On Mouse Down");
    isButtonPress = true;
    isTap = true;
    if (GamePlaySoundHandler* sounds = GamePlaySoundHandler::Find(*this)) sounds->PlayPlantingSound();
}

void BombAdjuster::OnButtonUp() {
    log().Info("On Mouse Up");
}

void BombAdjuster::Update() {
    // One more routine every frame from the first press on: they pile up, so the bar fills with
    // the square of the time held. That is the planting's feel.
    if (isTap && isButtonPress) StartCoroutine(ManagingProgressBar());
}

Routine BombAdjuster::ManagingProgressBar() {
    co_await WaitForSeconds(kStepInterval);
    while (true) {
        if (!isButtonPress) co_return;
        Image* bar = bombPlacingBar.Get();
        if (!bar) {
            // Every routine gets here; one report is enough.
            if (!reportedNoBar_) Required(*this, bombPlacingBar, "bombPlacingBar");
            reportedNoBar_ = true;
            co_return;
        }
        if (Transform* frame = bar->transform().parent())
            if (auto* frameImage = frame->gameObject().GetComponent<Image>()) frameImage->SetEnabled(true);
        bar->SetFillAmount(bar->fillAmount() + kFillStep);
        if (bar->fillAmount() == 1.0f) {
            // Deactivating the site ends every routine still waiting, so this runs once.
            CompletePlanting();
            co_return;
        }
        co_await WaitForSeconds(kStepInterval);
    }
}

void BombAdjuster::CompletePlanting() {
    if (GameObject* b = Required(*this, bomb, "bomb")) b->SetActive(true);
    if (GameObject* marker = Required(*this, bombsprite, "bombsprite")) marker->SetActive(false);
    if (GamePlaySoundHandler* sounds = GamePlaySoundHandler::Find(*this)) sounds->StopPlantingSound();
    if (GameObject* group = enemiesOnBombPlant.Get()) group->SetActive(true);

    LevelHandler* handler = levelHandler.Get();
    bool due = true;
    if (isMultiBomb && handler) {
        ++handler->bombCounter;
        due = handler->bombCounter == 2;
    }
    if (due)
        if (GameObject* detonation = Required(*this, bombTriggerObject, "bombTriggerObject"))
            detonation->SetActive(true);

    if (isMultiBomb) {
        // Which icon goes follows the level's count, so it needs the level's handler.
        BombIconHolderScript* holder = bombIconHolder.Get();
        if (!handler)
            log().ContentError(Where(*this), "levelHandler is not set on a site of a two-bomb level");
        else if (!holder)
            log().ContentError(Where(*this), std::string("no object tagged \"") + tags::BombHolder +
                                                 "\" with a BombIconHolderScript");
        else if (GameObject* icon = holder->Icon(handler->bombCounter == 1 ? 0 : 1))
            icon->SetActive(false);
    }

    gameObject().SetActive(false);
    if (GameObject* panel = Required(*this, level_UI, "level_UI")) panel->SetActive(false);
    if (GameObject* arrows = Required(*this, Arrows, "Arrows")) arrows->SetActive(false);
}

void BombAdjuster::OnDisable() {
    // A site goes for good once its object is switched off (that is how planting ends).
    if (!gameObject().activeInHierarchy()) world().Destroy(&gameObject());
}

}  // namespace ss
