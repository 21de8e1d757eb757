#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/nav_digest.h"
#include "engine/nav/nav_mesh.h"

namespace ss {

// A tile file that cannot be used; the message names the file and the place.
class NavTileFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tiles one surface baked, by its object's path.
struct NavSurfaceTiles {
    std::string surface;
    std::vector<NavTileRecord> tiles;  // with digests and data
};

// Navmesh tiles baked ahead, one file per scene (content/nav/<scene>.nav): for each surface the
// tiles its bake makes, each with the digest of the input it was baked from, so that a level start
// copies them instead of baking. Tiles shared by several surfaces are stored once. Layout, all
// numbers little-endian:
//   "SSNAVTL1", u32 Detour's tile version, u32 surfaces, u32 blobs, u64 index size
//   blobs:    digest of the input [32], digest of the data [32], i32 polygons, u32 size, u64 offset
//   surfaces: u32 path length, path, u32 tiles, then per tile i32 x, i32 y, u32 blob
//   the blobs' data (Detour's tile data as dtCreateNavMeshData made it)
std::string EncodeNavTileFile(const std::vector<NavSurfaceTiles>& surfaces);

class NavTileFile {
public:
    struct Blob {
        NavDigest input{}, data{};
        int polys = 0;
        uint32_t size = 0;
        uint64_t offset = 0;
    };
    struct Tile {
        int tx = 0, ty = 0;
        uint32_t blob = 0;
    };
    struct Surface {
        std::string path;
        std::vector<Tile> tiles;
    };

    // Reads the index only; the tiles are read when asked for. `label` names the file in messages.
    // Throws NavTileFileError.
    NavTileFile(const std::filesystem::path& file, std::string label);
    ~NavTileFile();
    NavTileFile(const NavTileFile&) = delete;
    NavTileFile& operator=(const NavTileFile&) = delete;

    const std::string& label() const { return label_; }
    const std::vector<Blob>& blobs() const { return blobs_; }
    const std::vector<Surface>& surfaces() const { return surfaces_; }
    const Surface* Find(std::string_view surfacePath) const;
    // A blob's data, checked against its digest and Detour's header. Throws NavTileFileError.
    std::vector<unsigned char> Read(const Blob& blob, int tx, int ty) const;

    // The shipped tiles of one surface, for BakeNavMesh; null when the file has none for it.
    std::unique_ptr<NavShippedTiles> ForSurface(std::string_view surfacePath) const;

private:
    std::string label_;
    int fd_ = -1;
    uint64_t fileSize_ = 0;
    std::vector<Blob> blobs_;
    std::vector<Surface> surfaces_;
};

}  // namespace ss
