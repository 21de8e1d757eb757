/*
 * Packs baked navmesh tiles into one string of bytes and reads them back from a file. Encoding
 * gathers the distinct tiles by input digest, then writes header, blob table, surface lists and
 * data in the order the NavTileFile constructor reads them, so the two must change together.
 * Opening checks the whole index and keeps the descriptor; tile data is read later through Read,
 * by way of the lookup object that ForSurface hands out. That object refers into the file it came
 * from, which must outlive it.
 */
#include "engine/nav/nav_tile_file.h"

#include <DetourNavMesh.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace ss {

namespace {

constexpr char kMagic[8] = {'S', 'S', 'N', 'A', 'V', 'T', 'L', '1'};
// The sums follow the fields in the order they are written: 28 bytes here, 80 for a blob's row. A
// field added to either must be added to its sum, or indexSize and every data offset come out
// wrong.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 4 + 8;
constexpr size_t kBlobSize = 32 + 32 + 4 + 4 + 8;
// No surface path or tile count of a real file comes near these; a larger one is a broken file.
constexpr uint32_t kMaxPath = 4096;
constexpr uint32_t kMaxTiles = 4096;

// Shifting puts the low byte first whatever the machine's own byte order: 0x01020304 is stored as
// 04 03 02 01, which Reader::U32 puts together again.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutDigest(std::string& out, const NavDigest& d) {
    out.append(reinterpret_cast<const char*>(d.data()), d.size());
}

// Used both when writing the table and when checking a blob in Read, so the two digests can be
// compared.
NavDigest DigestOfBytes(const unsigned char* p, size_t n) {
    Sha256 s;
    s.Update(p, n);
    return s.Finish();
}

// Reads the index's numbers in order; running past the end names the place.
class Reader {
public:
    Reader(const std::string& bytes, const std::string& label) : bytes_(bytes), label_(label) {}
    const unsigned char* Take(size_t n, const char* what) {
        // at_ never passes the size, so the subtraction cannot wrap, while at_ + n could for a
        // huge n.
        if (bytes_.size() - at_ < n)
            throw NavTileFileError(label_ + ": the index ends at byte " + std::to_string(bytes_.size()) +
                                   " inside " + what);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
        at_ += n;
        return p;
    }
    uint32_t U32(const char* what) {
        const unsigned char* p = Take(4, what);
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    uint64_t U64(const char* what) {
        // The low half is read in a statement of its own: C++ does not fix which operand of | is
        // evaluated first, so two reads in one expression could swap the halves.
        const uint64_t lo = U32(what);
        return lo | uint64_t{U32(what)} << 32;
    }
    NavDigest Digest(const char* what) {
        NavDigest d;
        std::memcpy(d.data(), Take(d.size(), what), d.size());
        return d;
    }
    size_t at() const { return at_; }
    bool done() const { return at_ == bytes_.size(); }

private:
    // Both strings are held by reference and must outlive the reader.
    const std::string& bytes_;
    const std::string& label_;
    size_t at_ = 0;
};

// pread may give fewer bytes than asked, so the loop goes on from where it stopped. It takes the
// offset as an argument and leaves the descriptor's own position alone, which lets the const Read
// use the shared descriptor. Asking for zero bytes succeeds at once.
bool ReadAt(int fd, void* into, size_t n, uint64_t offset) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        // Zero is the end of the file and a negative count an error; either fails the whole read,
        // with the buffer perhaps partly filled.
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

class SurfaceTiles : public NavShippedTiles {
public:
    SurfaceTiles(const NavTileFile& file, const NavTileFile::Surface& surface)
        : file_(file), surface_(surface) {}
    // The first tile with these coordinates decides. A differing input digest gives Stale before
    // any data is read; data and polys are set only for a Match. A damaged blob throws out of Read
    // instead of giving an answer.
    Answer Find(int tx, int ty, const NavDigest& input, std::vector<unsigned char>& data,
                int& polys) override {
        for (const NavTileFile::Tile& t : surface_.tiles) {
            if (t.tx != tx || t.ty != ty) continue;
            const NavTileFile::Blob& blob = file_.blobs()[t.blob];
            if (blob.input != input) return Answer::Stale;
            data = file_.Read(blob, tx, ty);
            polys = blob.polys;
            return Answer::Match;
        }
        return Answer::None;
    }

private:
    const NavTileFile& file_;
    const NavTileFile::Surface& surface_;
};

}  // namespace

