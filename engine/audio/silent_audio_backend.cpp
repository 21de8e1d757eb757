/*
 * Records what it is told without making sound: Start files a voice under a fresh id, the setters
 * overwrite its fields, and Stop takes it out again. Starts are also tallied per clip name. Room
 * for voices, names and counts is taken up front, and map nodes move between the live map and a
 * spare list, so starts within that room allocate nothing. Calls with an id that is not live
 * change nothing.
 */
#include "engine/audio/silent_audio_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace ss {

namespace {
constexpr VoiceId kSpareVoices = 64;  // more voices than a level ever sounds at once
constexpr size_t kClipsCounted = 256, kNameRoom = 8192;

template <class List>
auto ByName(List& list, std::string_view name) {
    // Gives the first entry not ordered before `name`, which may be another name: with "a" and "c"
    // listed, "b" yields "c". Callers must check for the end and compare the name.
    return std::lower_bound(
        list.begin(), list.end(), name,
        [](const std::pair<std::string_view, int>& e, std::string_view n) { return e.first < n; });
}
}  // namespace

SilentAudioBackend::SilentAudioBackend() {
    startsByClip_.reserve(kClipsCounted);
    names_.reserve(kNameRoom);
    spareVoices_.reserve(kSpareVoices);
    for (VoiceId id = 1; id <= kSpareVoices; ++id) voices_.emplace(id, Voice{});
    // Inserting and then extracting is how a map node gets allocated on its own. The map ends up
    // empty, and the keys 1 to 64 are placeholders that Start replaces.
    for (VoiceId id = 1; id <= kSpareVoices; ++id) spareVoices_.push_back(voices_.extract(id));
}

VoiceId SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                                  double offset) {
    VoiceId id = next_++;
    // A null clip still gets an id and a voice and counts in starts_, just not under a name.
    if (clip) {
        const std::string_view name = AudioClip::NameOf(clip->path);
        auto it = ByName(startsByClip_, name);
        if (it == startsByClip_.end() || it->first != name) {
            std::string_view kept;
            if (names_.size() + name.size() <= names_.capacity()) {
                // Within the reserved room, so the views already taken stay valid.
                names_.append(name);
                kept = std::string_view(names_).substr(names_.size() - name.size());
            } else {
                kept = longNames_.emplace_back(name);
            }
            it = startsByClip_.insert(it, {kept, 0});
        }
        ++it->second;
    }
    Voice voice{std::move(clip), volume, pitch, loop, false, false, offset};
    if (spareVoices_.empty()) {
        voices_.emplace(id, std::move(voice));
    } else {
        auto node = std::move(spareVoices_.back());
        spareVoices_.pop_back();
        // A node's key may be changed only while it is outside the map. Ids count up and do not
        // follow the node, so a stopped voice's id does not reach the voice that reuses its
        // memory.
        node.key() = id;
        node.mapped() = std::move(voice);
        voices_.insert(std::move(node));
    }
    ++starts_;
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    auto node = voices_.extract(voice);
    if (node.empty()) return;
    ++stops_;
    node.mapped().clip.reset();  // the clip is not held by a stopped voice
    spareVoices_.push_back(std::move(node));
}

int SilentAudioBackend::StartsOf(std::string_view clipName) const {
    auto it = ByName(startsByClip_, clipName);
    return it == startsByClip_.end() || it->first != clipName ? 0 : it->second;
}

SilentAudioBackend::Voice* SilentAudioBackend::Get(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Get(voice)) v->volume = volume;
}
void SilentAudioBackend::SetMute(VoiceId voice, bool mute) {
    if (Voice* v = Get(voice)) v->mute = mute;
}
void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = pitch;
}
void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}
void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Get(voice)) v->paused = paused;
}
void SilentAudioBackend::Seek(VoiceId voice, double seconds) {
    if (Voice* v = Get(voice)) v->offset = seconds;
}

}  // namespace ss
