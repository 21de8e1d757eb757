#pragma once
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class Image;

// A second auto-fire toggle with pictures of its own; its picture follows the stored setting
// whenever its object is shown.
class BtnAutoFireHander : public Behaviour {
public:
    Ref<Image> btnGAutoFire;
    std::vector<AssetRef<Sprite>> btnAutoFireSprite;  // [0] off, [1] on

    void OnEnable() override;
    void BtnOnGAutoFireClick();
    void SpriteChanger();

    static void Reflect(TypeBuilder<BtnAutoFireHander>& t);
};

}  // namespace ss
