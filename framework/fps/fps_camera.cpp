/*
 * Turns the player's body and eyes from one pair of view angles and refreshes the engine camera's
 * field of view and position in every LateUpdate. Awake takes its start from the pose in the
 * scene; afterwards look changes go through SetViewAngles, which AddLook uses too. The field of
 * view follows the aim state, except that a value set during an aim holds until that aim ends. Eye
 * height and shake meet in LateUpdate.
 */
#include "framework/fps/fps_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "framework/fps/player_event_handler.h"

namespace ss {

void FpsCamera::Reflect(TypeBuilder<FpsCamera>& t) {
    t.Field("fieldOfView", &FpsCamera::fieldOfView)
        .Field("aimFieldOfView", &FpsCamera::aimFieldOfView)
        .Field("minPitch", &FpsCamera::minPitch)
        .Field("maxPitch", &FpsCamera::maxPitch)
        .Field("shakeDecay", &FpsCamera::shakeDecay)
        .Field("shakeAmplitude", &FpsCamera::shakeAmplitude)
        .Property("viewAngles", &FpsCamera::viewAngles, &FpsCamera::SetViewAnglesVector)
        .Method("GroundStomp", &FpsCamera::GroundStomp);
}

void FpsCamera::Awake() {
    if (minPitch > maxPitch) {
        log().ContentError(path() + " FpsCamera", "minPitch is above maxPitch");
        std::swap(minPitch, maxPitch);
    }
    rest_ = transform().localPosition();
    eyeHeight_ = rest_.y;
    renderingFov_ = fieldOfView;
    // Start from the pose the scene gave.
    Vector3 e = transform().localEulerAngles();
    // DeltaAngle brings the angle into -180..180 before the clamp: a scene pitch of 350 becomes
    // -10, where clamping 350 itself would give maxPitch.
    pitch_ = Mathf::Clamp(Mathf::DeltaAngle(0, e.x), minPitch, maxPitch);
    if (Transform* body = transform().parent()) yaw_ = body->eulerAngles().y;
    ApplyRotation();
}

void FpsCamera::SetViewAngles(float x, float y) {
    pitch_ = Mathf::Clamp(Mathf::DeltaAngle(0, x), minPitch, maxPitch);
    // Yaw has no limits and only wraps: 350 plus a turn of 20 is stored as 10.
    yaw_ = Mathf::Repeat(y, 360);
    ApplyRotation();
}

void FpsCamera::AddLook(float pitchDelta, float yawDelta) {
    SetViewAngles(pitch_ + pitchDelta, yaw_ + yawDelta);
}

void FpsCamera::ApplyRotation() {
    transform().SetLocalRotation(Quaternion::Euler(pitch_, 0, 0));
    if (Transform* body = transform().parent()) body->SetRotation(Quaternion::Euler(0, yaw_, 0));
}

void FpsCamera::SetRenderingFieldOfView(float value) {
    renderingFov_ = value;
    // A value set while not aiming is not held: the next LateUpdate puts fieldOfView back.
    if (aiming()) overridden_ = true;
}

Camera* FpsCamera::camera() const {
    return GetComponent<Camera>();
}

bool FpsCamera::aiming() const {
    auto* events = GetComponentInParent<PlayerEventHandler>();
    return events && events->isAiming();
}

void FpsCamera::GroundStomp(float strength) {
    // Repeated stomps hold the shake at their strength instead of piling up.
    shake_ = std::max(shake_, strength);
}

void FpsCamera::LateUpdate() {
    if (!aiming()) {
        overridden_ = false;
        renderingFov_ = fieldOfView;
    } else if (!overridden_) {
        renderingFov_ = aimFieldOfView;
    }
    if (Camera* cam = camera()) cam->fieldOfView = renderingFov_;

    Vector3 sway;
    if (shake_ > 0) {
        shakeTime_ += time().deltaTime;
        float a = shake_ * shakeAmplitude;
        // Fixed frequencies rather than random draws keep a seeded run's random sequence untouched.
        sway = Vector3(std::sin(static_cast<float>(shakeTime_) * 37.0f),
                       std::sin(static_cast<float>(shakeTime_) * 53.0f + 1.3f), 0) *
               a;
        // At the default decay a stomp of strength 1 fades out in 0.4 seconds; stopping at exactly
        // 0 ends the sway.
        shake_ = std::max(0.0f, shake_ - shakeDecay * static_cast<float>(time().deltaTime));
    }
    // Built from the rest position each time, so sway never adds up from frame to frame and the
    // eye settles back exactly.
    transform().SetLocalPosition(Vector3(rest_.x, eyeHeight_, rest_.z) + sway);
}

}  // namespace ss
