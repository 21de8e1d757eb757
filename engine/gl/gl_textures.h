#pragma once
#include <epoxy/gl.h>

#include <map>
#include <memory>

#include "engine/render/texture.h"

namespace ss::gl {

// GL textures for the content's pictures, uploaded on first use and shared by the 3D and UI
// renderers. An entry whose picture has been released is uploaded again if the address is reused.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture's GL name (RGBA8, linear filtering with mipmaps, repeat). 0 for null.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    // A 1×1 white texture, for surfaces and images without a picture.
    GLuint White();
    void Clear();

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint name = 0;
    };
    std::map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace ss::gl
