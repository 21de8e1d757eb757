/*
 * Steps through an ordered list of weapon names and asks the WeaponHandler to select the next
 * usable one. The step does not move selected_; that happens in OnWeaponSwitched, once the handler
 * reports the weapon drawn, so the index follows switches started elsewhere too.
 */
#include "framework/fps/weapon_scroller.h"

#include <algorithm>

#include "framework/fps/fps_hooks.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"

namespace ss {

namespace {
constexpr const char* kGrenadeThrow = "5GrenadeThrow";
}

void WeaponScroller::Reflect(TypeBuilder<WeaponScroller>& t) {
    t.Field("weapons", &WeaponScroller::weapons)
        .Method("ScrollNext", &WeaponScroller::ScrollNext)
        .Method("ScrollPrevious", &WeaponScroller::ScrollPrevious);
}

WeaponHandler* WeaponScroller::handler() const {
    return world().FindObjectOfType<WeaponHandler>();
}

void WeaponScroller::EnsureList() {
    // A list filled beforehand keeps its order; an empty one takes the names of the handler's
    // weapons.
    if (!weapons.empty()) return;
    if (WeaponHandler* h = handler())
        for (Weapon* w : h->weapons()) weapons.push_back(w->gameObject().name);
}

void WeaponScroller::Start() {
    EnsureList();
    WeaponHandler* h = handler();
    if (!h) return;
    auto it = std::find(weapons.begin(), weapons.end(), h->currentWeaponName());
    if (it != weapons.end()) selected_ = static_cast<int>(it - weapons.begin());
}

void WeaponScroller::ScrollNext() {
    Step(1);
}
void WeaponScroller::ScrollPrevious() {
    Step(-1);
}

void WeaponScroller::Step(int direction) {
    EnsureList();
    WeaponHandler* h = handler();
    if (!h || weapons.empty()) return;
    int n = static_cast<int>(weapons.size());
    // With nothing selected, next tries index 0 first and previous the last one.
    int from = selected_ < 0 ? (direction > 0 ? -1 : 0) : selected_;
    // The grenade throw is not a weapon to hold; step over it.
    for (int i = 1; i <= n; ++i) {
        // The remainder of a negative number is negative or zero, so n is added: one back from 0
        // in a list of 4 gives 3.
        int k = ((from + direction * i) % n + n) % n;
        if (weapons[static_cast<size_t>(k)] == kGrenadeThrow ||
            !h->FindWeapon(weapons[static_cast<size_t>(k)]))
            continue;
        h->SelectWeapon(weapons[static_cast<size_t>(k)]);
        return;
    }
}

void WeaponScroller::OnWeaponSwitched(const std::string& name) {
    // selected_ stays on the weapon before the throw, so scrolling resumes from there.
    if (name == kGrenadeThrow) return;
    EnsureList();
    auto it = std::find(weapons.begin(), weapons.end(), name);
    if (it == weapons.end()) return;
    selected_ = static_cast<int>(it - weapons.begin());
    if (auto& hook = world().Service<FpsHooks>().weaponSwitched) hook(*this, name);
}

}  // namespace ss
