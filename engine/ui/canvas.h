#pragma once
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

// How a canvas scales with the screen. matchWidthOrHeight blends the two by `matchWidthOrHeight`;
// expand follows whichever side is shorter against the reference (the width on a phone held
// upright, the height on a wide screen), so the whole reference area is always on screen; shrink
// follows the longer side.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
inline std::vector<std::string_view> EnumNames(ScreenMatchMode) {
    return {"matchWidthOrHeight", "expand", "shrink"};
}

// The root of a UI tree, covering the whole screen. It scales with the screen size: at the
// reference resolution one unit is one pixel; elsewhere the scale follows the width (match 0),
// the height (match 1) or a blend of the two on a logarithmic scale, or the screen match mode's
// choice. Canvases draw in order of sortingOrder, the highest on top; a canvas under another
// canvas is laid out as an element.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0..1
    int sortingOrder = 0;

    // Screen pixels per canvas unit at the UI's current screen size.
    float scaleFactor() const;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    // Content values are checked on load, so a bad canvas fails its scene instead of drawing wrong.
    Vector2 GetReferenceResolution() const { return referenceResolution; }
    void LoadReferenceResolution(Vector2 v);
    float GetMatch() const { return matchWidthOrHeight; }
    void LoadMatch(float v);
};

}  // namespace ss
