/*
 * Wires sound into a world: it registers the source type and the clip loader, picks one backend
 * and gives it to a new AudioSystem service, which then owns it.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/wav_audio_backend.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace ss {

void InstallAudio(World& world, bool withDevice, const std::filesystem::path& wavFile) {
    world.registry().Register<AudioSource>("AudioSource");
    world.assets().RegisterLoader<AudioClip>(
        [](const AssetDatabase::Request& r) { return LoadWavFile(r.file, r.contentPath); });
    std::unique_ptr<AudioBackend> backend;
    if (!wavFile.empty()) {
        backend = std::make_unique<WavAudioBackend>(wavFile, world.log());
    } else if (withDevice) {
        auto sdl = std::make_unique<SdlAudioBackend>(world.log());
        // When no device opened, the SDL backend is destroyed at the end of this block and
        // `backend` stays null, which selects the silent one below.
        if (sdl->deviceOpen()) backend = std::move(sdl);
    }
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    world.AddService(std::make_unique<AudioSystem>(world, std::move(backend)));
}

}  // namespace ss
