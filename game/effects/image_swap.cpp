/*
 * Runs an endless coroutine that steps through a list of pictures and blacks the image out before
 * each change.
 */
#include "game/effects/image_swap.h"

#include "engine/ui/image.h"
#include "game/effects/effects_common.h"

namespace ss {

void ImageSwap::Reflect(TypeBuilder<ImageSwap>& t) {
    t.Field("image", &ImageSwap::image)
        .Field("sprites", &ImageSwap::sprites)
        .Field("ChangeRate", &ImageSwap::ChangeRate)
        .Field("counter", &ImageSwap::counter);
}

void ImageSwap::Start() {
    if (!image) {
        log().ContentError(Where(*this), "image is not set: nothing to swap");
        return;
    }
    if (sprites.empty()) {
        log().ContentError(Where(*this), "sprites is empty: nothing to swap");
        return;
    }
    StartCoroutine(Swap());
}

Routine ImageSwap::Swap() {
    while (true) {
        // The step comes before the wait: with three pictures and counter at 0, the changes show
        // 1, 2, 0, 1.
        ++counter;
        // Also catches a counter the scene set outside the list.
        if (counter < 0 || counter >= static_cast<int>(sprites.size())) counter = 0;
        co_await WaitForSeconds(ChangeRate);
        if (!image) co_return;
        image->color = Color::black();
        co_await WaitForSeconds(kBlinkTime);
        // The image or the list may have changed during the waits, so both are checked again
        // before the index is used.
        Image* shown = image.Get();
        if (!shown || counter >= static_cast<int>(sprites.size())) co_return;
        shown->sprite = sprites[counter];
        shown->color = Color::white();
    }
}

}  // namespace ss
