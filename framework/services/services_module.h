#pragma once
#include <filesystem>

namespace ss {

class World;

// Adds the advertising and analytics stand-ins to a world (once; a second call changes nothing).
void InstallFrameworkServices(World& world);

// Both services append their records to one file (the app's --events FILE). Returns false, with the
// error logged, if it cannot be opened.
bool SetServiceEventsFile(World& world, const std::filesystem::path& path);

}  // namespace ss
