/*
 * Plays the mix through an SDL audio device by queueing samples instead of using a callback. The
 * constructor starts SDL audio, opens a device and rebuilds the mixer at the rate it got; if
 * either step fails it logs a warning and leaves no device, and Render then does nothing.
 * Otherwise Render tops the queue up to a short lead.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace ss {

namespace {
// Enough queued sound to ride out a slow frame, little enough that a shot is heard with it.
constexpr double kLeadSeconds = 0.06;
constexpr int kWantedRate = 48000;
}  // namespace

SdlAudioBackend::SdlAudioBackend(Log& log, const char* driver) : MixingAudioBackend(48000), log_(log) {
    std::string previous;
    bool hadHint = false;
    if (driver) {
        // The hint is shared by the whole process, so its old value is copied here and put back
        // once SDL audio has started.
        if (const char* h = SDL_GetHint(SDL_HINT_AUDIODRIVER)) {
            previous = h;
            hadHint = true;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    }
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) {
        if (hadHint)
            SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
        else
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!subsystem_) {
        log_.Warning(std::string("audio: SDL audio could not start (") + SDL_GetError() +
                     "); falling back to silent audio");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the game's thread
    SDL_AudioSpec have{};
    // The device may choose another rate, but format and channel count stay as asked, which the
    // mixer's stereo floats rely on.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        log_.Warning(std::string("audio: no audio device could be opened (") + SDL_GetError() +
                     "); falling back to silent audio");
        return;
    }
    // Replacing the mixer loses nothing, as no voice can have started yet.
    mixer_ = Mixer(have.freq);
    // SDL opens devices paused, so without this the queue would never drain.
    SDL_PauseAudioDevice(device_, 0);
    log_.Info(std::string("audio: playing on ") + SDL_GetCurrentAudioDriver() + " at " +
              std::to_string(have.freq) + " Hz");
}

SdlAudioBackend::~SdlAudioBackend() {
    // The device must be closed before the subsystem it belongs to is shut down.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Render(double /*unscaledDeltaTime*/) {
    if (!device_) return;  // the sources stop their voices in game time, so nothing piles up
    const size_t frameBytes = 2 * sizeof(float);
    const size_t queued = SDL_GetQueuedAudioSize(device_) / frameBytes;
    // At 48000 Hz the lead is 2880 frames. With 2000 still queued, 880 are mixed, which is 1760
    // floats.
    const auto lead = static_cast<size_t>(kLeadSeconds * mixer_.outputRate());
    // Nothing is mixed when enough is queued, so the voices' positions also wait.
    if (queued >= lead) return;
    const size_t frames = lead - queued;
    buffer_.resize(frames * 2);
    mixer_.Mix(buffer_);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<uint32_t>(buffer_.size() * sizeof(float))) != 0)
        log_.Error(std::string("audio: could not queue sound: ") + SDL_GetError());
}

}  // namespace ss
