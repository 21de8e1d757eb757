/*
 * Serves a sprite's pixels straight from its shared texture, or one shared empty vector when it
 * has none, and loads sprites by loading a Texture from the same content path.
 */
#include "engine/ui/sprite.h"

#include "engine/scene/assets.h"

namespace ss {

const std::vector<uint8_t>& Sprite::pixels() const {
    static const std::vector<uint8_t> kNone;
    return texture ? texture->pixels : kNone;
}

void RegisterSpriteLoader(AssetDatabase& assets) {
    if (!assets.HasLoader(typeid(Texture))) RegisterTextureLoader(assets);
    assets.RegisterLoader<Sprite>([](const AssetDatabase::Request& r) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = r.assets.Load<Texture>(r.contentPath);
        return sprite;
    });
}

}  // namespace ss