// For example, one surface with a 6-byte path and two tiles of the same input, whose data is 100
// bytes: the surface part takes 4 + 6 + 4 + 2 * 12 = 38 bytes, the index 28 + 80 + 38 = 146, and
// the one blob lies at offset 146 of a 246-byte file.
std::string EncodeNavTileFile(const std::vector<NavSurfaceTiles>& surfaces) {
    std::vector<const NavTileRecord*> blobs;
    std::map<NavDigest, uint32_t> blobOf;
    // emplace succeeds only for a digest not met before, and the number it stores is the place the
    // blob is about to take. Inputs A, B, A give blobs 0 and 1, and the third tile names blob 0.
    for (const NavSurfaceTiles& s : surfaces)
        for (const NavTileRecord& t : s.tiles)
            if (blobOf.emplace(t.input, static_cast<uint32_t>(blobs.size())).second) blobs.push_back(&t);

    // The surface part is built first because its length goes into indexSize, which the header and
    // the blobs' offsets need.
    std::string index;
    for (const NavSurfaceTiles& s : surfaces) {
        PutU32(index, static_cast<uint32_t>(s.surface.size()));
        index += s.surface;
        PutU32(index, static_cast<uint32_t>(s.tiles.size()));
        for (const NavTileRecord& t : s.tiles) {
            // A negative coordinate passes through unsigned and back: -1 is stored as 0xffffffff
            // and the constructor's cast makes it -1 again.
            PutU32(index, static_cast<uint32_t>(t.tx));
            PutU32(index, static_cast<uint32_t>(t.ty));
            PutU32(index, blobOf.at(t.input));
        }
    }
    const uint64_t indexSize = kHeaderSize + kBlobSize * blobs.size() + index.size();
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, DT_NAVMESH_VERSION);
    PutU32(out, static_cast<uint32_t>(surfaces.size()));
    PutU32(out, static_cast<uint32_t>(blobs.size()));
    PutU64(out, indexSize);
    uint64_t offset = indexSize;
    for (const NavTileRecord* b : blobs) {
        PutDigest(out, b->input);
        PutDigest(out, DigestOfBytes(b->data.data(), b->data.size()));
        PutU32(out, static_cast<uint32_t>(b->polys));
        PutU32(out, static_cast<uint32_t>(b->data.size()));
        PutU64(out, offset);
        offset += b->data.size();
    }
    out += index;
    // The data must follow in the table's order, since the offsets above were added up in that
    // order.
    for (const NavTileRecord* b : blobs)
        out.append(reinterpret_cast<const char*>(b->data.data()), b->data.size());
    return out;
}

