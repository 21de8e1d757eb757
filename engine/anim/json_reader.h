#pragma once
// Strict reading of the animation content files: every key is checked, and every message says
// where in the file it went wrong ("controllers/door.json: layers[0].states[1]: ...").
#include <set>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss::anim_detail {

class JsonReader {
public:
    // Throws ContentError when `j` is not an object.
    JsonReader(const Json& j, std::string place);

    const std::string& place() const { return place_; }
    std::string Sub(std::string_view key) const;
    std::string Sub(std::string_view key, size_t index) const;
    const Json* Find(std::string_view key);

    std::string RequiredString(std::string_view key);
    std::string String(std::string_view key, std::string fallback);
    double RequiredNumber(std::string_view key);
    double Number(std::string_view key, double fallback);
    bool Bool(std::string_view key, bool fallback);
    // An absent key reads as an empty array.
    const Json& Array(std::string_view key);

    // Fails on any key that was never asked for: a misspelt key would otherwise be ignored.
    void Done() const;

    [[noreturn]] void Fail(std::string_view what) const { FailAt(place_, what); }
    [[noreturn]] static void FailAt(std::string_view place, std::string_view what);

private:
    const Json& j_;
    std::string place_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace ss::anim_detail
