#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace ss {

class AssetDatabase;

// A decoded picture: RGBA, 8 bits a channel, rows from the top. Sprites and materials share it,
// so one file is decoded once however many things show it.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    // The colour at (x, y) counted from the top-left corner, for tests and tools.
    Color GetPixel(int x, int y) const;
};

// Decodes a PNG file. Throws ContentError naming the file and what is wrong with it.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string_view label);

// Decodes PNG bytes (a picture inside a model file). Throws ContentError naming `label`.
std::shared_ptr<Texture> DecodePng(const unsigned char* bytes, size_t size, std::string_view label);

// The one picture loader; both the UI and the render module install it.
void RegisterTextureLoader(AssetDatabase& assets);

}  // namespace ss
