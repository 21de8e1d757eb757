#pragma once
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect.h"

namespace ss {

class RectTransform;

// Something the UI draws in its object's rectangle. Graphics with raycastTarget are what pointer
// events hit: the topmost one under the pointer takes the event, whatever its colour.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The rectangle on the screen (see RectTransform::ScreenRect).
    Rect ScreenRect() const;

    static void Reflect(TypeBuilder<Graphic>& t);
};

}  // namespace ss
