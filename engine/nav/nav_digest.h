#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace ss {

// SHA-256 of a tile's bake input: shipped tiles are matched by it, so a wrong match would hand an
// edited level the mesh of its old geometry. A strong digest makes that a non-event. OpenSSL's
// libcrypto computes it.
using NavDigest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, size_t size);
    NavDigest Finish();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> ctx_;
};

NavDigest DigestOf(const std::string& bytes);
std::string Hex(const NavDigest& d);

}  // namespace ss
