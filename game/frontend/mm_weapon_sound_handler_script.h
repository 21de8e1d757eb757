#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace ss {

class AudioSource;

// The menu soldier's gun sound, played by the fire animation's events.
class MMWeaponSoundHandlerScript : public Behaviour {
public:
    std::vector<AssetRef<AudioClip>> clips;
    Ref<AudioSource> source;  // on this object

    void Awake() override;
    void FireShot();
    static void Reflect(TypeBuilder<MMWeaponSoundHandlerScript>& t);
};

}  // namespace ss
