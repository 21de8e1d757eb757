#pragma once
#include <filesystem>
#include <memory>

#include "engine/gl/gl_textures.h"

namespace ss {
class World;
}

namespace ss::gl {

// The UI's font within the content folder (DejaVu Sans; its licence is beside it).
inline constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
std::filesystem::path DefaultFontPath(const std::filesystem::path& contentRoot);

// Draws the world's UI (UiSystem::DrawList: images with their sprites, colours and fills, texts
// through a font atlas, masks as clips) over whatever is in the bound framebuffer.
// Needs a current OpenGL 3.3 core context.
//
// Texts wrap at the width of their rectangle (between words, inside a word only when it is wider
// than the line) and may run past its top and bottom; they are aligned within it as a whole. A
// text naming a font other than the renderer's is drawn in the renderer's, with one warning.
class UiRenderer {
public:
    // `fontFile` is a TrueType font; throws GlError naming the file when it cannot be read.
    UiRenderer(GlTextureCache& textures, const std::filesystem::path& fontFile);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws over a width × height viewport (set here), without clearing. The UI lays out for the
    // UiSystem's screen size; the caller keeps it equal to width × height.
    void Draw(World& world, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ss::gl
