// Opening a navmesh tile file: any bytes either open (and then every tile of every surface reads, or
// fails with a NavTileFileError) or fail with a NavTileFileError; a tile that reads goes into a
// Detour mesh.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/nav_tile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        auto d = std::filesystem::temp_directory_path() / ("ss-nav-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d / "tiles.nav";
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        ss::NavTileFile tiles(file, "nav/tiles.nav");
        for (const ss::NavTileFile::Surface& s : tiles.surfaces()) {
            auto shipped = tiles.ForSurface(s.path);
            if (!shipped) __builtin_trap();  // every listed surface is found
            for (const ss::NavTileFile::Tile& t : s.tiles) {
                std::vector<unsigned char> bytes;
                int polys = 0;
                try {
                    if (shipped->Find(t.tx, t.ty, tiles.blobs()[t.blob].input, bytes, polys) !=
                        ss::NavShippedTiles::Answer::Match)
                        continue;
                } catch (const ss::NavTileFileError&) {
                    continue;
                }
                if (bytes.empty()) continue;
                dtNavMesh mesh;
                dtNavMeshParams params{};
                params.tileWidth = params.tileHeight = 25.6f;
                params.maxTiles = 1;
                params.maxPolys = 1 << 20;
                if (dtStatusFailed(mesh.init(&params))) continue;
                // The mesh takes a copy it may change; the fuzzer's bytes stay as they were.
                auto* copy = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
                std::memcpy(copy, bytes.data(), bytes.size());
                if (dtStatusFailed(
                        mesh.addTile(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA, 0, nullptr)))
                    dtFree(copy);
            }
        }
    } catch (const ss::NavTileFileError&) {
    }
    return 0;
}
