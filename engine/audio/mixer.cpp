/*
 * Holds voices by id and sums them into stereo float frames. Start adds a voice and the setters
 * change it between mixes; Mix then runs each unpaused voice through MixVoice, which moves its
 * position, and erases those that ran out. There is no locking here, so calls must not overlap
 * across threads.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ss {

VoiceId Mixer::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                     double offset) {
    if (!clip) return 0;
    VoiceId id = next_++;
    Voice v;
    v.clip = std::move(clip);
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    int frames = v.clip->samples();
    v.position = offset * v.clip->frequency;
    // From frame 0 a backward voice would run out after one output frame. A clip of 100 frames
    // starts at 99 instead.
    if (pitch < 0 && offset <= 0) v.position = frames - 1;  // backwards from the end
    voices_[id] = std::move(v);
    return id;
}

// Null for an id that was stopped or has run out. The setters then do nothing, which matters
// because a source may still adjust a voice the mix has already dropped.
Mixer::Voice* Mixer::Get(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Get(voice)) v->volume = volume;
}
void Mixer::SetMute(VoiceId voice, bool mute) {
    if (Voice* v = Get(voice)) v->mute = mute;
}
void Mixer::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = pitch;
}
void Mixer::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}
void Mixer::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Get(voice)) v->paused = paused;
}
void Mixer::Seek(VoiceId voice, double seconds) {
    if (Voice* v = Get(voice)) v->position = seconds * v->clip->frequency;
}

bool Mixer::MixVoice(Voice& v, std::span<float> out) const {
    const AudioClip& c = *v.clip;
    const int64_t frames = c.samples();
    if (frames == 0) return false;
    const bool stereo = c.channels == 2;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz moves 0.5 each time.
    const double step = static_cast<double>(v.pitch) * c.frequency / outputRate_;
    // Dividing by 32768 brings 16-bit samples into -1..1. A muted voice gets gain 0 but still
    // moves on, so unmuting finds it at the right place.
    const float gain = v.mute ? 0.0f : std::clamp(v.volume, 0.0f, 1.0f) / 32768.0f;
    auto at = [&](int64_t frame, int channel) -> float {
        if (v.loop)
            frame = ((frame % frames) + frames) % frames;
        else if (frame < 0 || frame >= frames)
            return 0.0f;  // silence past either end
        // A mono clip gives its one sample to both sides.
        return c.data[static_cast<size_t>(frame * c.channels + (stereo ? channel : 0))];
    };
    const size_t n = out.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (v.loop) {
            v.position = std::fmod(v.position, static_cast<double>(frames));
            if (v.position < 0) v.position += frames;
        } else if (v.position < 0 || v.position >= frames) {
            return false;
        }
        const double whole = std::floor(v.position);
        const auto i0 = static_cast<int64_t>(whole);
        const float frac = static_cast<float>(v.position - whole);
        for (int ch = 0; ch < 2; ++ch) {
            float a = at(i0, ch), b = at(i0 + 1, ch);
            // Blends two neighbouring frames: at position 2.25, samples 100 and 200 give 125
            // before gain.
            out[2 * i + static_cast<size_t>(ch)] += gain * (a + (b - a) * frac);
        }
        v.position += step;
    }
    return v.loop || (v.position >= 0 && v.position < frames);
}

void Mixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // Ids are gathered first because erasing inside the loop would invalidate its iterator.
    std::vector<VoiceId> finished;
    for (auto& [id, v] : voices_)
        if (!v.paused && !MixVoice(v, out)) finished.push_back(id);
    for (VoiceId id : finished) voices_.erase(id);
    // Clamped only after all voices are in, so opposite peaks can cancel first.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace ss
