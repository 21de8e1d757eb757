#include "game/objectives/objective_links.h"

namespace ss::objectives {

void CallSoundManager(const Component& who, std::string_view method) {
    GameObject* manager = level::FindSoundManager(who.world());
    Component* handler = manager ? manager->GetComponent("GamePlaySoundHandler") : nullptr;
    if (!handler) {
        who.log().ContentError(Where(who), std::string("no object tagged \"") + tags::GP_SoundManager +
                                               "\" with a GamePlaySoundHandler for " + std::string(method));
        return;
    }
    level::Call(*handler, method);
}

std::string MetresLabel(float distance) {
    return std::to_string(Mathf::RoundToInt(distance)) + " m";
}

}  // namespace ss::objectives
