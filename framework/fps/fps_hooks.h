#pragma once
// The points inside the framework's handling where the game's own rules run. The game fills them
// when a world is created; an empty hook is skipped.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace ss {

class Collider;
class Component;
class Crosshair;
class Explosion;
class FpsHud;
class FpsInput;
class PlayerDamageHandler;
class Weapon;
class WeaponScroller;

// One hit of a shot, handed to the shot-hit hook before the weapon's damage message goes out.
struct ShotHit {
    Weapon& weapon;
    Collider& collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    float damage = 0;  // the hook may change it; the message carries what it leaves
    GameObject& object() const;
};

class FpsHooks final : public WorldService {
public:
    // Each hit of a hitscan shot, before the damage message is sent to the hit collider's object.
    std::function<void(ShotHit&)> shotHit;
    // An explosion went off whose own audio source does not play by itself.
    std::function<void(Explosion&)> explosion;
    // The input component starts: the level manager on the object tagged "LevelManager".
    std::function<Component*(GameObject& levelManagerObject)> findLevelManager;
    // Read by the crosshair every frame: whether auto-fire is in force.
    std::function<bool(Component& levelManager)> autoFiring;
    // The held weapon's name as the crosshair reads it (default: the weapon handler's); read every
    // frame, so it is a view of a name kept elsewhere, good until that name changes.
    std::function<std::string_view(Crosshair&)> heldWeaponName;
    // The re-equip step of the one-shot grenade throw, just before the remembered weapon is selected.
    std::function<void(FpsInput&, const std::string& rememberedWeapon)> grenadeReequip;
    // A completed switch to a weapon the scroller lists, "5GrenadeThrow" excepted.
    std::function<void(WeaponScroller&, const std::string& weaponName)> weaponSwitched;
    // Every frame in which the HUD shows a health of 0.
    std::function<void(FpsHud&)> hudZeroHealth;
    // Each damage the player's damage handler takes, after its health went down.
    std::function<void(PlayerDamageHandler&, float damage)> playerDamaged;
};

// What the drivers (window, autoplay bot, automation) set for the player: a held stick or keys,
// the look movement of this frame and the held buttons. The buttons add to the input component's
// request flags; the look delta is used up at the end of each frame.
class FpsInputState final : public WorldService {
public:
    Vector2 move;  // x strafes right, y walks forward; length 1 is full speed
    Vector2 look;  // this frame's look movement in screen units (x right, y up)
    bool fire = false;
    bool aim = false;
    bool crouch = false;
    bool reload = false;  // cleared once a reload starts
    bool jump = false;
    bool run = false;
    // The primary pointer went down this frame without going to the UI: the desktop's fire button
    // in a level. Used up at the end of the frame, like the look movement.
    bool primaryPressed = false;

    void OnEndFrame(World&) override {
        look = {};
        primaryPressed = false;
    }
};

}  // namespace ss
