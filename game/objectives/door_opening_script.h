#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class BoxCollider;
class Image;
class LevelPlacementManager;

// A door's opening zone. Usable once the level has no enemies left: standing in it drains the
// bar, and an empty bar opens the door and shows the level-complete screen five seconds later.
class DoorOpeningScript : public Behaviour {
public:
    static constexpr float kStepInterval = 0.13f;
    static constexpr float kDrainStep = 0.001f;
    static constexpr float kCompleteDelay = 5;

    Ref<Image> progressBar;
    Ref<GameObject> Level6_UI;
    bool progressionDone = false;
    bool isPlayerExit = false;
    Ref<GameObject> door;
    Ref<LevelPlacementManager> levelManager;
    bool allEnemyDie = false;
    Ref<GameObject> levelCompleteScreen;

    void Awake() override;
    void Update() override;
    // The zone's layers keep everyone but the player out, so no tag is tested.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Routine ManagingProgressBar();
    Routine ShowMissionCompleteScreen();

    static void Reflect(TypeBuilder<DoorOpeningScript>& t);

private:
    BoxCollider* Zone();
    void Open();
    bool reportedNoBar_ = false;
};

}  // namespace ss
