#include "game/profile/update_my_coins.h"

#include <string>

#include "engine/core/world.h"
#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "game/profile/profile_keys.h"

namespace ss {

void UpdateMyCoins::Reflect(TypeBuilder<UpdateMyCoins>& t) {
    t.ReadOnly("myText", &UpdateMyCoins::myText);
}

void UpdateMyCoins::OnEnable() {
    myText = GetComponent<Text>();
    if (!myText) {
        log().ContentError(path(), "UpdateMyCoins needs a Text on the same object");
        return;
    }
    myText->text = std::to_string(world().prefs().GetInt(keys::currentCash));
}

}  // namespace ss
