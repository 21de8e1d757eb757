/*
 * Looks up settings by key in a parsed JSON document and converts them to strings, booleans or
 * integers. Each getter goes through Typed, which finds the value with Lookup, checks its kind and
 * logs a content error when either step fails; the getter then returns an empty string, false or
 * 0. HasKey uses Lookup alone and so logs nothing.
 */
#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/log.h"

namespace ss {

// Matches parts of words in any letter case, so it leans toward secrecy: "AdSignature" counts, and
// so does "monkey", which contains "key".
bool Settings::IsSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"signature", "key", "secret", "token", "password"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

const Json* Settings::Lookup(std::string_view key) const {
    if (!doc_.is_object()) return nullptr;
    // The whole key is tried first, so a top-level member literally named "ads.signature" wins
    // over the member signature inside ads. The returned pointer refers into doc_ and is valid
    // only as long as that is.
    if (auto it = doc_.find(std::string(key)); it != doc_.end()) return &*it;
    const Json* node = &doc_;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        std::string part(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // A path that runs on through a plain value, such as "a.b" where a is a number, ends here
        // as missing.
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
}

const Json* Settings::Typed(std::string_view key, bool (Json::*isKind)() const noexcept,
                            const char* expected) const {
    const Json* v = Lookup(key);
    if (!v) {
        log_.ContentError(file_, "setting \"" + std::string(key) + "\" is missing");
        return nullptr;
    }
    if (!(v->*isKind)()) {
        // Only the kind of value: the file's text never reaches the log (it holds the ad signature).
        log_.ContentError(file_, "setting \"" + std::string(key) + "\": expected " + expected + ", got " +
                                     JsonTypeName(*v));
        return nullptr;
    }
    return v;
}

std::string Settings::GetString(std::string_view key) const {
    const Json* v = Typed(key, &Json::is_string, "a string");
    return v ? v->get<std::string>() : std::string();
}

bool Settings::GetBool(std::string_view key) const {
    const Json* v = Typed(key, &Json::is_boolean, "true or false");
    return v && v->get<bool>();
}

int Settings::GetInt(std::string_view key) const {
    const Json* v = Typed(key, &Json::is_number_integer, "an integer");
    if (!v) return 0;
    // An unsigned value past the int64 range would wrap when converted: 18446744073709551615 would
    // become -1 and pass the range check. Such values are replaced by INT64_MAX so that the check
    // below rejects them.
    int64_t n = v->is_number_unsigned() && v->get<uint64_t>() > INT32_MAX ? INT64_MAX : v->get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) {
        log_.ContentError(file_, "setting \"" + std::string(key) + "\": the integer is out of range");
        return 0;
    }
    return static_cast<int>(n);
}

}  // namespace ss
