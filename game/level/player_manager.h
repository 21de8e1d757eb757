#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class Image;
class Inventory;
class LevelManagerScript;
class PlayerDamageHandler;
class PlayerEventHandler;

// On the player's root, beside the FPS framework: mirrors the health on the HUD bar and turns the
// player's death into the mission-failed screen.
class PlayerManager : public Behaviour {
public:
    static inline InstanceRef<PlayerManager> Instance;
    static constexpr float kFailedScreenDelay = 1.5f;
    static constexpr float kFullHealth = 100;
    static constexpr float kShakeStrength = 1;

    Ref<Inventory> m_Inventory;
    Ref<ss::PlayerEventHandler> PlayerEventHandler;
    Ref<PlayerDamageHandler> damageHandler;  // its health is the player's
    bool temp = false;                       // the camera shakes while set (bomb objectives)
    Ref<GameObject> missionFailedScreen;
    Ref<Image> healthBar;
    Ref<LevelManagerScript> levelManager;
    bool isMissionFaiiled = false;
    Ref<GameObject> crossHair;

    void Awake() override;
    void Update() override;

    // Silences the level and opens the mission-failed screen (a delayed call after the death).
    void ShowMissionFailedScreen();
    // Mutes every audio source present; none is stopped.
    void StopAllAudioSource();

    static void Reflect(TypeBuilder<PlayerManager>& t);
};

}  // namespace ss
