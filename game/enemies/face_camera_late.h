#pragma once
#include <string_view>
#include <vector>

#include "engine/render/camera.h"

namespace ss {

// Turns its object to face the camera after every frame's updates, with one of the camera's axes
// as the object's up.
class FaceCamera_Late : public Behaviour {
public:
    enum class Axis { up = 0, down = 1, left = 2, right = 3, forward = 4, back = 5 };
    friend std::vector<std::string_view> EnumNames(Axis) {
        return {"up", "down", "left", "right", "forward", "back"};
    }

    Ref<Camera> referenceCamera;  // the main camera when not set
    bool reverseFace = false;     // face where the camera looks instead of back at it
    Axis axis = Axis::up;

    // The unit vector the value names; up for any other value.
    static Vector3 GetAxis(Axis refAxis);

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<FaceCamera_Late>& t);
};

}  // namespace ss
