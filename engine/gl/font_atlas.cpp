/*
 * Turns font outlines into coverage bitmaps and packs them into pages that are mirrored as GL
 * textures. Glyph() looks in a cache first; on a miss it rasterizes through Font and copies the
 * result into the last page, touching CPU memory only. Upload() then sends the changed rows, so it
 * has to run after the Glyph() calls and before drawing with Texture(). The atlas keeps a
 * reference to its Font, which must outlive it.
 */
#include "engine/gl/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/gl/gl_program.h"

// The library's own code does not build cleanly under our warnings; it is not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace ss::gl {

// Wraps the library's type so that the header needs only a forward declaration.
struct Font::Info {
    stbtt_fontinfo info;
};

Font::Font(const std::filesystem::path& file) : file_(file), info_(std::make_unique<Info>()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw GlError("cannot read the font file " + file.string());
    // The library keeps pointers into these bytes instead of copying them, so data_ must stay
    // unchanged for as long as info_ is used.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype trusts the offsets it reads, so at least the table directory must be there.
    int offset = data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data_.data(), 0) : -1;
    // A negative offset, from short or unrecognised data, stops here before the library parses any
    // tables. Index 0 picks the first font of a collection.
    if (offset < 0 || !stbtt_InitFont(&info_->info, data_.data(), offset))
        throw GlError("the font file " + file.string() + " is not a TrueType font");
    stbtt_GetFontVMetrics(&info_->info, &ascent_, &descent_, &lineGap_);
}

// Defined here because unique_ptr needs the complete Info to delete it.
Font::~Font() = default;

int Font::GlyphIndex(char32_t c) const {
    return stbtt_FindGlyphIndex(&info_->info, static_cast<int>(c));
}

// Metrics are in font units and scaled by pixelSize over units per em: with 2048 units per em, an
// advance of 1024 at 16 pixels gives 8. The result is not rounded and leaves kerning out.
float Font::Advance(int glyph, float pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->info, glyph, &advance, &bearing);
    return advance * stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
    return stbtt_GetGlyphKernAdvance(&info_->info, left, right) *
           stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
}

float Font::Ascent(float pixelSize) const {
    return ascent_ * stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
}

float Font::Descent(float pixelSize) const {
    return descent_ * stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
}

// Baseline to baseline. Descent is negative, so subtracting it adds: 1600 - (-400) + 48 is 2048
// units, or 16 pixels at size 16 with 2048 units per em.
float Font::LineHeight(float pixelSize) const {
    return (ascent_ - descent_ + lineGap_) * stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&info_->info, pixelSize);
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&info_->info, glyph, scale, scale, &ix0, &iy0, &ix1, &iy1);
    GlyphBitmap b;
    b.width = std::max(0, ix1 - ix0);
    b.height = std::max(0, iy1 - iy0);
    // The library's boxes are y down: iy0 is the top.
    b.x0 = ix0;
    // Flips to y up: a box from iy0 = -12 to iy1 = 3 is 15 rows high and its bottom lies at -3,
    // below the baseline.
    b.y0 = -iy1;
    // A glyph without an outline, such as a space, has a zero box and leaves this empty.
    b.coverage.assign(static_cast<size_t>(b.width) * b.height, 0);
    if (b.width > 0 && b.height > 0)
        stbtt_MakeGlyphBitmap(&info_->info, b.coverage.data(), b.width, b.height, b.width, scale, scale,
                              glyph);
    return b;
}

// Page has no destructor of its own, so pages_ can move its elements as it grows without deleting
// textures that are still in use.
FontAtlas::~FontAtlas() {
    for (Page& p : pages_)
        if (p.texture) glDeleteTextures(1, &p.texture);
}

const AtlasGlyph& FontAtlas::Glyph(int glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The clamped size fits in the low 16 bits, so glyph and size never overlap: glyph 36 at size
    // 20 gives 36 * 65536 + 20 = 2359316.
    uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 16) | static_cast<uint64_t>(pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    AtlasGlyph g;
    GlyphBitmap b = font_.Rasterize(glyph, static_cast<float>(pixelSize));
    // Glyphs wider than a page do not exist at the largest size, but a broken font must not
    // write past the page.
    if (b.width > 0 && b.height > 0 && b.width < kPageSize && b.height < kPageSize) Place(b, g);
    // Glyphs that were not placed are cached too, with empty() true, so they are not rasterized
    // again; their page stays 0 even if no page exists. Entries are never erased and rehashing
    // does not move them, so the returned reference lasts as long as the atlas.
    return glyphs_.emplace(key, g).first->second;
}

void FontAtlas::Place(const GlyphBitmap& b, AtlasGlyph& out) {
    // Shelves, with a pixel of space round each glyph so filtering never picks up a neighbour.
    const int pad = 1;
    if (pages_.empty()) pages_.emplace_back();
    // Starts a new shelf below the tallest glyph of this one. After a first glyph of 10×14,
    // shelfX_ is 11 and shelfHeight_ 15, so the next shelf starts at row 16 and its glyphs at row
    // 17.
    if (shelfX_ + b.width + pad > kPageSize) {
        shelfY_ += shelfHeight_ + pad;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Earlier pages are not revisited, so only the last one ever receives new glyphs.
    if (shelfY_ + b.height + pad > kPageSize) {
        pages_.emplace_back();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    int x = shelfX_ + pad, y = shelfY_ + pad;
    Page& page = pages_.back();
    for (int row = 0; row < b.height; ++row)
        std::copy_n(&b.coverage[static_cast<size_t>(row) * b.width], b.width,
                    &page.pixels[static_cast<size_t>(y + row) * kPageSize + x]);
    // The changed rows are the half-open range from dirtyBegin to dirtyEnd, widened to cover each
    // glyph placed since the last upload.
    page.dirtyBegin = std::min(page.dirtyBegin, y);
    page.dirtyEnd = std::max(page.dirtyEnd, y + b.height);
    shelfX_ = x + b.width;
    shelfHeight_ = std::max(shelfHeight_, b.height + pad);

    const float inv = 1.0f / kPageSize;
    out.page = static_cast<int>(pages_.size()) - 1;
    out.u0 = x * inv;
    out.u1 = (x + b.width) * inv;
    out.v0 = y * inv;
    out.v1 = (y + b.height) * inv;
    out.x0 = b.x0;
    out.x1 = b.x0 + b.width;
    out.y0 = b.y0;
    out.y1 = b.y0 + b.height;
}

void FontAtlas::Upload() {
    for (Page& p : pages_) {
        // A page without a texture goes through regardless, since it needs its storage created.
        if (p.dirtyBegin >= p.dirtyEnd && p.texture) continue;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!p.texture) {
            glGenTextures(1, &p.texture);
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                         p.pixels.data());
            // Only level 0 exists, and GL's default minifying filter expects mipmaps, without
            // which the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Sampled as white with the coverage as alpha, like any picture.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.dirtyBegin, kPageSize, p.dirtyEnd - p.dirtyBegin, GL_RED,
                            GL_UNSIGNED_BYTE, &p.pixels[static_cast<size_t>(p.dirtyBegin) * kPageSize]);
        }
        // An inverted range means clean, and lets the next min and max in Place() take the new
        // glyph's rows as they are.
        p.dirtyBegin = kPageSize;
        p.dirtyEnd = 0;
    }
    CheckGl("uploading the font atlas");
}

}  // namespace ss::gl
