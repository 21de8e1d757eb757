#pragma once
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

class World;

// A view into the scene. Headless runs draw nothing, but the game still reads and sets the field
// of view (the scope zoom) and finds the main camera.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw from low to high depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The enabled camera tagged "MainCamera", else the first enabled one; null if there is none.
    static Camera* Main(World& world);

    // Where a world point shows on a screen of `screenSize` pixels (origin bottom-left), as the
    // scene renderer projects it; nothing for a point that is not in front of the near plane.
    std::optional<Vector2> WorldToScreenPoint(Vector3 point, Vector2 screenSize) const;

    void Awake() override;
    static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace ss