NavTileFile::NavTileFile(const std::filesystem::path& file, std::string label) : label_(std::move(label)) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw NavTileFileError(label_ + ": cannot be opened: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ::close(fd_);
        throw NavTileFileError(label_ + ": cannot be read: " + std::strerror(errno));
    }
    fileSize_ = static_cast<uint64_t>(st.st_size);
    // A destructor does not run for an object whose constructor throws, so from here on the catch
    // below closes the descriptor.
    try {
        std::string head(kHeaderSize, '\0');
        if (fileSize_ < kHeaderSize || !ReadAt(fd_, head.data(), head.size(), 0))
            throw NavTileFileError(label_ + ": shorter than its " + std::to_string(kHeaderSize) +
                                   "-byte header");
        if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0)
            throw NavTileFileError(label_ +
                                   ": not a navmesh tile file (its first bytes are not \"SSNAVTL1\")");
        Reader h(head, label_);
        h.Take(sizeof kMagic, "the header");
        const uint32_t version = h.U32("the header");
        if (version != DT_NAVMESH_VERSION)
            throw NavTileFileError(label_ + ": its tiles are of Detour's version " + std::to_string(version) +
                                   ", this build reads version " + std::to_string(DT_NAVMESH_VERSION));
        const uint32_t surfaceCount = h.U32("the header");
        const uint32_t blobCount = h.U32("the header");
        const uint64_t indexSize = h.U64("the header");
        // Bounding the index by the file's size also bounds the allocations that follow. The
        // product is taken in 64 bits, where a 32-bit count times 80 cannot overflow; two blobs
        // need an index of at least 28 + 160 = 188 bytes.
        if (indexSize > fileSize_ || indexSize < kHeaderSize + uint64_t{kBlobSize} * blobCount)
            throw NavTileFileError(label_ + ": the header gives an index of " + std::to_string(indexSize) +
                                   " bytes for " + std::to_string(blobCount) + " tiles in a file of " +
                                   std::to_string(fileSize_));
        std::string index(indexSize, '\0');
        if (!ReadAt(fd_, index.data(), index.size(), 0))
            throw NavTileFileError(label_ + ": the index cannot be read");
        // indexSize counts from the start of the file, so the header is read a second time with
        // the index and skipped here.
        Reader r(index, label_);
        r.Take(kHeaderSize, "the header");
        blobs_.resize(blobCount);
        for (uint32_t i = 0; i < blobCount; ++i) {
            Blob& b = blobs_[i];
            b.input = r.Digest("the tile table");
            b.data = r.Digest("the tile table");
            b.polys = static_cast<int>(r.U32("the tile table"));
            b.size = r.U32("the tile table");
            b.offset = r.U64("the tile table");
            // The offset is checked first, so the subtraction cannot wrap. In a file of 246 bytes
            // a blob at 146 may have 100 bytes but not 101.
            if (b.offset < indexSize || b.offset > fileSize_ || b.size > fileSize_ - b.offset)
                throw NavTileFileError(label_ + ": tile " + std::to_string(i) + " lies at bytes " +
                                       std::to_string(b.offset) + "+" + std::to_string(b.size) +
                                       ", outside the file's data (" + std::to_string(indexSize) + " to " +
                                       std::to_string(fileSize_) + ")");
        }
        // Every surface takes at least its path's length and its tile count: a count the index
        // cannot hold is a broken file, not something to allocate for.
        if (surfaceCount > (index.size() - r.at()) / 8)
            throw NavTileFileError(label_ + ": the header lists " + std::to_string(surfaceCount) +
                                   " surfaces, more than the index's " +
                                   std::to_string(index.size() - r.at()) + " bytes of surfaces can hold");
        surfaces_.resize(surfaceCount);
        for (uint32_t i = 0; i < surfaceCount; ++i) {
            Surface& s = surfaces_[i];
            const uint32_t length = r.U32("a surface's path");
            if (length > kMaxPath)
                throw NavTileFileError(label_ + ": surface " + std::to_string(i) + " has a path of " +
                                       std::to_string(length) + " bytes");
            s.path.assign(reinterpret_cast<const char*>(r.Take(length, "a surface's path")), length);
            const uint32_t tiles = r.U32("a surface's tiles");
            // A tile's entry is three 4-byte numbers, so the list must fit into what is left
            // before room is made for it.
            if (tiles > kMaxTiles || uint64_t{tiles} * 12 > index.size() - r.at())
                throw NavTileFileError(label_ + ": surface " + s.path + " lists " + std::to_string(tiles) +
                                       " tiles, more than the index holds");
            s.tiles.resize(tiles);
            for (Tile& t : s.tiles) {
                t.tx = static_cast<int>(r.U32("a surface's tiles"));
                t.ty = static_cast<int>(r.U32("a surface's tiles"));
                t.blob = r.U32("a surface's tiles");
                // Checked once here because SurfaceTiles::Find uses the number as an index without
                // a check.
                if (t.blob >= blobCount)
                    throw NavTileFileError(label_ + ": surface " + s.path + " names tile " +
                                           std::to_string(t.blob) + " of " + std::to_string(blobCount));
            }
        }
        if (!r.done())
            throw NavTileFileError(label_ + ": " + std::to_string(index.size() - r.at()) +
                                   " bytes left over after the index");
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

NavTileFile::~NavTileFile() {
    if (fd_ >= 0) ::close(fd_);
}

const NavTileFile::Surface* NavTileFile::Find(std::string_view surfacePath) const {
    // Of two surfaces with the same path the first is found. The pointer stays good as long as the
    // file object, whose list does not change after construction.
    for (const Surface& s : surfaces_)
        if (s.path == surfacePath) return &s;
    return nullptr;
}

// The digest is checked before the header is looked at. Empty data is returned as it is, without a
// header check; other data fits only the one tile position its header names.
std::vector<unsigned char> NavTileFile::Read(const Blob& blob, int tx, int ty) const {
    const std::string where = label_ + ": tile " + std::to_string(tx) + "," + std::to_string(ty);
    std::vector<unsigned char> data(blob.size);
    if (!ReadAt(fd_, data.data(), data.size(), blob.offset))
        throw NavTileFileError(where + " cannot be read");
    if (DigestOfBytes(data.data(), data.size()) != blob.data)
        throw NavTileFileError(where + ": its bytes do not match their digest (the file is damaged)");
    if (!data.empty()) {
        dtMeshHeader header;
        if (data.size() < sizeof header)
            throw NavTileFileError(where + ": shorter than Detour's tile header");
        // Copied out because a byte buffer need not be aligned for the header's type.
        std::memcpy(&header, data.data(), sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x != tx ||
            header.y != ty)
            throw NavTileFileError(where + ": Detour's header does not describe tile " + std::to_string(tx) +
                                   "," + std::to_string(ty) + " of this version");
    }
    return data;
}

std::unique_ptr<NavShippedTiles> NavTileFile::ForSurface(std::string_view surfacePath) const {
    const Surface* s = Find(surfacePath);
    if (!s) return nullptr;
    return std::make_unique<SurfaceTiles>(*this, *s);
}

}  // namespace ss
