/*
 * Handles a press of the grenade button: requests the throw, hides the fire button, takes one from
 * the stored stock and updates the button, the label and the stock indicator. Start draws the
 * state for the stock at level start, and ThrowGrande redraws it as grenades are spent. The count
 * lives in the profile store under GrenadeCounter, not in a member, so both read it anew.
 */
#include "game/player/granade_controller.h"

#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/fps/fps_input.h"
#include "game/player/player_links.h"
#include "game/profile/profile_keys.h"

namespace ss {

void GranadeController::Reflect(TypeBuilder<GranadeController>& t) {
    t.Field("btnGrenade", &GranadeController::btnGrenade)
        .Field("nogrenadeSprite", &GranadeController::nogrenadeSprite)
        .Field("btnFire", &GranadeController::btnFire)
        .Field("grenadeQuantity", &GranadeController::grenadeQuantity)
        .Field("isAutoFire", &GranadeController::isAutoFire)
        .Method("ThrowGrande", &GranadeController::ThrowGrande)
        .Method("GrenadeRefill", &GranadeController::GrenadeRefill);
}

// The test of b keeps a missing btnGrenade from also being reported as a missing Button.
Button* GranadeController::GrenadeButton() {
    GameObject* b = Required(*this, btnGrenade, "btnGrenade");
    Button* button = b ? b->GetComponent<Button>() : nullptr;
    if (b && !button) log().ContentError(Where(*this), "btnGrenade has no Button");
    return button;
}

Image* GranadeController::GrenadeImage() {
    GameObject* b = Required(*this, btnGrenade, "btnGrenade");
    Image* image = b ? b->GetComponent<Image>() : nullptr;
    if (b && !image) log().ContentError(Where(*this), "btnGrenade has no Image");
    return image;
}

// Walks to the first child of the first child; a break anywhere on the way, a missing btnGrenade
// included, ends in the one error below.
GameObject* GranadeController::Indicator() {
    GameObject* b = btnGrenade.Get();
    Transform* frame = b ? b->transform().GetChild(0) : nullptr;
    Transform* indicator = frame ? frame->GetChild(0) : nullptr;
    if (!indicator)
        log().ContentError(Where(*this), "btnGrenade has no stock indicator (child 0 of child 0)");
    return indicator ? &indicator->gameObject() : nullptr;
}

void GranadeController::ShowStock(int stock) {
    if (Text* label = Required(*this, grenadeQuantity, "grenadeQuantity"))
        label->text = std::to_string(stock) + "-Left";
}

void GranadeController::Start() {
    instance = this;
    int stock = world().prefs().GetInt(keys::GrenadeCounter);
    ShowStock(stock);
    // The rest is the look of an empty stock; with grenades left, the scene's own button and
    // indicator stay as they are.
    if (stock > 0) return;
    if (Button* button = GrenadeButton()) button->SetEnabled(false);
    if (GameObject* indicator = Indicator()) {
        if (auto* image = indicator->GetComponent<Image>()) {
            image->SetFillAmount(0);
            image->sprite = nogrenadeSprite;
        } else {
            log().ContentError(Where(*this), "the stock indicator has no Image");
        }
    }
}

void GranadeController::ThrowGrande() {
    FpsInput* input = player::Input(*this);
    // A press while a throw is under way would make the grenade the weapon to return to and leave
    // the fire button hidden; it is ignored until the throw has re-equipped.
    if (!input || !input->ThrowGrenade()) return;

    GameObject* fire = Required(*this, btnFire, "btnFire");
    // Recorded before the button is hidden, or it would always read true. A missing btnFire also
    // counts as hidden.
    isAutoFire = !(fire && fire->activeSelf());
    if (fire) fire->SetActive(false);

    // Shown as spent first; GrenadeRefill undoes both if grenades remain. From 2 the label becomes
    // 1-Left and the button comes back; from 1 it becomes 0-Left and the button stays off at half
    // opacity.
    if (Button* button = GrenadeButton()) button->SetEnabled(false);
    if (Image* image = GrenadeImage()) image->color.a = kSpentOpacity;

    ProfileStore& prefs = world().prefs();
    int stock = prefs.GetInt(keys::GrenadeCounter);
    if (stock <= 0) return;
    --stock;
    prefs.SetInt(keys::GrenadeCounter, stock);
    ShowStock(stock);
    GameObject* indicator = Indicator();
    if (indicator) indicator->SetActive(true);
    if (stock <= 0) {
        if (auto* image = indicator ? indicator->GetComponent<Image>() : nullptr) image->SetFillAmount(0);
    } else {
        GrenadeRefill();
    }
}

void GranadeController::GrenadeRefill() {
    if (Image* image = GrenadeImage()) image->color.a = 1;
    if (Button* button = GrenadeButton()) button->SetEnabled(true);
}

}  // namespace ss
