/*
 * Plays a clip chosen by index on this object's own audio source, which is looked up at each call,
 * so no earlier setup step is needed.
 */
#include "game/frontend/mm_screen_anim_sound_handler.h"

#include "engine/audio/audio_source.h"
#include "game/frontend/menu_content.h"

namespace ss {

void MMScreenAnimSoundHandler::Reflect(TypeBuilder<MMScreenAnimSoundHandler>& t) {
    t.Field("clips", &MMScreenAnimSoundHandler::clips)
        .Method("TriggerSFX", &MMScreenAnimSoundHandler::TriggerSFX);
}

void MMScreenAnimSoundHandler::TriggerSFX(int ID) {
    const AssetRef<AudioClip>* clip = At(*this, clips, ID, "clips");
    // An ID without an entry ends here, before the audio source is looked for.
    if (!clip) return;
    if (auto* source = GetComponent<AudioSource>())
        source->PlayOneShot(*clip);
    else
        ReportUnset(*this, "an AudioSource on this object");
}

}  // namespace ss
