#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// A random voice-over when an enemy dies: every clip once before any repeats, a new round never
// opening with the clip that closed the last, and nothing over a voice-over still playing.
class VoiceOverHandler : public Behaviour {
public:
    static inline InstanceRef<VoiceOverHandler> instance;

    Ref<AudioSource> source;
    std::vector<AssetRef<AudioClip>> voiceOvers;
    int lastPlayedR = -1;       // index of the last clip played
    std::vector<int> previous;  // indices played in this round

    void Awake() override;
    void PlayRandomVoiceOver();

    static void Reflect(TypeBuilder<VoiceOverHandler>& t);

private:
    void PlayClip(int index);
};

}  // namespace ss
