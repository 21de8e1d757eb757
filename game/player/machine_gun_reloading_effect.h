#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// The machine gun's reload steps, played as its reload animation reaches them.
class MachineGunReloadingEffect : public Behaviour {
public:
    AssetRef<AudioClip> magzineUp;
    AssetRef<AudioClip> bulletOut;
    AssetRef<AudioClip> bulletIn;
    AssetRef<AudioClip> magzineDown;
    AssetRef<AudioClip> ready;
    Ref<AudioSource> source;

    void Start() override;
    void Up();
    void BulletsOut();
    void BulletsIn();
    void down();
    void Ready();

    static void Reflect(TypeBuilder<MachineGunReloadingEffect>& t);
};

}  // namespace ss
