#pragma once
// The options a benchmark starts the game with: the game's content, the built-in player, no
// window, and a fresh profile in a folder of the benchmark's own (emptied first).
#include <filesystem>
#include <string_view>

#include "app/game_app.h"

namespace ss::bench {

inline std::filesystem::path FreshProfile(std::string_view folder) {
    auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir / "profile.db";
}

inline AppOptions AutoplayOptions(std::string_view folder, int missions) {
    AppOptions o;
    o.contentDir = SS_CONTENT_DIR;
    o.profilePath = FreshProfile(folder);
    o.autoplay = true;
    o.headless = true;
    o.missions = missions;
    return o;
}

}  // namespace ss::bench
