// Opening a profile: any bytes as the profile file either open (and then read and take a write) or
// fail with a ProfileError; a refused file is left exactly as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/profile_store.h"
#include "game/profile/profile_keys.h"

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ss-profile-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::filesystem::path file = dir / "profile.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    try {
        auto store = ss::ProfileStore::Open(file, ss::keys::Schema());
        for (const auto& e : store->All()) (void)store->HasKey(e.key);
        store->SetInt(ss::keys::currentCash, store->GetInt(ss::keys::currentCash) + 1);
        store->Commit();
    } catch (const ss::ProfileError&) {
        if (Read(file) != bytes) std::abort();  // a refused profile must stay untouched
    }
    return 0;
}
