/*
 * Forwards the throw event to the level's sound manager, which it looks up by tag on each call.
 */
#include "game/player/grenade_sound_handler.h"

#include "game/player/game_play_sound_handler.h"
#include "game/player/player_links.h"

namespace ss {

void GrenadeSoundHandler::Reflect(TypeBuilder<GrenadeSoundHandler>& t) {
    t.Method("ThrowGrenadeEffect", &GrenadeSoundHandler::ThrowGrenadeEffect);
}

void GrenadeSoundHandler::ThrowGrenadeEffect() {
    // Nothing is cached; a missing tagged object and one without the component end in the same
    // error.
    GameObject* manager = world().FindWithTag(tags::GP_SoundManager);
    auto* sounds = manager ? manager->GetComponent<GamePlaySoundHandler>() : nullptr;
    if (sounds)
        sounds->TriggerThrowEffectGrenade();
    else
        log().ContentError(Where(*this), std::string("no GamePlaySoundHandler on an object tagged \"") +
                                             tags::GP_SoundManager + "\"");
}

}  // namespace ss
