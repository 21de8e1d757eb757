/*
 * Finds where a graphic sits by resolving its object's frame anew on each call; under no canvas
 * the rectangle is empty.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace ss {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
    std::optional<LayoutFrame> f = FrameOf(gameObject());
    return f ? f->ScreenRect() : Rect();
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace ss
