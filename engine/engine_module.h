#pragma once
#include <filesystem>

namespace ss {

class World;

struct EngineOptions {
    bool audioDevice = false;        // mix to the sound card (windowed play); otherwise silent, same timing
    std::filesystem::path audioOut;  // mix into this WAV file instead
};

// Registers the engine's component types and asset loaders and adds its services to a world.
void InstallEngine(World& world, const EngineOptions& options = {});

}  // namespace ss
