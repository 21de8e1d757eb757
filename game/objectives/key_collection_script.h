#pragma once
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class Image;
class Sprite;
class Text;

// A key pickup: the player walking into it marks the key as collected on the HUD.
class KeyCollectionScript : public Behaviour {
public:
    static constexpr const char* kCollectedText = "1/1";

    Ref<Text> keysCounterTag;
    Ref<Image> keyImage;
    AssetRef<Sprite> pickKeySprite;

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeBuilder<KeyCollectionScript>& t);
};

}  // namespace ss
