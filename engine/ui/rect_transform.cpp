/*
 * Resolves where UI elements land on the screen. FrameOf climbs to the root canvas, takes its
 * frame from CanvasFrame, then applies ChildFrame once per object on the way back down. Nothing is
 * cached here, so each query repeats the climb and sees the current anchors and screen size.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace ss {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Rect LayoutFrame::ScreenRect() const {
    float x0 = origin.x + scale.x * local.xMin(), x1 = origin.x + scale.x * local.xMax();
    float y0 = origin.y + scale.y * local.yMin(), y1 = origin.y + scale.y * local.yMax();
    // A negative scale swaps the edges, so they are sorted first; MinMax would otherwise clamp the
    // size to zero.
    return Rect::MinMax(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

LayoutFrame CanvasFrame(const Canvas& canvas, Vector2 screenSize) {
    float s = canvas.scaleFactor();
    // Dividing by the factor gives the size in canvas units: a 3840x2160 screen at factor 2 is
    // laid out as 1920x1080.
    return {{0, 0}, {s, s}, Rect(0, 0, screenSize.x / s, screenSize.y / s)};
}

LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& p = parent.local;
    Vector2 aMin = p.min() + Mul(p.size(), rt->anchorMin);
    Vector2 aMax = p.min() + Mul(p.size(), rt->anchorMax);
    Vector2 size = aMax - aMin + rt->sizeDelta;
    size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    // For a parent spanning 0 to 200 with anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width
    // is 180 and the pivot lands at 100.
    Vector2 pivotPos = aMin + Mul(aMax - aMin, rt->pivot) + rt->anchoredPosition;
    Vector3 s = child.transform().localScale();
    LayoutFrame f;
    Vector2 offset = Mul(parent.scale, pivotPos);
    // The offset is scaled first and then laid along the parent's axes, so children swing round
    // with a rotated parent.
    f.origin = parent.origin + parent.axisX * offset.x + parent.axisY * offset.y;
    f.scale = Mul(parent.scale, {s.x, s.y});
    // Local coordinates have the pivot at zero: a width of 180 with pivot 0.5 runs from -90 to 90.
    f.local = Rect(-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y);
    // The local rotation seen from the front: its axes projected on the screen's plane.
    const Quaternion& q = child.transform().localRotation();
    if (q != Quaternion::identity()) {
        Vector3 x = q * Vector3{1, 0, 0}, y = q * Vector3{0, 1, 0};
        // Projected lengths are not restored to 1: a half turn about y gives x = (-1, 0), a mirror
        // image, and a partial tilt narrows the element.
        f.axisX = parent.axisX * x.x + parent.axisY * x.y;
        f.axisY = parent.axisX * y.x + parent.axisY * y.y;
    } else {
        f.axisX = parent.axisX;
        f.axisY = parent.axisY;
    }
    return f;
}

Canvas* RootCanvasOn(const GameObject& object) {
    Canvas* c = object.GetComponent<Canvas>();
    if (!c) return nullptr;
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return nullptr;
    return c;
}

std::optional<LayoutFrame> FrameOf(const GameObject& object) {
    if (Canvas* c = RootCanvasOn(object)) return CanvasFrame(*c, UiScreenSize(object.world()));
    if (!object.parent()) return std::nullopt;
    std::optional<LayoutFrame> parent = FrameOf(*object.parent());
    if (!parent) return std::nullopt;
    return ChildFrame(*parent, object);
}

Rect RectTransform::ScreenRect() const {
    std::optional<LayoutFrame> f = FrameOf(gameObject());
    return f ? f->ScreenRect() : Rect();
}

Rect RectTransform::rect() const {
    std::optional<LayoutFrame> f = FrameOf(gameObject());
    return f ? f->local : Rect();
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = RootCanvasOn(*o)) return c;
    return nullptr;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace ss
