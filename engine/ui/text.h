#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace ss {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline std::vector<std::string_view> EnumNames(TextAnchor) {
    return {"upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
            "middleRight", "lowerLeft",   "lowerCenter", "lowerRight"};
}

// A label. The font is a name the renderer looks up; empty means the default font.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }
    static void Reflect(TypeBuilder<Text>& t);

private:
    int GetFontSize() const { return fontSize; }
    void LoadFontSize(int size);
};

}  // namespace ss
