#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ss {

class WeaponHandler;

// The HUD's list of weapons to step through. Every completed switch to a listed weapon other than
// the grenade throw runs the game's weapon-switched rule.
class WeaponScroller : public Behaviour {
public:
    // In-level weapon names; empty means every weapon the player's handler has, in its order.
    std::vector<std::string> weapons;

    void ScrollNext();
    void ScrollPrevious();
    // The listed weapon last switched to, -1 before any.
    int selectedIndex() const { return selected_; }
    // Called by the weapon handler when a switch completes.
    void OnWeaponSwitched(const std::string& name);

    void Start() override;
    static void Reflect(TypeBuilder<WeaponScroller>& t);

private:
    WeaponHandler* handler() const;
    void EnsureList();
    void Step(int direction);
    int selected_ = -1;
};

}  // namespace ss
