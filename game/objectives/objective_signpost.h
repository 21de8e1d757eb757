#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace ss {

class RectTransform;
class Text;

// Signposts the level's next open objective on the HUD until it is done: a marker over the spot on
// the screen (held at the screen's edge while the spot is out of view), a caption naming what to do
// there and the distance to it. The objectives are those of the level now playing: a bomb site to
// plant, a key to take, a trigger zone to reach and, once the area is clear, the door zone; the
// nearest one is shown. A route has its own arrow and needs no marker.
class ObjectiveSignpost : public Behaviour {
public:
    Ref<RectTransform> marker;  // moved over the spot; shown only while there is one
    Ref<Text> caption;
    Ref<Text> distance;
    float edgeMargin =
        90;  // canvas units kept clear of the screen's edge, more where the labels reach further

    void Update() override;
    static void Reflect(TypeBuilder<ObjectiveSignpost>& t);

    // The captions, as the string tables know them.
    static constexpr const char* kPlantBomb = "PLANT THE BOMB HERE";
    static constexpr const char* kTakeKey = "TAKE THE KEY";
    static constexpr const char* kReachZone = "GO HERE";
    static constexpr const char* kOpenDoor = "OPEN THE DOOR";

private:
    void Show(bool shown);
};

}  // namespace ss
