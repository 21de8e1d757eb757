#include "engine/render/camera.h"

#include "engine/core/world.h"

namespace ss {

Camera* Camera::Main(World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::Awake() {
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
