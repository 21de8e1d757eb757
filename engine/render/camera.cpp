#include "engine/render/camera.h"

#include "engine/core/world.h"

namespace ss {

Camera* Camera::Main(World& world) {
    // Asked every frame: a walk that stops at the tagged camera and keeps no list.
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    world.Visit([&](GameObject& o) {
        for (Component* c : o.components()) {
            auto* camera = c->As<Camera>();
            if (!camera || !camera->enabled()) continue;
            if (o.CompareTag("MainCamera")) {
                tagged = camera;
                return false;
            }
            if (!first) first = camera;
        }
        return true;
    });
    return tagged ? tagged : first;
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
