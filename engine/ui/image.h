#pragma once
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace ss {

enum class ImageType { Simple, Filled };
inline std::vector<std::string_view> EnumNames(ImageType) {
    return {"simple", "filled"};
}

// How a filled image shows part of its sprite: from the left, from the bottom, or clockwise
// round from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };
inline std::vector<std::string_view> EnumNames(FillMethod) {
    return {"horizontal", "vertical", "radial360"};
}

// A sprite (or a plain rectangle of its colour when there is none) stretched over its rectangle.
class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;
    // Shown instead of `sprite` while set.
    AssetRef<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;  // "imageType" in content: "type" names the component there
    FillMethod fillMethod = FillMethod::Horizontal;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    const AssetRef<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Sizes the rectangle to the shown sprite's pixels.
    void SetNativeSize();

    static void Reflect(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

}  // namespace ss
