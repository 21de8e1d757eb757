#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ss {

// The navmesh tiles every scene of the build bakes as the game starts it (each level of an
// environment scene once), baked afresh: the contents of content/nav/, by content path.
struct ShippedNavTiles {
    std::map<std::string, std::string> files;  // "nav/1_scifi1.nav" -> its bytes
    std::vector<std::string> errors;           // scenes that did not load or bake
};
ShippedNavTiles BakeShippedNavTiles(const std::filesystem::path& contentDir);

// What differs between the tiles of a fresh bake and the files under content/nav/: one line per
// file that is missing, out of date or left over. Empty when they are the same bytes.
std::vector<std::string> NavTileDrift(const ShippedNavTiles& fresh, const std::filesystem::path& contentDir);

// `sector-strike nav-tiles [--check]`: writes content/nav/, or with check reports drift (exit 1).
int RunNavTiles(const std::filesystem::path& contentDir, bool check);

}  // namespace ss
