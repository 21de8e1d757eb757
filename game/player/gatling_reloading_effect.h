#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// The Gatling gun's reload steps, played as its reload animation reaches them.
class GatlingReloadingEffect : public Behaviour {
public:
    AssetRef<AudioClip> open;
    AssetRef<AudioClip> bulletOut;
    AssetRef<AudioClip> bulletIn;
    AssetRef<AudioClip> lock_;
    AssetRef<AudioClip> ready;
    Ref<AudioSource> source;

    void Start() override;
    void Open();
    void BulletsOut();
    void BulletsIn();
    void Lock();
    void Ready();

    static void Reflect(TypeBuilder<GatlingReloadingEffect>& t);
};

}  // namespace ss
