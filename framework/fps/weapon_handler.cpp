/*
 * Tracks which weapon under the camera is in hand and turns a held attack into shots. Awake
 * collects the weapons; SelectWeapon puts the held one away and sets pending_, and FinishSwitch
 * makes that one current_ once the switch time is up. While pending_ is set currentWeapon returns
 * null, which blocks firing and reloading through this class, though current_ still points at the
 * old weapon. The Weapon objects call back for the aim and mask of each shot.
 */
#include "framework/fps/weapon_handler.h"

#include "engine/physics/physics.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_scroller.h"

namespace ss {

void WeaponHandler::Reflect(TypeBuilder<WeaponHandler>& t) {
    t.Field("switchTime", &WeaponHandler::switchTime)
        .Field("hitMask", &WeaponHandler::hitMask)
        .Method("SelectWeapon", &WeaponHandler::SelectWeapon)
        .Method("StartAttack", &WeaponHandler::StartAttack)
        .Method("StopAttack", &WeaponHandler::StopAttack);
}

FpsCamera* WeaponHandler::camera() const {
    return gameObject().GetComponentInChildren<FpsCamera>(true);
}

void WeaponHandler::Awake() {
    if (switchTime < 0) {
        log().ContentError(path() + " WeaponHandler", "switchTime must not be negative");
        switchTime = 0;
    }
    FpsCamera* cam = camera();
    if (!cam) {
        log().ContentError(path() + " WeaponHandler", "no FpsCamera below the player: no weapons");
        return;
    }
    // The weapon the scene shows is the one in hand; the others are holstered.
    for (Weapon* w : cam->gameObject().GetComponentsInChildren<Weapon>(true)) {
        weapons_.push_back(w);
        // The first active weapon found becomes current_; further active ones are switched off, so
        // at most one is shown.
        if (!current_ && w->gameObject().activeSelf()) {
            current_ = w;
            currentName_ = w->gameObject().name;
        } else if (w->gameObject().activeSelf()) {
            w->gameObject().SetActive(false);
        }
    }
    if (auto* events = GetComponent<PlayerEventHandler>()) events->currentWeaponName = currentName_;
}

std::vector<Weapon*> WeaponHandler::weapons() const {
    std::vector<Weapon*> out;
    for (auto& w : weapons_)
        if (w) out.push_back(w.Get());
    return out;
}

Weapon* WeaponHandler::FindWeapon(std::string_view name) const {
    for (auto& w : weapons_)
        if (w && w->gameObject().name == name) return w.Get();
    return nullptr;
}

Weapon* WeaponHandler::currentWeapon() const {
    return pending_ ? nullptr : current_.Get();
}

bool WeaponHandler::switching() const {
    return static_cast<bool>(pending_);
}

std::string WeaponHandler::switchingTo() const {
    return pending_ ? pending_->gameObject().name : std::string();
}

void WeaponHandler::SelectWeapon(const std::string& name) {
    Weapon* next = FindWeapon(name);
    if (!next) {
        log().Info("WeaponHandler: no weapon named \"" + name + "\"");
        return;
    }
    // During a switch only its target counts as chosen. Going from A to B and back to A before B
    // is drawn is therefore a new switch, with a full wait.
    if (pending_ ? pending_ == next : current_ == next) return;
    if (current_ && current_->gameObject().activeSelf()) current_->gameObject().SetActive(false);
    if (pending_ && pending_ != current_) pending_->gameObject().SetActive(false);
    pending_ = next;
    switchEnds_ = time().time + switchTime;
    if (switchTime <= 0) FinishSwitch();
}

void WeaponHandler::FinishSwitch() {
    Weapon* next = pending_.Get();
    // Cleared before the scrollers are told, so they already get the new weapon from
    // currentWeapon.
    pending_ = nullptr;
    if (!next) return;
    current_ = next;
    currentName_ = next->gameObject().name;
    next->gameObject().SetActive(true);
    if (auto* events = GetComponent<PlayerEventHandler>()) events->currentWeaponName = currentName_;
    // Rare enough that a search beats keeping listeners (into a list whose memory is kept).
    thread_local std::vector<WeaponScroller*> scrollers;
    scrollers.clear();
    // Gathers first and notifies afterwards, so OnWeaponSwitched runs outside the walk over the
    // world.
    world().ForEachOfType<WeaponScroller>([&](WeaponScroller& s) {
        scrollers.push_back(&s);
        return true;
    });
    for (WeaponScroller* scroller : scrollers) scroller->OnWeaponSwitched(currentName_);
    scrollers.clear();
    // An attack held through the switch carries on with an automatic weapon; others wait for a new
    // StartAttack.
    if (attacking_ && next->automatic) next->TryFire();
}

void WeaponHandler::Update() {
    // Finishing may already fire the new weapon; the TryFire below is then refused by that
    // weapon's own fire delay.
    if (pending_ && time().time >= switchEnds_) FinishSwitch();
    if (attacking_)
        if (Weapon* w = currentWeapon(); w && w->automatic) w->TryFire();
}

void WeaponHandler::StartAttack() {
    // Repeated calls during one attack are ignored, so a non-automatic weapon fires at most once
    // until StopAttack.
    if (attacking_) return;
    attacking_ = true;
    if (Weapon* w = currentWeapon()) w->TryFire();
}

void WeaponHandler::StopAttack() {
    attacking_ = false;
}

bool WeaponHandler::TryReload() {
    Weapon* w = currentWeapon();
    return w && w->StartReload();
}

Vector3 WeaponHandler::aimOrigin() const {
    FpsCamera* cam = camera();
    return cam ? cam->transform().position() : transform().position();
}

Quaternion WeaponHandler::aimRotation() const {
    FpsCamera* cam = camera();
    return cam ? cam->transform().rotation() : transform().rotation();
}

int WeaponHandler::shotMask() const {
    // A player on layer 8 with the default hitMask gets a mask without layers 2 and 8.
    int layer = gameObject().layer;
    // The default layer holds the level itself; a player left on it keeps hitting walls.
    return layer == 0 ? hitMask : hitMask & ~LayerBit(layer);
}

}  // namespace ss
