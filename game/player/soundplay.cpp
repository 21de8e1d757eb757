/*
 * Plays a countdown as a chain of delayed calls. Start enters at Count5, and each CountN hands its
 * clip and the name of the following method to Step, which plays the one and schedules the other.
 * Count1 passes no name, and that ends the chain.
 */
#include "game/player/soundplay.h"

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss {

void soundplay::Reflect(TypeBuilder<soundplay>& t) {
    t.Field("count5", &soundplay::count5)
        .Field("count4", &soundplay::count4)
        .Field("count3", &soundplay::count3)
        .Field("count2", &soundplay::count2)
        .Field("count1", &soundplay::count1)
        .Method("Count5", &soundplay::Count5)
        .Method("Count4", &soundplay::Count4)
        .Method("Count3", &soundplay::Count3)
        .Method("Count2", &soundplay::Count2)
        .Method("Count1", &soundplay::Count1);
}

void soundplay::Awake() {
    Audio = GetComponent<AudioSource>();
    if (!Audio) log().ContentError(Where(*this), "no AudioSource on this object");
}

void soundplay::Start() {
    Count5();
}

void soundplay::Step(const AssetRef<AudioClip>& clip, const char* field, const char* next) {
    // A missing source or clip silences this step only; the next one is still scheduled below, so
    // the rhythm holds.
    if (AudioSource* a = Audio.Get(); a && RequiredAsset(*this, clip, field)) {
        a->clip = clip;
        a->Play();
    }
    // The name is passed as text, so it must keep the spelling used in Reflect. With kStep at 1,
    // Count1 comes about four seconds after Count5.
    if (next) Invoke(next, kStep);
}

void soundplay::Count5() {
    Step(count5, "count5", "Count4");
}
void soundplay::Count4() {
    Step(count4, "count4", "Count3");
}
void soundplay::Count3() {
    Step(count3, "count3", "Count2");
}
void soundplay::Count2() {
    Step(count2, "count2", "Count1");
}
void soundplay::Count1() {
    Step(count1, "count1", nullptr);
}

}  // namespace ss
