#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// Bobs its object up and down about a rest height while its movement input is not zero, with one
// footstep a cycle.
class Headbobber : public Behaviour {
public:
    static constexpr float kCycle = 6.2831855f;  // 2π, a full bob

    float bobbingSpeed = 0.18f;  // radians a frame
    float bobbingAmount = 0.2f;
    float midpoint = 2;
    float timer = 0;
    float h = 0;
    float v = 0;
    std::vector<AssetRef<AudioClip>> footsteps;
    Ref<AudioSource> source;

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<Headbobber>& t);

private:
    void Footstep();
};

}  // namespace ss
