/*
 * Reads one JSON object strictly. The getters record the keys they ask for, and Done, called last,
 * rejects the keys left over. Failures end in FailAt, which throws ContentError with the place in
 * front. The reader only refers to the JSON, which must outlive it.
 */
#include "engine/anim/json_reader.h"

#include "engine/scene/assets.h"

namespace ss::anim_detail {

JsonReader::JsonReader(const Json& j, std::string place) : j_(j), place_(std::move(place)) {
    if (!j_.is_object()) Fail(std::string("expected an object, got ") + JsonTypeName(j_));
}

// At the root the key stands alone; below it, "layers[0]" and "name" give "layers[0].name".
std::string JsonReader::Sub(std::string_view key) const {
    return place_.empty() ? std::string(key) : place_ + "." + std::string(key);
}

std::string JsonReader::Sub(std::string_view key, size_t index) const {
    return Sub(key) + "[" + std::to_string(index) + "]";
}

// A key holding null is still found, so the typed getters report a wrong type for it instead of
// using their fallback.
const Json* JsonReader::Find(std::string_view key) {
    seen_.emplace(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

std::string JsonReader::RequiredString(std::string_view key) {
    const Json* v = Find(key);
    if (!v) FailAt(Sub(key), "missing");
    if (!v->is_string() || v->get<std::string>().empty())
        FailAt(Sub(key), std::string("expected a non-empty string, got ") + JsonTypeName(*v));
    return v->get<std::string>();
}

std::string JsonReader::String(std::string_view key, std::string fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) FailAt(Sub(key), std::string("expected a string, got ") + JsonTypeName(*v));
    return v->get<std::string>();
}

double JsonReader::RequiredNumber(std::string_view key) {
    const Json* v = Find(key);
    if (!v) FailAt(Sub(key), "missing");
    if (!v->is_number()) FailAt(Sub(key), std::string("expected a number, got ") + JsonTypeName(*v));
    return v->get<double>();
}

double JsonReader::Number(std::string_view key, double fallback) {
    return j_.contains(key) ? RequiredNumber(key) : (seen_.emplace(key), fallback);
}

bool JsonReader::Bool(std::string_view key, bool fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) FailAt(Sub(key), std::string("expected true or false, got ") + JsonTypeName(*v));
    return v->get<bool>();
}

// The empty array is static because a reference to it is returned.
const Json& JsonReader::Array(std::string_view key) {
    static const Json kEmpty = Json::array();
    const Json* v = Find(key);
    if (!v) return kEmpty;
    if (!v->is_array()) FailAt(Sub(key), std::string("expected an array, got ") + JsonTypeName(*v));
    return *v;
}

// Checks this object's own keys only; nested objects need their own reader. Called too early, it
// would reject valid keys not yet asked for.
void JsonReader::Done() const {
    for (auto& [key, value] : j_.items())
        if (!seen_.count(key)) FailAt(Sub(key), "unknown key");
}

void JsonReader::FailAt(std::string_view place, std::string_view what) {
    throw ContentError(place.empty() ? std::string(what) : std::string(place) + ": " + std::string(what));
}

}  // namespace ss::anim_detail
