/*
 * Turns PNG data into RGBA textures. LoadTextureFile reads a whole file into memory and hands the
 * bytes to DecodePng, which can also be called on bytes from elsewhere; RegisterTextureLoader
 * connects the file route to the asset database. The errors raised here are ContentErrors that
 * start with the caller's label.
 */
#include "engine/render/texture.h"

#include <fstream>
#include <iterator>

#include "engine/scene/assets.h"

// Static so another library's copy of the decoder can never clash with ours.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace ss {

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    // Four bytes a pixel, row after row: in a picture 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 =
    // 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string_view label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(std::string(label) + ": file not found");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes.data(), bytes.size(), label);
}

std::shared_ptr<Texture> DecodePng(const unsigned char* bytes, size_t size, std::string_view label) {
    if (size == 0) throw ContentError(std::string(label) + ": the file is empty");
    // The decoder takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (size > static_cast<size_t>(INT32_MAX))
        throw ContentError(std::string(label) + ": the file is too large");
    int w = 0, h = 0, channels = 0;
    // STBI_rgb_alpha forces four channels out, which the copy below relies on; channels only
    // receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, STBI_rgb_alpha);
    if (!data)
        throw ContentError(std::string(label) + ": not a readable PNG picture (" + stbi_failure_reason() +
                           ")");
    // Frees the decoder's buffer on each way out, also when an allocation below throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> owned(data, &stbi_image_free);
    auto tex = std::make_shared<Texture>();
    tex->width = w;
    tex->height = h;
    tex->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return tex;
}

void RegisterTextureLoader(AssetDatabase& assets) {
    assets.RegisterLoader<Texture>(
        [](const AssetDatabase::Request& r) { return LoadTextureFile(r.file, r.contentPath); });
}

}  // namespace ss
