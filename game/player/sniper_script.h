#pragma once
#include "engine/core/world.h"

namespace ss {

class Camera;
class FpsCamera;
class PlayerEventHandler;
class Slider;

// The scope: while the player aims, a slider sets the field of view between the strongest
// magnification and the camera's own field of view; the value is kept for the next aim.
class SniperScript : public Behaviour {
public:
    float FieldOfViewSetting = 9;
    float deaultScopeZoomAmount = 15;
    float maxFOV = 60;
    float tempFOV = 15;
    Ref<Slider> zoomAdjuster;
    Ref<PlayerEventHandler> m_Player;
    Ref<FpsCamera> m_camera;
    Ref<Camera> myCamera;

    void Awake() override;
    // Once the frame's input has set the aim, as the overlay is drawn.
    void LateUpdate() override;
    void ScopeZoomAdjuster(float value);

    static void Reflect(TypeBuilder<SniperScript>& t);
};

}  // namespace ss
