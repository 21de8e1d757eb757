#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace ss {

// An axis-aligned rectangle in screen pixels: origin at the bottom-left corner of the screen, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, std::max(0.0f, xMax - xMin), std::max(0.0f, yMax - yMin)};
    }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }

    // The lower and left edges belong to the rectangle, the upper and right ones do not, so a point
    // on the line between two neighbours is in exactly one of them.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The common part of two rectangles (empty when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b) {
        return MinMax(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.xMax(), b.xMax()),
                      std::min(a.yMax(), b.yMax()));
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace ss
