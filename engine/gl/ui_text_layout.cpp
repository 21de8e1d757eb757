/*
 * Turns UTF-8 text into lines of positioned glyphs. DecodeUtf8 produces the code points that
 * LayoutText takes; LayoutText walks them once, measuring glyphs with the font and moving a pen,
 * and remembers the last run of spaces so that an overflowing word can move down whole. Both work
 * on local state alone. LayoutText returns at least one line, even for empty text.
 */
#include "engine/gl/ui_text_layout.h"

namespace ss::gl {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char b = byte(i);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a stray
        // continuation byte or an invalid lead. For "é", 0xC3 gives 1, the mask 0x3F >> 1 keeps 3,
        // and (3 << 6) | 0x29 is 0xE9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMinimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out.push_back(kReplacement);
            // Steps one byte, not the whole sequence, so a valid character right after a broken
            // one is still read.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::vector<TextLine> LayoutText(const Font& font, std::u32string_view text, float pixelSize,
                                 float maxWidth) {
    // Rounding in the advances must not push text that fits onto a second line.
    constexpr float kSlack = 0.01f;
    const bool limited = maxWidth >= 1;
    std::vector<TextLine> lines;
    TextLine line;
    float pen = 0;
    int previous = -1;
    // The last run of spaces inside the line: where it starts, and where the word after it starts.
    size_t spaceStart = 0, wordStart = 0;
    float widthBeforeSpaces = 0;
    bool inSpaces = false, afterWrap = false;

    // Leaves afterWrap to the caller, since it differs between a newline and a wrap.
    auto finish = [&] {
        lines.push_back(std::move(line));
        line = {};
        pen = 0;
        previous = -1;
        spaceStart = wordStart = 0;
        inSpaces = false;
    };

    for (char32_t c : text) {
        if (c == U'\n') {
            finish();
            afterWrap = false;
            continue;
        }
        if (c == U'\t') c = U' ';
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
        int glyph = font.GlyphIndex(c);
        float advance = font.Advance(glyph, pixelSize);
        float kern = previous >= 0 ? font.Kerning(previous, glyph, pixelSize) : 0;
        if (c == U' ') {
            // Spaces that open a line are dropped after a wrap but kept after a newline or at the
            // start of the text.
            if (afterWrap && line.glyphs.empty()) continue;
            if (!inSpaces) {
                spaceStart = line.glyphs.size();
                widthBeforeSpaces = line.width;
                inSpaces = true;
            }
            line.glyphs.push_back({glyph, pen + kern});
            // The pen moves but line.width does not, which keeps trailing spaces out of the width.
            pen += kern + advance;
            previous = glyph;
            continue;
        }
        if (inSpaces) {
            wordStart = line.glyphs.size();
            inSpaces = false;
        }
        // Without the check for an empty line, a glyph wider than the line would leave a blank
        // line before it.
        if (limited && !line.glyphs.empty() && pen + kern + advance > maxWidth + kSlack) {
            TextLine rest;
            // With advances of 10 and a limit of 40, "ab cd" overflows at d: c moves from x 30 to
            // 0 on the next line, the first line keeps "ab" with width 20, and d lands at 10.
            if (spaceStart > 0 && wordStart > spaceStart) {
                // Move the word being typed to a line of its own.
                // (Nothing of it yet when this is its first letter.)
                bool started = wordStart < line.glyphs.size();
                float shift = started ? line.glyphs[wordStart].x : pen;
                if (!started) kern = 0;
                for (size_t k = wordStart; k < line.glyphs.size(); ++k)
                    rest.glyphs.push_back({line.glyphs[k].glyph, line.glyphs[k].x - shift});
                line.glyphs.resize(spaceStart);
                line.width = widthBeforeSpaces;
                pen -= shift;
            } else {
                pen = 0;
                kern = 0;
            }
            // finish() clears the pen and the previous glyph, so both are saved for the moved
            // word.
            int keptPrevious = rest.glyphs.empty() ? -1 : previous;
            float keptPen = pen;
            finish();
            line = std::move(rest);
            pen = keptPen;
            previous = keptPrevious;
            afterWrap = true;
        }
        line.glyphs.push_back({glyph, pen + kern});
        pen += kern + advance;
        line.width = pen;
        previous = glyph;
        afterWrap = false;
    }
    lines.push_back(std::move(line));
    return lines;
}

}  // namespace ss::gl
