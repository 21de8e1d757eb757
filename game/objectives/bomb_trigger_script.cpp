/*
 * Runs a bomb's explosion, either at the end of a countdown or at once from a button. Enabling the
 * object starts the countdown coroutine, which ends in ExplodeBomb, while OnBombTrigger skips the
 * wait; both go through Blast and then Settle. Blast raises a shake flag on the player manager and
 * schedules EarthQuakeStop, which clears the flag and destroys this object, so that one delayed
 * call also ends whatever is still pending here.
 */
#include "game/objectives/bomb_trigger_script.h"

#include <string>

#include "engine/ui/text.h"
#include "game/level/level_placement_manager.h"
#include "game/level/player_manager.h"
#include "game/objectives/objective_links.h"
#include "game/player/game_play_sound_handler.h"

namespace ss {

// EarthQuakeStop and ShowMissionCompleteScreen are also passed to Invoke as strings, so a rename
// has to change the name in both places.
void BombTriggerScript::Reflect(TypeBuilder<BombTriggerScript>& t) {
    t.Field("bombExplosionParticle", &BombTriggerScript::bombExplosionParticle)
        .Field("bombExplosionParticle2", &BombTriggerScript::bombExplosionParticle2)
        .Field("playerManager", &BombTriggerScript::playerManager)
        .Field("missionCompleteScreen", &BombTriggerScript::missionCompleteScreen)
        .Field("levelPlacementManager", &BombTriggerScript::levelPlacementManager)
        .Field("explotionTimer", &BombTriggerScript::explotionTimer)
        .Field("timer", &BombTriggerScript::timer)
        .Field("bombs", &BombTriggerScript::bombs)
        .Field("timer_", &BombTriggerScript::timer_)
        .Field("objToOnBlast", &BombTriggerScript::objToOnBlast)
        .Method("ExplodeBomb", &BombTriggerScript::ExplodeBomb)
        .Method("OnBombTrigger", &BombTriggerScript::OnBombTrigger)
        .Method("EarthQuakeStart", &BombTriggerScript::EarthQuakeStart)
        .Method("EarthQuakeStop", &BombTriggerScript::EarthQuakeStop)
        .Method("ShowMissionCompleteScreen", &BombTriggerScript::ShowMissionCompleteScreen);
}

void BombTriggerScript::Awake() {
    levelPlacementManager =
        FindTagged<LevelPlacementManager>(*this, tags::LevelPlacementManager, "LevelPlacementManager");
}

void BombTriggerScript::OnEnable() {
    // Reset on each activation, so enabling the object again counts from 5 once more.
    timer_ = kCountdown;
    if (GameObject* panel = Required(*this, explotionTimer, "explotionTimer")) panel->SetActive(true);
    StartCoroutine(ExploteWithTimer());
}

Routine BombTriggerScript::ExploteWithTimer() {
    co_await WaitForSeconds(1);
    while (true) {
        // Steps come one second apart, so the label reads 4, 3, 2, 1, 0 and the explosion falls
        // five seconds after enabling; the starting 5 is not written here.
        --timer_;
        if (Text* label = Required(*this, timer, "timer")) label->text = std::to_string(timer_);
        if (timer_ <= 0) {
            if (GameObject* panel = explotionTimer.Get()) panel->SetActive(false);
            ExplodeBomb();
        }
        if (timer_ < 0) co_return;
        // After the explosion the object is gone before the next step.
        co_await WaitForSeconds(1);
    }
}

void BombTriggerScript::ExplodeBomb() {
    Blast();
    Settle();
    for (const Ref<GameObject>& b : bombs)
        if (GameObject* o = b.Get()) o->SetActive(false);
    if (GameObject* panel = explotionTimer.Get()) panel->SetActive(false);
}

// A missing button is only reported: the explosion and its effect on the level go ahead
// regardless.
void BombTriggerScript::OnBombTrigger(GameObject* btn) {
    Blast();
    if (btn)
        btn->SetActive(false);
    else
        log().ContentError(Where(*this), "OnBombTrigger was bound without its button");
    Settle();
}

void BombTriggerScript::Blast() {
    if (GamePlaySoundHandler* sounds = GamePlaySoundHandler::Find(*this)) sounds->PlayExplosionEffect();
    if (GameObject* fx = Required(*this, bombExplosionParticle, "bombExplosionParticle")) fx->SetActive(true);
    if (GameObject* fx2 = bombExplosionParticle2.Get()) fx2->SetActive(true);
    SetShake(true);
    // This delay is both the length of the shake and the remaining life of this object, 0.3 s.
    Invoke("EarthQuakeStop", kShakeTime);
}

// Without a level manager the listed objects are still switched off, but no screen is scheduled
// and no counter changes.
void BombTriggerScript::Settle() {
    LevelPlacementManager* lpm = Required(*this, levelPlacementManager, "levelPlacementManager");
    // Destroyed with this object 0.3 s from now, so in practice the screen comes from the level.
    if (lpm && lpm->remainingEnemy <= 0) Invoke("ShowMissionCompleteScreen", kCompleteDelay);
    // The blast switches these objects off, not on.
    for (const Ref<GameObject>& o : objToOnBlast)
        if (GameObject* obj = o.Get()) obj->SetActive(false);
    // One explosion settles the level's whole bomb objective.
    if (lpm) lpm->remainingBomb = 0;
}

void BombTriggerScript::EarthQuakeStart() {
    SetShake(true);
}

void BombTriggerScript::EarthQuakeStop() {
    // The flag lives on the player manager and outlasts this object, so it has to be cleared
    // before the object goes.
    SetShake(false);
    world().Destroy(&gameObject());
}

void BombTriggerScript::ShowMissionCompleteScreen() {
    GameObject* screen = Required(*this, missionCompleteScreen, "missionCompleteScreen");
    if (screen && !screen->activeSelf()) screen->SetActive(true);
}

void BombTriggerScript::SetShake(bool on) {
    // The shake is nothing more than this flag; without a player manager the explosion runs
    // without it.
    if (PlayerManager* pm = Required(*this, playerManager, "playerManager")) pm->temp = on;
}

}  // namespace ss
