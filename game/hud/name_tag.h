#pragma once
#include "engine/core/world.h"

namespace ss {

// A friendly character's name over its head: a label on a screen canvas kept at the point
// `height` above the character, as the main camera sees it, so it always faces the viewer. It is
// hidden while that point is behind the camera, farther than `maxDistance`, or behind something
// solid that is neither the character nor the camera's own body. The label's text is a key of the
// string tables, so it reads in the player's language.
class NameTag : public Behaviour {
public:
    Ref<GameObject> label;  // a UI element under a root canvas, its anchors at the bottom-left
    float height = 2.2f;
    float maxDistance = 30;

    // Whether the label is shown this frame (after LateUpdate).
    bool shown() const { return shown_; }

    void LateUpdate() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<NameTag>& t);

private:
    bool Visible(Vector3 anchor, const Transform& camera) const;
    void Show(bool on);
    bool shown_ = false;
};

}  // namespace ss
