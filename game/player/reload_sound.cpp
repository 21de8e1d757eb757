/*
 * Finds the audio source that reload sounds share and plays single clips on it, with a missing
 * source or clip leading to silence.
 */
#include "game/player/reload_sound.h"

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss::reload_sound {

AudioSource* FindSource(const Component& who, bool anySource) {
    // A tagged object that carries no AudioSource counts as not found, so the search moves on to
    // the fallback or the error.
    if (GameObject* tagged = who.world().FindWithTag(tags::WeaponSource))
        if (auto* s = tagged->GetComponent<AudioSource>()) return s;
    if (anySource)
        if (auto* s = who.world().FindObjectOfType<AudioSource>()) return s;
    who.log().ContentError(Where(who), std::string("no audio source on an object tagged \"") +
                                           tags::WeaponSource + "\"; the reload plays nothing");
    return nullptr;
}

void Play(const Ref<AudioSource>& source, const AssetRef<AudioClip>& clip) {
    if (AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
}

}  // namespace ss::reload_sound
