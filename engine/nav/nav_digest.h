#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ss {

// SHA-256 of a tile's bake input: shipped tiles are matched by it, so a wrong match would hand an
// edited level the mesh of its old geometry. A strong digest makes that a non-event.
using NavDigest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    NavDigest Finish();

private:
    void Block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

NavDigest DigestOf(const std::string& bytes);
std::string Hex(const NavDigest& d);

}  // namespace ss
