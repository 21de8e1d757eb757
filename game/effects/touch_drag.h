#pragma once
#include <vector>

#include "engine/core/world.h"

namespace ss {

class Camera;

namespace effects {

// A ray into the scene through a screen point (pixels from the bottom-left corner) of a camera
// that fills a screen of `screen` pixels.
struct ScreenRay {
    Vector3 origin;
    Vector3 direction;  // unit length
};
ScreenRay ScreenPointToRay(const Camera& camera, Vector2 point, Vector2 screen);

// Follows the touches that drag a model in the scene: a touch drags the object when it went down
// off the UI on one of the object's colliders (or its children's), as seen by the main camera.
// Colliders on layer 2 ("Ignore Raycast") cannot be grabbed.
class TouchDrag {
public:
    // This frame's horizontal movement ("Mouse X"), in screen pixels, of the touches dragging the
    // object of `owner`; 0 when none does. Call once a frame.
    float HorizontalMovement(const Component& owner);

private:
    struct Press {
        int id;
        Vector2 at;  // a new press with the same id comes down elsewhere
        bool onObject;
    };
    std::vector<Press> presses_;
};

}  // namespace effects
}  // namespace ss
