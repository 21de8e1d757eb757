#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class BombIconHolderScript;
class Image;
class LevelHandler;

// A bomb plant site: a trigger volume that shows the plant panel to the player, a plant button
// and a fill bar that runs up once the button has been pressed. A full bar shows the bomb and,
// with the level's bombs all planted, activates the detonation object.
class BombAdjuster : public Behaviour {
public:
    static constexpr float kStepInterval = 0.1f;
    static constexpr float kFillStep = 0.003f;

    Ref<GameObject> level_UI;
    bool isButtonPress = false;
    bool isTap = false;
    Ref<Image> bombPlacingBar;  // its parent carries the bar's frame image
    Ref<GameObject> bomb;
    Ref<GameObject> bombTriggerObject;
    Ref<GameObject> Arrows;
    Ref<GameObject> bombsprite;
    Ref<GameObject> enemiesOnBombPlant;  // optional
    bool isMultiBomb = false;
    Ref<LevelHandler> levelHandler;
    Ref<BombIconHolderScript> bombIconHolder;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void OnButtonDown();
    // Only logs: once pressed, planting goes on.
    void OnButtonUp();
    Routine ManagingProgressBar();

    static void Reflect(TypeBuilder<BombAdjuster>& t);

private:
    void CompletePlanting();
    bool reportedNoBar_ = false;
};

}  // namespace ss
