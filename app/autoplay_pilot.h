#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace ss {

class AiHealth;
class DamageHandler;
class FpsCamera;
class GameObject;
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

  private:
    struct Enemy {
        GameObject* object = nullptr;
        Vector3 aimPoint;
        float distance = 0;
    };
    struct Goal {
        bool set = false;
        Vector3 position;
        float arriveRadius = 0.6f;  // close enough to stop
    };

    GameObject* Player() const;
    std::vector<Enemy> LivingEnemies() const;
    bool CanSee(const Vector3& eye, const Enemy& enemy) const;
    Goal NextObjective(const std::vector<Enemy>& enemies, bool seesEnemy) const;
    void WalkTowards(const Goal& goal, GameObject& player);
    bool OnTarget(FpsCamera& camera, const Enemy& target) const;
    void TurnTowards(const Vector3& point, GameObject& player);
    void HandlePlantButton();
    void PressControl(GameObject& control);
    void ReleaseControl();

    World& world_;
    // The path to the current goal, recomputed while walking.
    std::vector<Vector3> path_;
    Vector3 pathGoal_;
    double pathTime_ = -1;
    // Stuck detection: where the body was a moment ago.
    Vector3 lastPosition_;
    double lastProgressTime_ = 0;
    // The control held down (the plant button), by its object.
    Ref<GameObject> held_;
    Vector2 heldAt_;
};

}  // namespace ss
