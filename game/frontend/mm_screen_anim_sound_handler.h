#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace ss {

// Sounds of the menu screens' animations, played by their clip events.
class MMScreenAnimSoundHandler : public Behaviour {
public:
    std::vector<AssetRef<AudioClip>> clips;

    // Plays entry ID once on the audio source of this object.
    void TriggerSFX(int ID);
    static void Reflect(TypeBuilder<MMScreenAnimSoundHandler>& t);
};

}  // namespace ss
