/*
 * Merges the component's request flags with the drivers' held buttons every frame and turns them
 * into player actions. Aim, crouch, jump and run become flags on PlayerEventHandler, reload goes
 * to WeaponHandler, and attack goes to both through SetAttack. The grenade throw is a coroutine
 * that shares SetAttack with Update. Both handlers are looked up at each use and may be absent.
 */
#include "framework/fps/fps_input.h"

#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/weapon_handler.h"

namespace ss {

void FpsInput::Reflect(TypeBuilder<FpsInput>& t) {
    t.Field("fire", &FpsInput::fire)
        .Field("aim", &FpsInput::aim)
        .Field("crouch", &FpsInput::crouch)
        .Field("reload", &FpsInput::reload)
        .Field("jump", &FpsInput::jump)
        .Field("run", &FpsInput::run)
        .Method("FireStart", &FpsInput::FireStart)
        .Method("FireStop", &FpsInput::FireStop)
        .Method("StartJump", &FpsInput::StartJump)
        .Method("CanRun", &FpsInput::CanRun)
        .Method("ThrowGrenade", &FpsInput::ThrowGrenade);
}

PlayerEventHandler* FpsInput::events() const {
    return GetComponentInParent<PlayerEventHandler>();
}
WeaponHandler* FpsInput::weapons() const {
    return GetComponentInParent<WeaponHandler>();
}

void FpsInput::Awake() {
    Instance = this;
}

void FpsInput::Start() {
    GameObject* tagged = world().FindWithTag("LevelManager");
    auto& hook = world().Service<FpsHooks>().findLevelManager;
    // Stays null when no object has the tag or the game has not filled the hook before Start runs.
    levelManager = tagged && hook ? hook(*tagged) : nullptr;
}

void FpsInput::OnDisable() {
    // Update does not run while disabled, so an attack in progress has to be stopped here.
    SetAttack(false);
    // Leaving the hierarchy ends the throw routine; a merely disabled component keeps it.
    if (!gameObject().activeInHierarchy()) throwing_ = false;
}

void FpsInput::Update() {
    FpsInputState& held = world().Service<FpsInputState>();
    auto* health = GetComponentInParent<DamageHandler>();
    bool alive = !health || !health->isDead();
    PlayerEventHandler* ev = events();
    SetAttack(alive && (fire || held.fire));
    if (ev) {
        ev->aimActive = alive && (aim || held.aim);
        ev->crouchActive = alive && (crouch || held.crouch);
        ev->jumpActive = alive && (jump || held.jump);
        ev->runActive = alive && (run || held.run);
    }
    // The request survives until TryReload succeeds, so one made when no reload can start is tried
    // again every frame. Success clears both sources together.
    if (alive && (reload || held.reload))
        if (WeaponHandler* w = weapons(); w && w->TryReload()) reload = held.reload = false;
}

void FpsInput::SetAttack(bool on) {
    PlayerEventHandler* ev = events();
    WeaponHandler* w = weapons();
    if (ev) ev->attackActive = on;
    // Update calls this every frame; the comparison makes StartAttack and StopAttack run only when
    // the state changes.
    if (!w || w->attacking() == on) return;
    if (on)
        w->StartAttack();
    else
        w->StopAttack();
}

bool FpsInput::ThrowGrenade() {
    WeaponHandler* w = weapons();
    if (!w) {
        log().ContentError(path() + " FpsInput", "no WeaponHandler on the player: nothing to throw");
        return false;
    }
    if (throwing_) {
        log().Info("FpsInput: a grenade throw is already under way");
        return false;
    }
    // Read before SelectWeapon switches to the grenade, because this is the name the coroutine
    // goes back to.
    std::string remembered = w->currentWeaponName();
    log().Info("Current wapon Name " + remembered);
    throwing_ = true;
    w->SelectWeapon("5GrenadeThrow");
    StartCoroutine(GrenadeThrow(std::move(remembered)));
    return true;
}

// The name is taken by value so that the coroutine owns it across both waits; a reference would
// dangle once ThrowGrenade returns.
Routine FpsInput::GrenadeThrow(std::string remembered) {
    co_await WaitForSeconds(kThrowDelay);
    // The throw itself: a fresh attack with the grenade in hand.
    if (WeaponHandler* w = weapons(); w && w->attacking()) w->StopAttack();
    // SetAttack ignores a request that matches the current state, hence the stop before it. The
    // next Update sets the attack from the fire flags again.
    SetAttack(true);
    co_await WaitForSeconds(kReequipDelay);
    // Cleared before the hook runs, so the hook already sees throwing() as false.
    throwing_ = false;
    if (auto& hook = world().Service<FpsHooks>().grenadeReequip) hook(*this, remembered);
    if (WeaponHandler* w = weapons()) w->SelectWeapon(remembered);
}

}  // namespace ss
