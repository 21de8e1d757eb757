#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ss::gl {

// One glyph rendered as coverage (0..255), rows from the top. The box is relative to the pen on
// the baseline, in pixels with y up: x0/x1 left and right, y0/y1 bottom and top.
struct GlyphBitmap {
    int width = 0, height = 0;
    int x0 = 0, y0 = 0;
    std::vector<uint8_t> coverage;
};

// A TrueType font's metrics and glyph pictures (no GL). Sizes are em sizes in pixels.
class Font {
public:
    // Throws GlError naming the file when it cannot be read or is not a TrueType font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The glyph for a character; 0 is the font's missing glyph, drawn for what the font lacks.
    int GlyphIndex(char32_t c) const;
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int left, int right, float pixelSize) const;
    // Above the baseline (positive) and below it (negative), and the gap between lines.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    struct Info;
    std::filesystem::path file_;
    std::vector<uint8_t> data_;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
};

// Where a rendered glyph is in the atlas, and its box as in GlyphBitmap.
struct AtlasGlyph {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 at the box's top
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Glyphs rendered once per pixel size, on first use, packed into 1024×1024 single-channel pages
// (sampled as white with the coverage as alpha). Upload() sends what changed to GL before drawing.
class FontAtlas {
public:
    static constexpr int kPageSize = 1024;
    // Larger text is drawn from glyphs of this size, scaled.
    static constexpr int kMaxPixelSize = 192;

    explicit FontAtlas(const Font& font) : font_(font) {}
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Font& font() const { return font_; }
    // `pixelSize` is clamped to 1..kMaxPixelSize.
    const AtlasGlyph& Glyph(int glyph, int pixelSize);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Needs a current GL context.
    void Upload();
    GLuint Texture(int page) const { return pages_[page].texture; }

private:
    struct Page {
        std::vector<uint8_t> pixels = std::vector<uint8_t>(kPageSize * kPageSize);
        GLuint texture = 0;
        int dirtyBegin = kPageSize, dirtyEnd = 0;  // rows changed since the last upload
    };
    void Place(const GlyphBitmap& bitmap, AtlasGlyph& out);

    const Font& font_;
    std::vector<Page> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace ss::gl
