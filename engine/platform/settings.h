#pragma once
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class Log;

// The build's settings (content/settings.json): advertising signature, policy and store links and
// the like. Keys may name nested objects with dots ("ads.signature"). A key that is missing or of
// the wrong kind is logged as a content error naming the file and the key, and reads as empty.
// Values of keys that look secret (signature, key, secret, token, password) never reach the log.
class Settings {
public:
    Settings(Json doc, std::string file, Log& log)
        : doc_(std::move(doc)), file_(std::move(file)), log_(log) {}

    bool HasKey(std::string_view key) const { return Lookup(key) != nullptr; }
    std::string GetString(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    int GetInt(std::string_view key) const;

    const std::string& file() const { return file_; }
    static bool IsSecretKey(std::string_view key);

private:
    const Json* Lookup(std::string_view key) const;
    const Json* Typed(std::string_view key, bool (Json::*isKind)() const noexcept,
                      const char* expected) const;

    Json doc_;
    std::string file_;
    Log& log_;
};

}  // namespace ss
