/*
 * Chooses the world's main camera, projects world points to screen pixels, and reports bad clip
 * planes when a camera awakes. The projection works from the transform and the public fields at
 * each call, with no cached matrices, so a changed field of view counts at once.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/world.h"

namespace ss {

Camera* Camera::Main(World& world) {
    // Asked every frame: read from the world's list of cameras, stopping at the tagged one.
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    // Returning true goes on to the next camera. The tagged one wins even when an untagged one was
    // met earlier.
    world.ForEachOfType<Camera>([&](Camera& camera) {
        if (!camera.enabled()) return true;
        if (camera.gameObject().CompareTag("MainCamera")) {
            tagged = &camera;
            return false;
        }
        if (!first) first = &camera;
        return true;
    });
    return tagged ? tagged : first;
}

std::optional<Vector2> Camera::WorldToScreenPoint(Vector3 point, Vector2 screenSize) const {
    const Transform& t = transform();
    const Vector3 v = Quaternion::Inverse(t.rotation().normalized()) * (point - t.position());
    const float nearPlane = nearClipPlane > 0 ? nearClipPlane : 0.3f;
    // Written as a negated comparison so that a NaN depth is refused as well.
    if (!(v.z >= nearPlane) || screenSize.x <= 0 || screenSize.y <= 0) return std::nullopt;
    // The clamp keeps the tangent finite and above zero. A field of view of 90 gives cot 1.
    const float cot = 1.0f / std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    const float aspect = screenSize.x / screenSize.y;
    // With that cot on a 1920 by 1080 screen, v = (0, 5, 10) gives ny 0.5 and lands at (960, 810).
    // Points beyond the screen's edges still return a position, outside 0..size.
    const float nx = v.x * cot / aspect / v.z, ny = v.y * cot / v.z;
    return Vector2{(nx + 1) * 0.5f * screenSize.x, (ny + 1) * 0.5f * screenSize.y};
}

void Camera::Awake() {
    // Only logged: the fields keep their values.
    if (nearClipPlane <= 0 || farClipPlane <= nearClipPlane)
        log().ContentError(path(), "Camera clip planes must satisfy 0 < near < far (near " +
                                       std::to_string(nearClipPlane) + ", far " +
                                       std::to_string(farClipPlane) + ")");
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace ss
