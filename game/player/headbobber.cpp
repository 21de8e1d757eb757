/*
 * Bobs this object's local height along a sine wave while h or v is non-zero, and sounds a random
 * footstep at each full cycle. The class only reads h and v, so the movement input has to be
 * written to them from outside.
 */
#include "game/player/headbobber.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss {

void Headbobber::Reflect(TypeBuilder<Headbobber>& t) {
    t.Field("bobbingSpeed", &Headbobber::bobbingSpeed)
        .Field("bobbingAmount", &Headbobber::bobbingAmount)
        .Field("midpoint", &Headbobber::midpoint)
        .Field("timer", &Headbobber::timer)
        .Field("h", &Headbobber::h)
        .Field("v", &Headbobber::v)
        .Field("footsteps", &Headbobber::footsteps);
}

void Headbobber::Awake() {
    source = GetComponent<AudioSource>();
}

void Headbobber::Update() {
    float height = midpoint;
    if (h == 0 && v == 0) {
        timer = 0;
    } else {
        // Taken before timer advances, so the first moving frame has sine 0 and stays at midpoint;
        // standing still resets timer to start there again.
        float wave = std::sin(timer);
        timer += bobbingSpeed;
        if (timer > kCycle) {
            // Subtracting rather than zeroing carries the overshoot into the next cycle.
            timer -= kCycle;
            Footstep();
        }
        // With h 0.6 and v 0.8 the sum 1.4 is clamped to 1, so moving diagonally bobs no further
        // than bobbingAmount.
        if (wave != 0)
            height = midpoint + wave * bobbingAmount * Mathf::Clamp(std::abs(h) + std::abs(v), 0.0f, 1.0f);
    }
    Vector3 p = transform().localPosition();
    transform().SetLocalPosition({p.x, height, p.z});
}

void Headbobber::Footstep() {
    log().Info("F steps");
    int pick = random().Range(0, static_cast<int>(footsteps.size()));
    const AssetRef<AudioClip>* clip = At(*this, footsteps, pick, "footsteps");
    AudioSource* s = Required(*this, source, "source (an AudioSource on this object)");
    if (clip && s && *clip) s->PlayOneShot(*clip, 1);
}

}  // namespace ss
