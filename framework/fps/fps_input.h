#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

class PlayerEventHandler;
class WeaponHandler;

// The player's input, one per level: request flags that the game and the drivers set and that
// become the player's actions every frame. Fire, aim, crouch, jump and run act while set; a set
// reload starts a reload and is cleared once it has. The drivers' held buttons (FpsInputState)
// count as set flags.
class FpsInput : public Behaviour {
public:
    static inline InstanceRef<FpsInput> Instance;

    bool fire = false;
    bool aim = false;
    bool crouch = false;
    bool reload = false;
    bool jump = false;
    bool run = false;
    // The level's manager (the game's), found on the object tagged "LevelManager" at start.
    Ref<Component> levelManager;

    static constexpr double kThrowDelay = 0.5;    // from the grenade's draw to the throw
    static constexpr double kReequipDelay = 2.0;  // from the throw to drawing the weapon again

    void FireStart() { fire = true; }
    void FireStop() { fire = false; }
    void StartJump(bool value) { jump = value; }
    void CanRun(bool value) { run = value; }
    // The one-shot grenade throw: draws "5GrenadeThrow" now, throws 0.5 s later and draws the
    // weapon held before 2.0 s after that (game time). A press while a throw is under way is
    // ignored (false), so the weapon to return to is never the grenade itself.
    bool ThrowGrenade();
    bool throwing() const { return throwing_; }

    PlayerEventHandler* events() const;
    WeaponHandler* weapons() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<FpsInput>& t);

private:
    void SetAttack(bool on);
    Routine GrenadeThrow(std::string remembered);
    bool throwing_ = false;
};

}  // namespace ss
