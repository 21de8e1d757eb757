#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// The grenade launcher's reload steps, played as its reload animation reaches them.
class GreanadeLauncherReloadEffect : public Behaviour {
public:
    AssetRef<AudioClip> open;
    AssetRef<AudioClip> bulletOut;
    AssetRef<AudioClip> bulletIn;
    AssetRef<AudioClip> close;
    AssetRef<AudioClip> ready;
    Ref<AudioSource> source;

    void Start() override;
    void Open();
    void BulletsOut();
    void BulletsIn();
    void Close();
    void Ready();

    static void Reflect(TypeBuilder<GreanadeLauncherReloadEffect>& t);
};

}  // namespace ss
