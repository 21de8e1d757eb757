/*
 * Checks and converts the JSON values that ops receive, and resolves the paths found in field
 * values. The Require functions throw DriverError, which becomes the reply's error as it stands.
 * DriverFieldContext throws FieldError instead, so that the op setting a field can add the field's
 * name. IntOf and FloatOf return nothing on a misfit and leave the wording to the caller.
 */
#include "app/driver_args.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/driver.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace ss {

GameObject* DriverFieldContext::ResolveObject(std::string_view path) {
    GameObject* o = world_.Find(path);
    if (o) return o;
    // A path such as "Props/Crate" that matches no object is tried as a prefab; one starting with
    // '/' or '.' is not.
    if (!path.empty() && path.front() != '/' && path.front() != '.') {
        try {
            return world_.assets().LoadPrefab(path);
        } catch (const ContentError& e) {
            throw FieldError(e.what());
        }
    }
    throw FieldError("no object at " + std::string(path));
}

std::shared_ptr<Asset> DriverFieldContext::LoadAsset(std::string_view path, std::type_index type) {
    try {
        return world_.assets().Load(path, type);
    } catch (const ContentError& e) {
        throw FieldError(e.what());
    }
}

std::string DriverFieldContext::PathOf(const GameObject& o) {
    return o.path();
}

// The result refers into c and must not outlive it. A key whose value is null counts as present.
const Json& Require(const Json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end()) throw DriverError(std::string("missing \"") + key + "\"");
    return *it;
}

std::string RequireString(const Json& c, const char* key) {
    const Json& v = Require(c, key);
    if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

double RequireNumber(const Json& c, const char* key) {
    const Json& v = Require(c, key);
    if (!v.is_number()) throw DriverError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

double RequireSeconds(const Json& c, const char* key) {
    double s = RequireNumber(c, key);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(s >= 0 && s <= kMaxWaitSeconds))
        throw DriverError(std::string("\"") + key + "\" must be from 0 to 3600 seconds");
    return s;
}

std::optional<int> IntOf(const Json& j) {
    // Unsigned values come first because is_number_integer is true for them as well, and reading
    // 18446744073709551615 as int64_t would give -1 and pass the range test.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(j.get<uint64_t>());
    }
    if (j.is_number_integer()) {
        int64_t n = j.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

std::optional<float> FloatOf(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // The range is tested as a double because casting an out-of-range double to float is
    // undefined: 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

Json Vec(Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

}  // namespace ss
