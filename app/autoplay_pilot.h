#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_pickup.h"
#include "app/autoplay_strafe.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace ss {

class AiHealth;
class Collider;
class DamageHandler;
class FpsCamera;
class GameObject;
class Weapon;
class World;

// The built-in player inside a level. Each frame it looks at the level as a player would (the
// enemies it can see, the objective markers of the level, the HUD's panels) and sets the FPS
// framework's input state: where to walk, how far to turn, whether to fire, aim or reload. The
// one HUD control it holds is the bomb's plant button, pressed and released as a finger would.
class AutoplayPilot {
public:
    explicit AutoplayPilot(World& world) : world_(world) {}

    // Decides this frame's input. Call before every frame of a level.
    void Drive();
    // Lets go of every control: before leaving a level, or when it is over.
    void ReleaseAll();
    // Whether, as the pilot judges cover, `enemy` would see a player whose body's centre is at
    // `body`; false for what is not a living enemy.
    bool WouldSee(const GameObject& enemy, const Vector3& body) const;

private:
    struct Enemy {
        Ref<GameObject> object;
        Ref<Collider> aimAt;  // the head hit box, or the body of an enemy without hit boxes
        bool body = false;    // aim at the upper part of `aimAt`, not its centre
        Ref<Collider> torso;  // the body hit box, when there are hit boxes
        float distance = 0;
    };
    struct Goal {
        bool set = false;
        Vector3 position;
        float arriveRadius = 0.6f;  // close enough to stop
    };

    GameObject* Player() const;
    std::vector<Enemy> LivingEnemies(const Vector3& eye) const;
    static bool Alive(const Enemy& enemy);
    static float Threat(const Enemy& enemy);
    static Vector3 AimPoint(const Enemy& enemy);
    Vector3 AimFor(const Enemy& enemy, const Vector3& eye, const Weapon* weapon) const;
    int ShotMask() const;
    bool ClearLine(const Vector3& from, const Enemy& enemy) const;
    // `struck` belongs to the target or to another living enemy: a shot there is not wasted.
    bool StrikesEnemy(const Collider& struck, const Enemy& target) const;
    bool CanSee(const Vector3& eye, const Enemy& enemy) const;
    void Perceive(const Vector3& eye);
    Goal NextObjective(const std::vector<Enemy>& enemies, bool seesEnemy) const;
    Goal VantagePoint(const Enemy& enemy) const;
    bool Hidden(const Vector3& feet) const;
    static Vector3 EyesOf(const Enemy& enemy);
    static Vector3 SeenPoint(const Enemy& enemy, const Vector3& body);
    bool SeesSpot(const Enemy& enemy, const Vector3& feet) const;
    Goal CoverSpot(const Vector3& here) const;
    void TakeCover(GameObject& player, Weapon* weapon);
    void ConsiderGrenade(const Vector3& eye);
    Vector3 LobPoint(const Vector3& eye, const Vector3& ground) const;
    Vector3 ThrowLanding(const Vector3& eye, const Vector3& dir) const;
    bool FleeGrenades(GameObject& player);
    void WalkTowards(const Goal& goal, GameObject& player);
    bool OnTarget(FpsCamera& camera, const Enemy& target) const;
    void TurnTowards(const Vector3& point, GameObject& player);
    void KeepAway(const Enemy& enemy, GameObject& player);
    void HandlePlantButton();
    void PressControl(GameObject& control);
    void ReleaseControl();

    World& world_;
    // What was seen at the last look round: a person reacts a moment after things change.
    double nextLook_ = 0;
    std::vector<Enemy> enemies_;
    std::optional<Enemy> target_;
    Goal goal_;
    // The path to the current goal, recomputed while walking.
    std::vector<Vector3> path_;
    Vector3 pathGoal_;
    double pathTime_ = -1;
    // Stuck detection: where the body was a moment ago.
    Vector3 lastPosition_;
    double lastProgressTime_ = 0;
    int vantageTurn_ = 0;
    // Walking aside after getting stuck: until when, and which way this time.
    double unstickUntil_ = -1;
    int unstickTurn_ = 0;
    // Cover: how many enemies had the player in sight at the last look, the spot out of every
    // enemy's sight it falls back to, and until when it stays there.
    int watchers_ = 0;
    Goal cover_;
    double coverUntil_ = -1;
    // When the time in cover began, and until when the player stays out after a long one.
    double coverSince_ = -1, outUntil_ = -1;
    // A grenade on its way: where it is lobbed at, and until when the aim is held for the throw.
    Vector3 throwAt_;
    double throwUntil_ = -1;
    bool triggerHeld_ = false;  // the attack was held last frame
    // The control held down (the plant button), by its object.
    Ref<GameObject> held_;
    Vector2 heldAt_;
    // Side steps under fire, and the dropped weapons worth fetching.
    AutoplayStrafe strafe_{world_};
    AutoplayPickup pickup_{world_};
};

}  // namespace ss
