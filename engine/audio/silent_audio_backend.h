#pragma once
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace ss {

// Makes no sound but keeps every voice as it was last told, so tests and tools can see what
// would be heard.
class SilentAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool mute = false;
        bool paused = false;
        double offset = 0;  // where it was last started or sought
    };

    SilentAudioBackend();
    const char* name() const override { return "silent"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                  double offset = 0) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMute(VoiceId voice, bool mute) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Seek(VoiceId voice, double seconds) override;

    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    const Voice* Find(VoiceId voice) const;
    int starts() const { return starts_; }
    // How often a clip (by its name) was started, one-shots included.
    int StartsOf(std::string_view clipName) const;
    int stops() const { return stops_; }

private:
    Voice* Get(VoiceId voice);
    std::map<VoiceId, Voice> voices_;
    // Nodes of stopped voices, reused by the next starts: a shot's sound allocates nothing.
    std::vector<std::map<VoiceId, Voice>::node_type> spareVoices_;
    VoiceId next_ = 1;
    int starts_ = 0;
    // Starts by clip name, sorted by name; the names are kept in `names_`, whose room is taken at the
    // start (a clip played for the first time mid-level allocates nothing), and past it in `longNames_`.
    std::vector<std::pair<std::string_view, int>> startsByClip_;
    std::string names_;
    std::deque<std::string> longNames_;
    int stops_ = 0;
};

}  // namespace ss
