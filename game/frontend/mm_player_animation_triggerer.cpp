/*
 * Runs one volume on the menu soldier's path: a contact picks one action from the volume's flags,
 * and isOnce then blocks further contacts. Reload and weapon switch clear isOnce through a delayed
 * ClearOnce. Fire with an explosion takes a longer way: OnTriggerEnter schedules ObjExploded,
 * which ends the firing and schedules EnableObjMesh, which restores the prop and clears isOnce.
 */
#include "game/frontend/mm_player_animation_triggerer.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "framework/fx/mesh_fracture.h"
#include "game/frontend/menu_content.h"
#include "game/frontend/mm_enemy_handler_script.h"

namespace ss {

// ObjExploded, EnableObjMesh and ClearOnce are registered under the same names that Invoke is
// given below, so a rename has to change both places.
void MMPlayerAnimationTriggerer::Reflect(TypeBuilder<MMPlayerAnimationTriggerer>& t) {
    t.Field("animationList", &MMPlayerAnimationTriggerer::animationList)
        .Field("anim", &MMPlayerAnimationTriggerer::anim)
        .Field("isFire", &MMPlayerAnimationTriggerer::isFire)
        .Field("isReoad", &MMPlayerAnimationTriggerer::isReoad)
        .Field("isIdle", &MMPlayerAnimationTriggerer::isIdle)
        .Field("weaponMuzzle", &MMPlayerAnimationTriggerer::weaponMuzzle)
        .Field("agent", &MMPlayerAnimationTriggerer::agent)
        .Field("isOnce", &MMPlayerAnimationTriggerer::isOnce)
        .Field("isStopPlayer", &MMPlayerAnimationTriggerer::isStopPlayer)
        .Field("ExplodeableObj", &MMPlayerAnimationTriggerer::ExplodeableObj)
        .Field("isObjExplodeOnFire", &MMPlayerAnimationTriggerer::isObjExplodeOnFire)
        .Field("time", &MMPlayerAnimationTriggerer::time)
        .Field("isWeaponSwitcher", &MMPlayerAnimationTriggerer::isWeaponSwitcher)
        .Field("isObjEnableOnSwitcher", &MMPlayerAnimationTriggerer::isObjEnableOnSwitcher)
        .Field("isObjDisableOnSwitcher", &MMPlayerAnimationTriggerer::isObjDisableOnSwitcher)
        .Field("mAnimator", &MMPlayerAnimationTriggerer::mAnimator)
        .Field("isGatling", &MMPlayerAnimationTriggerer::isGatling)
        .Field("MMEnemy", &MMPlayerAnimationTriggerer::MMEnemy)
        .Method("ObjExploded", &MMPlayerAnimationTriggerer::ObjExploded)
        .Method("EnableObjMesh", &MMPlayerAnimationTriggerer::EnableObjMesh)
        .Method("ClearOnce", &MMPlayerAnimationTriggerer::ClearOnce)
        .Method("IsStopPlayer", &MMPlayerAnimationTriggerer::IsStopPlayer);
}

void MMPlayerAnimationTriggerer::OnTriggerEnter(Collider& other) {
    if (isOnce) return;
    if (isWeaponSwitcher) {
        SwitchWeapon();
        return;
    }
    GameObject& entering = other.gameObject();
    log().Debug(path() + ": " + entering.name + " entered");
    if (!entering.CompareTag(kPlayerTag)) return;
    log().Debug(path() + ": the menu soldier entered");
    // The first flag set wins, in the order fire, reload, idle; a volume with several of them set
    // still does one thing.
    if (isFire) {
        PlayClip(kFireClip, true);
        SetMuzzle(true);
        IsStopPlayer(isStopPlayer);
        // With time at 3, ObjExploded runs 3 s after entry and EnableObjMesh 20 s later, so the
        // volume is armed again after 23 s.
        if (isObjExplodeOnFire) Invoke("ObjExploded", time);
        if (GameObject* enemy = MMEnemy.Get()) {
            if (auto* e = enemy->GetComponent<MMEnemyHandlerScript>())
                e->IsTriggerFire(true);
            else
                ReportUnset(*this, "MMEnemy's MMEnemyHandlerScript");
        }
    } else if (isReoad) {
        PlayClip(kReloadClip, false);
        SetMuzzle(false);
        IsStopPlayer(isStopPlayer);
        Invoke("ClearOnce", kRearmSeconds);
    } else if (isIdle) {
        // Never re-armed: he stands there once per visit.
        PlayClip(kIdleClip, false);
        SetMuzzle(false);
        IsStopPlayer(isStopPlayer);
    }
    // Reached for the soldier even when no action flag is set, so such a volume also counts as
    // used.
    isOnce = true;
}

// Enables first and disables second, so an object in both lists ends up hidden. The volume is used
// up for kRearmSeconds, as after a reload.
void MMPlayerAnimationTriggerer::SwitchWeapon() {
    for (size_t i = 0; i < isObjEnableOnSwitcher.size(); ++i)
        if (GameObject* o =
                Required(*this, isObjEnableOnSwitcher, static_cast<int>(i), "isObjEnableOnSwitcher"))
            o->SetActive(true);
    for (size_t i = 0; i < isObjDisableOnSwitcher.size(); ++i)
        if (GameObject* o =
                Required(*this, isObjDisableOnSwitcher, static_cast<int>(i), "isObjDisableOnSwitcher"))
            o->SetActive(false);
    if (Animator* a = Required(*this, mAnimator, "mAnimator"))
        a->SetTrigger(isGatling ? "isGatling" : "isHMG");
    log().Info("working");
    isOnce = true;
    Invoke("ClearOnce", kRearmSeconds);
}

// Second step of the fire sequence: breaks the prop, lets the soldier walk on and takes back what
// OnTriggerEnter started. Each reference is checked on its own, so a missing prop does not keep
// the agent standing.
void MMPlayerAnimationTriggerer::ObjExploded() {
    if (GameObject* prop = Required(*this, ExplodeableObj, "ExplodeableObj")) MeshFracture::Break(*prop);
    if (NavMeshAgent* a = Required(*this, agent, "agent")) a->SetIsStopped(false);
    // The same clip in Once mode replaces the loop begun on entry, so the firing runs out instead
    // of repeating.
    PlayClip(kFireClip, false);
    SetMuzzle(false);
    if (GameObject* enemy = MMEnemy.Get())
        if (auto* a = enemy->GetComponent<Animator>()) a->SetBool(MMEnemyHandlerScript::kFireFlag, false);
    // isOnce stays set until then, so the soldier cannot set off the volume while its prop is
    // broken.
    Invoke("EnableObjMesh", kRearmSeconds);
}

// Last step of the fire sequence. isOnce is cleared outside the check, so the volume is armed
// again even without a prop.
void MMPlayerAnimationTriggerer::EnableObjMesh() {
    if (GameObject* prop = Required(*this, ExplodeableObj, "ExplodeableObj")) {
        prop->SetActive(true);
        MeshFracture::Mend(*prop);
    }
    isOnce = false;
}

// False leaves the agent as it is rather than setting it going; within this class only ObjExploded
// releases it.
void MMPlayerAnimationTriggerer::IsStopPlayer(bool toSet) {
    if (!toSet) return;
    if (NavMeshAgent* a = Required(*this, agent, "agent")) a->SetIsStopped(true);
}

void MMPlayerAnimationTriggerer::PlayClip(int index, bool loop) {
    // Both lookups are made before either result is tested, so a missing clip name does not hide a
    // missing player.
    const std::string* name = At(*this, animationList, index, "animationList");
    Animation* player = Required(*this, anim, "anim");
    if (name && player) player->Play(*name, loop ? AnimationWrapMode::Loop : AnimationWrapMode::Once);
}

void MMPlayerAnimationTriggerer::SetMuzzle(bool active) {
    menu::SetActive(*this, weaponMuzzle, active, "weaponMuzzle");
}

}  // namespace ss
