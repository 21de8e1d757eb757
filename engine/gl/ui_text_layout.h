#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/gl/font_atlas.h"

namespace ss::gl {

// UTF-8 to code points; each byte of a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

struct PlacedGlyph {
    int glyph = 0;
    float x = 0;  // the pen on the line's baseline, from the line's start
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // without the spaces at its end
};

// Breaks text into lines at newlines and wherever the next word would go past `maxWidth`: between
// words, or inside a word that is wider than the line on its own. Spaces where a line breaks are
// dropped. A `maxWidth` below one pixel means no limit. Tabs count as spaces; other control
// characters are left out.
std::vector<TextLine> LayoutText(const Font& font, std::u32string_view text, float pixelSize, float maxWidth);

}  // namespace ss::gl
