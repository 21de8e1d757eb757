#pragma once
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// Replays its audio source on a fixed period.
class PlayThisSound : public Behaviour {
public:
    Ref<AudioSource> audioSource;
    float duratin = 0;     // seconds before the first play
    float repeatTime = 0;  // seconds between plays

    void Awake() override;
    void Start() override;
    void SoundDelay();

    static void Reflect(TypeBuilder<PlayThisSound>& t);
};

}  // namespace ss
