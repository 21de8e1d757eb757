/*
 * Plays the first clip of the list on the audio source that Awake finds, once for each FireShot
 * call.
 */
#include "game/frontend/mm_weapon_sound_handler_script.h"

#include "engine/audio/audio_source.h"
#include "game/frontend/menu_content.h"

namespace ss {

void MMWeaponSoundHandlerScript::Reflect(TypeBuilder<MMWeaponSoundHandlerScript>& t) {
    t.Field("clips", &MMWeaponSoundHandlerScript::clips)
        .Method("FireShot", &MMWeaponSoundHandlerScript::FireShot);
}

void MMWeaponSoundHandlerScript::Awake() {
    // A missing source is not reported here but by the check in FireShot, when a shot needs it.
    source = GetComponent<AudioSource>();
}

void MMWeaponSoundHandlerScript::FireShot() {
    const AssetRef<AudioClip>* clip = At(*this, clips, 0, "clips");
    if (AudioSource* s = Required(*this, source, "source (an AudioSource on this object)"); clip && s)
        s->PlayOneShot(*clip);
}

}  // namespace ss
