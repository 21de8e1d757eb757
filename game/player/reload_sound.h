#pragma once
// The pattern of the reload-sound components: a component on a weapon model takes the shared
// weapon audio source before its first frame and plays one clip per event of the reload animation.
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

namespace reload_sound {

// The audio source of the object tagged "WeaponSource"; with `anySource`, else the first audio
// source of the scene. Null (with a content error against `who`) when there is none.
AudioSource* FindSource(const Component& who, bool anySource);
// Plays `clip` once at the source's volume; nothing when the source is missing.
void Play(const Ref<AudioSource>& source, const AssetRef<AudioClip>& clip);

}  // namespace reload_sound
}  // namespace ss
