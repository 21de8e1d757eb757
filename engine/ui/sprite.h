#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/texture.h"

namespace ss {

class AssetDatabase;

// A picture shown by UI images: the whole of a PNG file. Its pixels are the file's Texture, shared
// with any material that uses the same file.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;

    int width() const { return texture ? texture->width : 0; }
    int height() const { return texture ? texture->height : 0; }
    // RGBA, 8 bits a channel, rows from the top.
    const std::vector<uint8_t>& pixels() const;
};

// Sprites load through the texture loader, which this installs as well.
void RegisterSpriteLoader(AssetDatabase& assets);

}  // namespace ss
