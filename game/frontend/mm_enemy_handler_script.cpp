/*
 * Turns the attract scene's enemy toward its target while the fire flag in its animator is up.
 * IsTriggerFire sets that flag together with the muzzle object, and Update reads it back each
 * frame, so the animator holds the firing state and no copy is kept here. Shots are heard through
 * the audio source of MMSoundHandler, not through one on this object.
 */
#include "game/frontend/mm_enemy_handler_script.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "game/frontend/menu_content.h"
#include "game/frontend/mm_sound_handler.h"

namespace ss {

void MMEnemyHandlerScript::Reflect(TypeBuilder<MMEnemyHandlerScript>& t) {
    t.Field("enemyMuzzle", &MMEnemyHandlerScript::enemyMuzzle)
        .Field("enemyBulletSFX", &MMEnemyHandlerScript::enemyBulletSFX)
        .Field("targetObj", &MMEnemyHandlerScript::targetObj)
        .Field("speed", &MMEnemyHandlerScript::speed)
        .Method("IsTriggerFire", &MMEnemyHandlerScript::IsTriggerFire)
        .Method("TriggerEnemyBulletSFX", &MMEnemyHandlerScript::TriggerEnemyBulletSFX);
}

void MMEnemyHandlerScript::Awake() {
    anim = GetComponent<Animator>();
    if (!anim) ReportUnset(*this, "anim (an Animator on this object)");
}

void MMEnemyHandlerScript::Update() {
    Animator* a = anim.Get();
    GameObject* target = targetObj.Get();
    if (!a || !target || !a->GetBool(kFireFlag)) return;
    Vector3 to = target->transform().position() - transform().position();
    // Two positions that coincide give no direction to look along, so the rotation stays as it is.
    if (to.magnitude() < 1e-4f) return;
    Quaternion look = Quaternion::LookRotation(to);
    // At speed 5 and a frame of 0.02 s, t is 0.1: a tenth of the remaining turn, so the turning
    // slows as it nears the target.
    float t = static_cast<float>(time().deltaTime) * static_cast<float>(speed);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), look, t));
}

void MMEnemyHandlerScript::IsTriggerFire(bool toSet) {
    menu::SetActive(*this, enemyMuzzle, toSet, "enemyMuzzle");
    if (Animator* a = anim.Get()) a->SetBool(kFireFlag, toSet);
}

void MMEnemyHandlerScript::TriggerEnemyBulletSFX() {
    MMSoundHandler* sounds = MMSoundHandler::Instance.Get();
    AudioSource* source = sounds ? sounds->source.Get() : nullptr;
    if (!source) {
        ReportUnset(*this, "the menu audio (MMSoundHandler with its source) for enemyBulletSFX");
        return;
    }
    if (enemyBulletSFX) source->PlayOneShot(enemyBulletSFX);
}

}  // namespace ss
