#pragma once
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect.h"

namespace ss {

class Canvas;

// Where a UI element sits inside its parent's rectangle. The anchors mark a region of the parent
// (0..1 of its size: equal anchors pin a point, different anchors stretch with the parent), the
// pivot is the element's own fixed point (0..1 of its size), anchoredPosition places the pivot
// relative to the anchors and sizeDelta is the size beyond the anchored region. The object's
// Transform scale (x, y) scales the element and its children about the pivot; rotation is not
// applied.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};

    // Where the element is on the screen (pixels, origin bottom-left), through the chain of parents
    // up to the root Canvas, at the UI's current screen size. Empty when it is under no canvas.
    Rect ScreenRect() const;
    // The element's rectangle in its canvas's units, relative to its pivot.
    Rect rect() const;
    // The root canvas above (or on) this object, or null.
    Canvas* canvas() const;

    static void Reflect(TypeBuilder<RectTransform>& t);
};

// The space an element lays its children out in: a rectangle in canvas units and the map from
// those units to screen pixels (screen = origin + scale * point).
struct LayoutFrame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect local;
    // The frame's rotation as seen on the screen: where its x and y axes point (a turned arrow, a
    // mirrored icon). ScreenRect ignores it; drawing turns the rectangle about `origin`.
    Vector2 axisX{1, 0};
    Vector2 axisY{0, 1};
    Rect ScreenRect() const;
    bool rotated() const { return axisX != Vector2{1, 0} || axisY != Vector2{0, 1}; }
};

// The frame of a root canvas: the whole screen, in units of the canvas's scale factor.
LayoutFrame CanvasFrame(const Canvas& canvas, Vector2 screenSize);
// The frame of `child` inside its parent's frame. An object without a RectTransform takes its
// parent's frame unchanged.
LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& child);
// The frame of any object under a canvas; nothing when there is no canvas above it.
std::optional<LayoutFrame> FrameOf(const GameObject& object);
// The canvas on `object` if it is a root canvas (one with no canvas above it).
Canvas* RootCanvasOn(const GameObject& object);

}  // namespace ss
