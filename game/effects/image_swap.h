#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/world.h"

namespace ss {

class Image;
class Sprite;

// Cycles an image through its pictures, `ChangeRate` seconds each, with a short black blink
// before each change. The first change shows picture 1: picture 0 is the one the scene starts with.
class ImageSwap : public Behaviour {
public:
    Ref<Image> image;
    std::vector<AssetRef<Sprite>> sprites;
    int ChangeRate = 3;  // seconds
    int counter = 0;     // the picture shown

    static constexpr double kBlinkTime = 0.1;

    void Start() override;
    static void Reflect(TypeBuilder<ImageSwap>& t);

private:
    Routine Swap();
};

}  // namespace ss
