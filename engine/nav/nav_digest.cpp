/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and writes them as hex. A Sha256 is
 * ready once constructed, takes its data in any number of Update calls and ends with one Finish;
 * libcrypto failures become exceptions.
 */
#include "engine/nav/nav_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ss {

void Sha256::Free::operator()(evp_md_ctx_st* ctx) const {
    EVP_MD_CTX_free(ctx);
}

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    // Only an allocation can fail here; there is no digest to give without it.
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256: libcrypto could not start a digest");
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t size) {
    if (size > 0 && EVP_DigestUpdate(ctx_.get(), data, size) != 1)
        throw std::runtime_error("SHA-256: libcrypto refused the data");
}

// Finalises the context, so neither Update nor a second Finish may follow on the same object.
NavDigest Sha256::Finish() {
    NavDigest out{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &length) != 1 || length != out.size())
        throw std::runtime_error("SHA-256: libcrypto could not finish the digest");
    return out;
}

NavDigest DigestOf(const std::string& bytes) {
    Sha256 s;
    s.Update(bytes.data(), bytes.size());
    return s.Finish();
}

std::string Hex(const NavDigest& d) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(d.size() * 2);
    // High half first: 0xAF becomes "af", and 32 bytes give 64 characters.
    for (uint8_t b : d) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace ss
