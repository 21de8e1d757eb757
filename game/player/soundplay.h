#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// A five-step countdown, one clip a second, once in the component's life.
class soundplay : public Behaviour {
public:
    static constexpr float kStep = 1.0f;

    Ref<AudioSource> Audio;
    AssetRef<AudioClip> count5;
    AssetRef<AudioClip> count4;
    AssetRef<AudioClip> count3;
    AssetRef<AudioClip> count2;
    AssetRef<AudioClip> count1;

    void Awake() override;
    void Start() override;
    void Count5();
    void Count4();
    void Count3();
    void Count2();
    void Count1();

    static void Reflect(TypeBuilder<soundplay>& t);

private:
    void Step(const AssetRef<AudioClip>& clip, const char* field, const char* next);
};

}  // namespace ss
