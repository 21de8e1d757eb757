/*
 * Keeps the voices of one source and their clocks. Play and PlayOneShot start voices on the
 * backend and have the AudioSystem track the source; after that Advance moves the positions in
 * game time and stops finished voices, and Sync passes on changed settings. The positions kept
 * here, not the backend's, decide when a voice ends. Stop, which disabling also calls, drops every
 * voice and ends the tracking.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace ss {

namespace {

// Summed frame times fall a hair either side of a clip's length.
constexpr double kEndSlack = 1e-9;

// Worked out in double because AudioClip::length() is a float, whose rounding would be far larger
// than kEndSlack.
double LengthOf(const AudioClip& c) {
    return c.frequency > 0 ? static_cast<double>(c.samples()) / c.frequency : 0.0;
}

}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

// Warns once per key for the life of the source, so a call repeated every frame does not flood the
// log.
void AudioSource::Report(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) log().Warning("AudioSource at " + path() + ": " + message);
}

AudioSystem* AudioSource::System() {
    AudioSystem* sys = world().GetService<AudioSystem>();
    if (!sys) Report("system", "this world has no audio system, so nothing will play");
    return sys;
}

bool AudioSource::CanPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        // The key includes the call's name, so Play and PlayOneShot each get their own warning.
        Report(std::string("disabled:") + what,
               std::string(what) + " on a source that is disabled or inactive");
        return false;
    }
    return true;
}

// Compares clip pointers, so assigning another clip makes isPlaying and time ignore the old voice
// at once, even before Sync or Advance has stopped it.
bool AudioSource::MainCurrent() const {
    return main_ && main_->clip == clip.shared();
}

bool AudioSource::isPlaying() const {
    return !paused_ && (MainCurrent() || !oneShots_.empty());
}

float AudioSource::time() const {
    return MainCurrent() ? static_cast<float>(main_->position) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (!MainCurrent()) return;
    // Kept within the clip: 5 seconds into a 2 second clip becomes 2, and the next Advance that
    // moves time ends it unless it loops.
    main_->position = std::clamp(static_cast<double>(seconds), 0.0, LengthOf(*main_->clip));
    if (AudioSystem* sys = world().GetService<AudioSystem>()) sys->backend().Seek(main_->id, main_->position);
}

// The values follow the order of Told's fields. Only the main voice can loop. `volume` is clamped
// but volumeScale is not, so a volume of 2 with a scale of 0.5 gives 0.5.
AudioSource::Told AudioSource::Wanted(const Voice& v, bool worldPaused) const {
    return {std::clamp(volume, 0.0f, 1.0f) * v.volumeScale, pitch, v.isMain && loop, mute,
            paused_ || worldPaused};
}

AudioSource::Voice AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale,
                                           bool isMain, AudioBackend& backend) {
    Voice v;
    v.clip = c;
    v.volumeScale = volumeScale;
    v.isMain = isMain;
    v.startFrame = world().time().frameCount;
    Told want = Wanted(v, world().time().timeScale == 0);
    v.id = backend.Start(c, want.volume, want.pitch, want.loop, 0);
    // Start takes neither mute nor pause, so both are recorded as false; the SyncVoice call then
    // sends whichever of them is wanted.
    v.told = {want.volume, want.pitch, want.loop, false, false};
    SyncVoice(v, backend, world().time().timeScale == 0);
    return v;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!CanPlay("Play")) return;
    AudioSystem* sys = System();
    if (!sys) return;
    // The old main voice is stopped before its id is lost. One-shots play on, and since they share
    // paused_, clearing it resumes them at the next Sync.
    if (main_) sys->backend().Stop(main_->id);
    main_.reset();
    paused_ = false;
    if (LengthOf(*clip) <= 0) return;  // an empty clip has nothing to play
    main_ = StartVoice(clip.shared(), 1, true, sys->backend());
    sys->Track(*this);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Report("oneshot-null", "PlayOneShot with no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioSystem* sys = System();
    if (!sys || LengthOf(*oneShot) <= 0) return;
    // A negative scale counts as 0. Unlike Play, this leaves paused_ alone, so a one-shot started
    // on a paused source waits for UnPause.
    oneShots_.push_back(StartVoice(oneShot.shared(), std::max(0.0f, volumeScale), false, sys->backend()));
    sys->Track(*this);
}

void AudioSource::Stop() {
    AudioSystem* sys = world().GetService<AudioSystem>();
    if (sys) {
        if (main_) sys->backend().Stop(main_->id);
        for (const Voice& v : oneShots_) sys->backend().Stop(v.id);
        sys->Untrack(*this);
    }
    // The state is cleared even without an audio system.
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    // Syncing now lets the backend hear of the pause without waiting for the next OnRender.
    if (AudioSystem* sys = world().GetService<AudioSystem>())
        Sync(sys->backend(), world().time().timeScale == 0);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (AudioSystem* sys = world().GetService<AudioSystem>())
        Sync(sys->backend(), world().time().timeScale == 0);
}

void AudioSource::Awake() {
    oneShots_.reserve(
        16);  // room for overlapping one-shots (a cash count ticks fast), taken with the component
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Sends only what differs from the values last told, so an unchanged voice costs no backend calls.
// `told` must be updated last, or the same change would be sent again every frame.
void AudioSource::SyncVoice(Voice& v, AudioBackend& backend, bool worldPaused) const {
    Told want = Wanted(v, worldPaused);
    if (want.volume != v.told.volume) backend.SetVolume(v.id, want.volume);
    if (want.pitch != v.told.pitch) backend.SetPitch(v.id, want.pitch);
    if (want.loop != v.told.loop) backend.SetLoop(v.id, want.loop);
    if (want.mute != v.told.mute) backend.SetMute(v.id, want.mute);
    if (want.paused != v.told.paused) backend.SetPaused(v.id, want.paused);
    v.told = want;
}

void AudioSource::Sync(AudioBackend& backend, bool worldPaused) {
    if (main_ && !MainCurrent()) {  // `clip` was changed under it
        backend.Stop(main_->id);
        main_.reset();
    }
    if (main_) SyncVoice(*main_, backend, worldPaused);
    for (Voice& v : oneShots_) SyncVoice(v, backend, worldPaused);
}

void AudioSource::Advance(double dt, int64_t frame, AudioBackend& backend) {
    // Done before the pause check, so a replaced clip is dropped even while time stands still.
    if (main_ && !MainCurrent()) {
        backend.Stop(main_->id);
        main_.reset();
    }
    // Written as !(dt > 0) so that a NaN step is refused as well.
    if (paused_ || !(dt > 0)) return;
    // The position counts up even when playing backwards, so pitch -2 ends as soon as pitch 2: a
    // step of 0.02 plays 0.04 seconds. At pitch 0 the voice never ends.
    const double played = dt * std::fabs(pitch);
    // Returns true when the voice has finished.
    auto step = [&](Voice& v, bool looping) {
        if (v.startFrame == frame) return false;  // started during this frame: its time begins now
        double len = LengthOf(*v.clip);
        v.position += played;
        if (looping) {
            // Keeps the overshoot: 2.03 in a 2 second clip goes on from 0.03. The length is above
            // 0 because Play and PlayOneShot refuse empty clips.
            v.position = std::fmod(v.position, len);
            return false;
        }
        if (v.position < len - kEndSlack) return false;
        backend.Stop(v.id);
        return true;
    };
    if (main_ && step(*main_, loop)) main_.reset();
    // The test also ages each voice and stops it on the backend, so it must run just once per
    // voice in a frame.
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](Voice& v) { return step(v, false); }),
        oneShots_.end());
}

}  // namespace ss
