#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class LevelPlacementManager;
class PlayerManager;
class Text;

// On a level's detonation object: activated once the bombs are planted, it counts five seconds
// down on screen and explodes, or explodes at once from its detonation button. One explosion
// settles the level's whole bomb objective.
class BombTriggerScript : public Behaviour {
public:
    static constexpr int kCountdown = 5;
    static constexpr float kShakeTime = 0.3f;
    static constexpr float kCompleteDelay = 7;

    Ref<GameObject> bombExplosionParticle;
    Ref<GameObject> bombExplosionParticle2;  // optional
    Ref<PlayerManager> playerManager;
    Ref<GameObject> missionCompleteScreen;
    Ref<LevelPlacementManager> levelPlacementManager;
    Ref<GameObject> explotionTimer;
    Ref<Text> timer;
    std::vector<Ref<GameObject>> bombs;
    int timer_ = kCountdown;
    std::vector<Ref<GameObject>> objToOnBlast;

    void Awake() override;
    void OnEnable() override;

    Routine ExploteWithTimer();
    void ExplodeBomb();
    void OnBombTrigger(GameObject* btn);
    void EarthQuakeStart();
    void EarthQuakeStop();
    void ShowMissionCompleteScreen();

    static void Reflect(TypeBuilder<BombTriggerScript>& t);

private:
    // The explosion's first steps: sound, effects, camera shake and its end.
    void Blast();
    // The explosion's effect on the level: its own complete screen, the blast, the bomb counter.
    void Settle();
    void SetShake(bool on);
};

}  // namespace ss
