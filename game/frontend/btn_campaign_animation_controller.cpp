/*
 * Swaps each of two menu pictures between a pair of sprites whenever its method is called. Both
 * methods go through Flip, which takes the index of the pair's first sprite and keeps no state
 * besides the sprite the image currently shows.
 */
#include "game/frontend/btn_campaign_animation_controller.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/frontend/menu_content.h"

namespace ss {

void BtnCampaignAnimationController::Reflect(TypeBuilder<BtnCampaignAnimationController>& t) {
    t.Field("images", &BtnCampaignAnimationController::images)
        .Field("uppperButtonImage", &BtnCampaignAnimationController::uppperButtonImage)
        .Field("lowerImage", &BtnCampaignAnimationController::lowerImage)
        .Method("UpperImages", &BtnCampaignAnimationController::UpperImages)
        .Method("LowerImages", &BtnCampaignAnimationController::LowerImages);
}

void BtnCampaignAnimationController::UpperImages() {
    Button* button = Required(*this, uppperButtonImage, "uppperButtonImage");
    if (!button) return;
    auto* image = dynamic_cast<Image*>(button->targetGraphic.Get());
    // The Image on the button's own object is used only when the target graphic is unset or is
    // some other kind of graphic.
    if (!image) image = button->GetComponent<Image>();
    if (!image) {
        ReportUnset(*this, "uppperButtonImage's Image");
        return;
    }
    Flip(*image, 0);
}

void BtnCampaignAnimationController::LowerImages() {
    if (Image* image = Required(*this, lowerImage, "lowerImage")) Flip(*image, 2);
}

void BtnCampaignAnimationController::Flip(Image& image, int first) {
    const AssetRef<Sprite>* a = At(*this, images, first, "images");
    const AssetRef<Sprite>* b = At(*this, images, first + 1, "images");
    if (!a || !b) return;
    // A picture showing neither sprite of the pair gets the first one.
    image.sprite = image.sprite == *a ? *b : *a;
}

}  // namespace ss
