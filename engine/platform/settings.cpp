#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace ss {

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
    if (auto it = doc_.find(std::string(key)); it != doc_.end()) return &*it;
    const Json* node = &doc_;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        std::string part(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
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
        std::string got = JsonTypeName(*v);
        if (!IsSecretKey(key)) got += " " + v->dump();
        log_.ContentError(file_,
                          "setting \"" + std::string(key) + "\": expected " + expected + ", got " + got);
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
    return v ? v->get<int>() : 0;
}

}  // namespace ss
