#include "game/enemies/face_camera_late.h"

namespace ss {

void FaceCamera_Late::Reflect(TypeBuilder<FaceCamera_Late>& t) {
    t.Field("referenceCamera", &FaceCamera_Late::referenceCamera)
        .Field("reverseFace", &FaceCamera_Late::reverseFace)
        .Field("axis", &FaceCamera_Late::axis);
}

Vector3 FaceCamera_Late::GetAxis(Axis refAxis) {
    switch (refAxis) {
        case Axis::down:
            return Vector3::down();
        case Axis::left:
            return Vector3::left();
        case Axis::right:
            return Vector3::right();
        case Axis::forward:
            return Vector3::forward();
        case Axis::back:
            return Vector3::back();
        case Axis::up:
            break;
    }
    return Vector3::up();
}

void FaceCamera_Late::Awake() {
    if (!referenceCamera) referenceCamera = Camera::Main(world());
}

// After every update, so the camera's rotation is final for the frame.
void FaceCamera_Late::LateUpdate() {
    Camera* camera = referenceCamera.Get();
    if (!camera) {
        // A camera may still come; the object stays as it is meanwhile.
        referenceCamera = Camera::Main(world());
        return;
    }
    Quaternion view = camera->transform().rotation();
    Vector3 d = view * (reverseFace ? Vector3::forward() : Vector3::back());
    Vector3 up = view * GetAxis(axis);
    transform().LookAt(transform().position() + d, up);
}

}  // namespace ss
