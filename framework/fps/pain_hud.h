#pragma once
#include "engine/core/world.h"

namespace ss {

// The red flash when the player is hurt: `overlay` is shown while the flash lasts and the overlay
// drawing is switched on.
class PainHud : public Behaviour {
public:
    Ref<GameObject> overlay;
    float fadeTime = 0.5f;  // seconds of game time for a full flash to fade

    // Off while the game shows a screen of its own over the level (mission failed).
    bool overlayEnabled() const { return overlayEnabled_; }
    void SetOverlayEnabled(bool value);
    // A hit worth `strength` (1 = the whole health) brightens the flash.
    void Flash(float strength);
    float intensity() const { return intensity_; }

    void Update() override;
    static void Reflect(TypeBuilder<PainHud>& t);

private:
    void Show();
    bool overlayEnabled_ = true;
    float intensity_ = 0;
};

}  // namespace ss
