#pragma once
#include <filesystem>

namespace ss {

class World;

// Registers AudioSource and the WAV clip loader and adds the audio system. With `withDevice` the
// sound goes to an SDL audio device (silent, with a warning, when none opens); without it the
// silent backend keeps the same timing. With `wavFile` the mix goes to that WAV file instead.
void InstallAudio(World& world, bool withDevice, const std::filesystem::path& wavFile = {});

}  // namespace ss
