#pragma once
#include "engine/core/world.h"

namespace ss {

class Camera;

// The player's eyes, first child of the player object. Yaw turns the player's body, pitch this
// object. The rendering field of view is the framework's own unless someone sets it while the
// player aims (the scope); when the aim ends it returns to the framework's.
class FpsCamera : public Behaviour {
public:
    float fieldOfView = 60;     // the framework's own, in degrees
    float aimFieldOfView = 45;  // while aiming, unless overridden
    float minPitch = -80;
    float maxPitch = 80;
    float shakeDecay = 2.5f;       // strength lost per second
    float shakeAmplitude = 0.06f;  // metres of sway at strength 1

    float pitch() const { return pitch_; }
    float yaw() const { return yaw_; }
    // View angles in degrees: x looks down (pitch), y turns right (yaw).
    void SetViewAngles(float x, float y);
    Vector2 viewAngles() const { return {pitch_, yaw_}; }
    void SetViewAnglesVector(Vector2 angles) { SetViewAngles(angles.x, angles.y); }
    void AddLook(float pitchDelta, float yawDelta);

    // Before the camera has set up (another component's Awake) it is the framework's own.
    float renderingFieldOfView() const { return renderingFov_ < 0 ? fieldOfView : renderingFov_; }
    void SetRenderingFieldOfView(float value);
    // The engine camera on this object, or null.
    Camera* camera() const;

    // The eye's height above the player's origin (the body lowers it while crouching).
    float eyeHeight() const { return eyeHeight_; }
    void SetEyeHeight(float value) { eyeHeight_ = value; }

    void GroundStomp(float strength);
    float shake() const { return shake_; }

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<FpsCamera>& t);

private:
    void ApplyRotation();
    bool aiming() const;
    float pitch_ = 0, yaw_ = 0;
    float renderingFov_ = -1;
    bool overridden_ = false;
    float eyeHeight_ = 0;
    Vector3 rest_;
    float shake_ = 0;
    double shakeTime_ = 0;
};

}  // namespace ss
