#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

class AudioSystem;

// Plays clips on its object. Playback runs in game time: a clip sounds for its length divided by
// |pitch| of scaled time, stands still while the time scale is 0, and a looping clip goes on
// until stopped. Changing `clip` stops the clip that was playing.
class AudioSource : public Behaviour {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool mute = false;  // silent, but time goes on
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled

    // While the main clip plays or any one-shot still sounds (and the source is not paused).
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);

    // Plays `clip` from its start; nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever plays, at volume × volumeScale; `clip` is left as it is.
    void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<AudioSource>& t);

    // From the audio system: game time passes, then the backend hears of any change.
    void Advance(double dt, int64_t frame, AudioBackend& backend);
    void Sync(AudioBackend& backend, bool worldPaused);
    bool sounding() const { return main_.has_value() || !oneShots_.empty(); }

private:
    struct Told {
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool mute = false;
        bool paused = false;
    };
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // seconds into the clip
        VoiceId id = 0;
        int64_t startFrame = 0;  // the frame it started in has already been accounted for
        float volumeScale = 1;
        bool isMain = false;
        Told told;
    };

    AudioSystem* System();
    bool CanPlay(const char* what);
    Told Wanted(const Voice& v, bool worldPaused) const;
    Voice StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale, bool isMain,
                     AudioBackend& backend);
    void SyncVoice(Voice& v, AudioBackend& backend, bool worldPaused) const;
    // True while the main voice still plays the clip that `clip` names.
    bool MainCurrent() const;
    void Report(const std::string& key, const std::string& message);

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    std::set<std::string> reported_;
};

}  // namespace ss
