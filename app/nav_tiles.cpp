/*
 * Bakes navmesh tile files by loading the scenes of the build in a headless world and recording
 * what their surfaces bake, then either compares the result with the content folder or writes it
 * there. The bake returns its files in memory, keyed by path relative to the content folder, and
 * both the comparison and the writing work from that map. A bake with errors goes no further,
 * since its incomplete map would make good files look left over.
 */
#include "app/nav_tiles.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_tile_file.h"
#include "engine/nav/navigation.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_placement_manager.h"
#include "game/profile/user_stats_holder.h"

namespace ss {

namespace {

// One frame is stepped after each load, because the surfaces bake as the scene starts and not
// while it loads.
constexpr double kFrame = 1.0 / 60.0;

// Returns false, with the output untouched, when the file cannot be opened. Binary mode keeps the
// bytes exact for the comparison.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Where two tile files first differ, in words.
std::string FirstDifference(const std::filesystem::path& file, const std::string& label,
                            const std::string& fresh) {
    // The fresh bytes go through a file of their own to be read the same way.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() /
        ("ss-nav-" + std::to_string(::getpid()) + "-" + file.filename().string());
    // Deletes the temporary file on each way out, exceptions included. The error code form keeps
    // the destructor from throwing.
    struct Remove {
        const std::filesystem::path& file;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
    } remove{tmp};
    try {
        NavTileFile shipped(file, label);
        {
            // The inner scope closes the stream, so the bytes are on disk before the file is
            // opened for reading.
            std::ofstream out(tmp, std::ios::binary);
            out.write(fresh.data(), static_cast<std::streamsize>(fresh.size()));
        }
        std::string what;
        {
            // Declared in a scope of its own so that the reader is gone before the temporary file
            // is removed. The text stays empty as long as no difference is found, and the loops
            // stop at the first one.
            NavTileFile baked(tmp, label + " (fresh)");
            for (const NavTileFile::Surface& s : baked.surfaces()) {
                const NavTileFile::Surface* old = shipped.Find(s.path);
                if (!old) {
                    what = "surface " + s.path + " is not in it";
                    break;
                }
                for (const NavTileFile::Tile& t : s.tiles) {
                    const std::string tile =
                        "surface " + s.path + ", tile " + std::to_string(t.tx) + "," + std::to_string(t.ty);
                    const NavTileFile::Tile* o = nullptr;
                    // Tiles are matched by coordinates and not by position in the list, so a
                    // different order alone is not reported as a difference.
                    for (const NavTileFile::Tile& candidate : old->tiles)
                        if (candidate.tx == t.tx && candidate.ty == t.ty) o = &candidate;
                    // A tile refers to its data by index into its own file's blobs, so indices of
                    // the two files must not be compared with each other. Different input already
                    // explains different bytes, so the data is read only when the input agrees.
                    if (!o || shipped.blobs()[o->blob].input != baked.blobs()[t.blob].input) {
                        what = tile + " (baked from other input)";
                        break;
                    }
                    // Caught here rather than by the outer handler so that the message still names
                    // the surface and tile that could not be read.
                    try {
                        if (shipped.Read(shipped.blobs()[o->blob], t.tx, t.ty) !=
                            baked.Read(baked.blobs()[t.blob], t.tx, t.ty))
                            what = tile + " (other bytes)";
                    } catch (const NavTileFileError& e) {
                        what = tile + ": " + e.what();
                    }
                    if (!what.empty()) break;
                }
                if (!what.empty()) break;
            }
        }
        return what.empty() ? "the same tiles, laid out differently" : "first at " + what;
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

// Loads each scene of the build and gathers its baked surfaces; an environment scene is loaded
// once per level. Failures are collected in the errors while the remaining scenes still run,
// except that a world that cannot be created ends the bake at once.
ShippedNavTiles BakeShippedNavTiles(const std::filesystem::path& contentDir) {
    ShippedNavTiles out;
    AppOptions options;
    options.contentDir = contentDir;
    options.validate = true;  // no profile of the player's: an empty one in memory
    options.headless = true;
    std::unique_ptr<World> world;
    try {
        world = CreateGameWorld(options);
    } catch (const std::exception& e) {
        out.errors.push_back(e.what());
        return out;
    }
    World::Scope scope(*world);
    NavBakeRecorder recorder;
    // Set before the first scene loads, so that no bake goes unrecorded.
    world->Service<Navigation>().SetBakeRecorder(&recorder);
    SceneManager& scenes = world->sceneManager();
    int environment = 0;
    // Environment numbers are counted, not read from the scene: the first scene with a level
    // placement is 1, the next 2. The order of the build's scenes therefore decides which
    // environment is selected.
    for (const std::string& name : scenes.buildScenes()) {
        if (!scenes.LoadSceneNow(name)) {
            out.errors.push_back("scene " + name + " did not load");
            continue;
        }
        auto* placement = world->FindObjectOfType<LevelPlacementManager>();
        auto* record = UserStatsHolder::Instance.Get();
        if (!placement || !record) {
            world->Step(kFrame);  // a scene without levels: its surfaces bake as it starts
            continue;
        }
        // An environment scene: every level is started as the menu starts it.
        ++environment;
        // Each child of the placement object counts as one level. The number is taken now because
        // the loads below replace the scene it came from.
        const int levels = placement->transform().childCount();
        for (int level = 1; level <= levels; ++level) {
            // Fetched anew for each level, so that no pointer has to survive a scene load.
            record = UserStatsHolder::Instance.Get();
            if (!record) break;
            record->selectedEnvID = environment;
            record->selectedLevelID = level;
            // Level 1 uses the scene the outer loop has just loaded. With 20 levels that makes 19
            // further loads here, each after the selection is set and before the frame that starts
            // the level.
            if (level > 1 && !scenes.LoadSceneNow(name)) {
                out.errors.push_back("scene " + name + " did not load for level " + std::to_string(level));
                break;
            }
            world->Step(kFrame);
        }
    }
    // A scene's levels end up together in one file, encoded after the last of them has run. Scenes
    // without a tile file name are passed over.
    for (auto& [sceneFile, surfaces] : recorder.scenes) {
        const std::string file = Navigation::TileFileFor(sceneFile);
        if (!file.empty()) out.files[file] = EncodeNavTileFile(surfaces);
    }
    return out;
}

// Checks both ways: baked files that are missing or differ, then files on disk that the bake did
// not produce. An empty result means that the folder matches.
std::vector<std::string> NavTileDrift(const ShippedNavTiles& fresh, const std::filesystem::path& contentDir) {
    std::vector<std::string> drift;
    for (const auto& [path, bytes] : fresh.files) {
        const std::filesystem::path file = contentDir / path;
        std::string shipped;
        if (!ReadFile(file, shipped))
            drift.push_back("content/" + path + ": missing");
        else if (shipped != bytes)
            drift.push_back("content/" + path + ": differs from a fresh bake (" +
                            FirstDifference(file, "content/" + path, bytes) + ")");
    }
    // With the error code a missing folder gives an empty loop instead of an exception; its files
    // were already reported as missing above.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "nav", ec)) {
        const std::string path = "nav/" + entry.path().filename().string();
        if (!fresh.files.count(path)) drift.push_back("content/" + path + ": no scene of the build bakes it");
    }
    return drift;
}

// Returns 1 for bake errors, for drift under --check and for a file that cannot be written,
// otherwise 0. Nothing in the content folder is changed before the bake has succeeded.
int RunNavTiles(const std::filesystem::path& contentDir, bool check) {
    ShippedNavTiles fresh = BakeShippedNavTiles(contentDir);
    for (const std::string& e : fresh.errors)
        std::fprintf(stderr, "sector-strike: nav-tiles: %s\n", e.c_str());
    if (!fresh.errors.empty()) return 1;
    if (check) {
        const std::vector<std::string> drift = NavTileDrift(fresh, contentDir);
        for (const std::string& d : drift) std::printf("%s\n", d.c_str());
        if (!drift.empty()) {
            std::printf("navmesh tiles out of date: run sector-strike nav-tiles\n");
            return 1;
        }
        return 0;
    }
    std::filesystem::create_directories(contentDir / "nav");
    // Collected first and removed afterwards, because changing a folder while iterating over it
    // may or may not show in the iteration.
    std::vector<std::filesystem::path> leftOver;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "nav"))
        if (!fresh.files.count("nav/" + entry.path().filename().string())) leftOver.push_back(entry.path());
    for (const std::filesystem::path& file : leftOver) {
        std::filesystem::remove(file);
        std::printf("removed %s\n", file.c_str());
    }
    for (const auto& [path, bytes] : fresh.files) {
        // The bytes go to a temporary file beside the target, which the rename then replaces in
        // one step, so an interrupted write does not leave a half-written tile file under the real
        // name.
        const std::filesystem::path file = contentDir / path, tmp = file.string() + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushed explicitly because a full disk may show only when the buffer is written out.
            // Files renamed before the failure stay, and the next successful bake removes the .tmp
            // as left over.
            if (!out.flush()) {
                std::fprintf(stderr, "sector-strike: nav-tiles: cannot write %s\n", tmp.c_str());
                return 1;
            }
        }
        std::filesystem::rename(tmp, file);
        std::printf("wrote content/%s (%zu bytes)\n", path.c_str(), bytes.size());
    }
    return 0;
}

}  // namespace ss
