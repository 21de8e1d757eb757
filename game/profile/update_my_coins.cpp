/*
 * Copies the stored cash balance into the Text on the same object: once at each activation and
 * then, if followChanges is set, by polling the profile store every frame and rewriting the label
 * only when the number differs from shown_.
 */
#include "game/profile/update_my_coins.h"

#include <string>

#include "engine/core/world.h"
#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "game/profile/profile_keys.h"

namespace ss {

void UpdateMyCoins::Reflect(TypeBuilder<UpdateMyCoins>& t) {
    t.Field("followChanges", &UpdateMyCoins::followChanges);
}

void UpdateMyCoins::OnEnable() {
    myText = GetComponent<Text>();
    if (!myText) {
        log().ContentError(path(), "UpdateMyCoins needs a Text on the same object");
        return;
    }
    shown_ = world().prefs().GetInt(keys::currentCash);
    myText.Get()->text = std::to_string(shown_);
}

void UpdateMyCoins::Update() {
    if (!followChanges) return;
    Text* label = myText.Get();
    // Null when OnEnable found no Text, which was reported there once instead of every frame.
    if (!label) return;
    int cash = world().prefs().GetInt(keys::currentCash);
    if (cash == shown_) return;
    shown_ = cash;
    label->text = std::to_string(cash);
}

}  // namespace ss
