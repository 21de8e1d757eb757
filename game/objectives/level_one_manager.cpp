/*
 * Supports a scripted opening: Start hides four gameplay objects, and the other operations are
 * single steps called from outside as the sequence runs. They keep no state between calls, and
 * each checks the reference it needs at the moment it is called.
 */
#include "game/objectives/level_one_manager.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "game/objectives/objective_links.h"

namespace ss {

void LevelOneManager::Reflect(TypeBuilder<LevelOneManager>& t) {
    t.Field("jack", &LevelOneManager::jack)
        .Field("PathAnimator", &LevelOneManager::PathAnimator)
        .Field("UI", &LevelOneManager::UI)
        .Field("player", &LevelOneManager::player)
        .Field("source", &LevelOneManager::source)
        .Field("breathigSound", &LevelOneManager::breathigSound)
        .Field("jumpSoundEffect", &LevelOneManager::jumpSoundEffect)
        .Field("targets", &LevelOneManager::targets)
        .Field("grenade", &LevelOneManager::grenade)
        .Method("TriggerIdleAnimation", &LevelOneManager::TriggerIdleAnimation)
        .Method("SwitchToFirstPerson", &LevelOneManager::SwitchToFirstPerson)
        .Method("PlayBreathingSoundEffect", &LevelOneManager::PlayBreathingSoundEffect)
        .Method("JumpOnFloorSoundEffect", &LevelOneManager::JumpOnFloorSoundEffect);
}

// Works through pointers to the members paired with their field names, so a missing object is
// reported by name and the others are still hidden.
void LevelOneManager::Start() {
    // Hidden while the sequence plays.
    for (auto [ref, field] : {std::pair{&grenade, "grenade"}, std::pair{&UI, "UI"},
                              std::pair{&player, "player"}, std::pair{&targets, "targets"}})
        if (GameObject* o = Required(*this, *ref, field)) o->SetActive(false);
}

void LevelOneManager::TriggerIdleAnimation() {
    // A missing character and a character without an animator get separate reports, and neither
    // stops the sequence.
    GameObject* character = Required(*this, jack, "jack");
    if (!character) return;
    if (auto* animator = character->GetComponent<Animator>())
        animator->SetTrigger("Idle1");
    else
        log().ContentError(Where(*this), "jack has no Animator");
}

// Only activates the PathAnimator object; this call does not bring back the player or the UI that
// Start hid.
void LevelOneManager::SwitchToFirstPerson() {
    if (GameObject* path = Required(*this, PathAnimator, "PathAnimator")) path->SetActive(true);
}

// Both sound effects share one source, so its check is kept here for both.
void LevelOneManager::PlayOnce(const AssetRef<AudioClip>& clip) {
    if (AudioSource* s = Required(*this, source, "source")) s->PlayOneShot(clip, 1);
}

void LevelOneManager::PlayBreathingSoundEffect() {
    PlayOnce(breathigSound);
}
void LevelOneManager::JumpOnFloorSoundEffect() {
    PlayOnce(jumpSoundEffect);
}

}  // namespace ss
