/*
 * Turns pictures into GL textures and keeps one GL name per picture. Get looks a picture up by its
 * address, uploads it on a miss and falls back to White when its size or pixel data cannot be
 * used. A weak reference beside each name tells whether the address still belongs to the same
 * picture. The destructor deletes GL names too, so the cache must go while its context is current.
 */
#include "engine/gl/gl_textures.h"

namespace ss::gl {
namespace {

GLuint Upload(int width, int height, const uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored from the top; GL counts from the bottom, so v = 0 is the picture's top row.
    // Mesh and UI texture coordinates follow that convention: v grows downwards.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter set next reads the smaller levels; without them the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

}  // namespace

GlTextureCache::~GlTextureCache() {
    Clear();
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    auto it = entries_.find(texture.get());
    if (it != entries_.end()) {
        if (!it->second.source.expired()) return it->second.name;
        glDeleteTextures(1, &it->second.name);
        entries_.erase(it);
    }
    // Upload reads width × height × 4 bytes, so a 2×2 picture needs at least 16. The product is
    // taken in size_t, not int. No entry is stored for a rejected picture, so it is checked again
    // at the next call.
    if (texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<size_t>(texture->width) * texture->height * 4)
        return White();
    GLuint name = Upload(texture->width, texture->height, texture->pixels.data());
    entries_.emplace(texture.get(), Entry{texture, name});
    return name;
}

GLuint GlTextureCache::White() {
    if (!white_) {
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = Upload(1, 1, white);
    }
    return white_;
}

void GlTextureCache::Clear() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace ss::gl
