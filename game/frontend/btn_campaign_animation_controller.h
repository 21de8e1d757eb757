#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/ui/sprite.h"

namespace ss {

class Button;
class Image;

// Flips the two pictures of the menu's campaign button, called by the button's animation.
class BtnCampaignAnimationController : public Behaviour {
public:
    std::vector<AssetRef<Sprite>> images;  // 0 and 1 the upper button, 2 and 3 the lower image
    Ref<Button> uppperButtonImage;
    Ref<Image> lowerImage;

    void UpperImages();
    void LowerImages();
    static void Reflect(TypeBuilder<BtnCampaignAnimationController>& t);

private:
    void Flip(Image& image, int first);
};

}  // namespace ss
