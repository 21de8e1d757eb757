/*
 * Keeps an image's fill fraction within range and sizes its rectangle from the sprite being shown.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace ss {

void Image::SetFillAmount(float amount) {
    // A NaN would stick forever through clamping; treat it as empty.
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const AssetRef<Sprite>& s = activeSprite();
    if (!rt || !s) return;
    // One sprite pixel becomes one canvas unit, on top of whatever span the anchors cover: with
    // equal anchors a 64x32 sprite gives a 64x32 rectangle.
    rt->sizeDelta = {static_cast<float>(s->width()), static_cast<float>(s->height())};
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace ss
