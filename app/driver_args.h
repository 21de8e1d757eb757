#pragma once
// The driver ops' argument checks and field conversions; each throws DriverError with the reply's
// error.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class World;

// Field values as the driver shows and takes them: objects and components as paths, assets as paths.
class DriverFieldContext : public FieldContext {
public:
    explicit DriverFieldContext(World& w) : world_(w) {}
    GameObject* ResolveObject(std::string_view path) override;
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override;
    std::string PathOf(const GameObject& o) override;

private:
    World& world_;
};

const Json& Require(const Json& c, const char* key);
std::string RequireString(const Json& c, const char* key);
double RequireNumber(const Json& c, const char* key);

// Game seconds one wait or until may run, and frames one frames command may step: about an hour of
// play, so a typo of a few zeros is an error instead of a session that seems to hang.
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxFrames = 216000;

// A number of game seconds from 0 to kMaxWaitSeconds.
double RequireSeconds(const Json& c, const char* key);

// A JSON integer that fits an int, or nothing (a float, or a value past the 32-bit range).
std::optional<int> IntOf(const Json& j);
// A JSON number that fits a float.
std::optional<float> FloatOf(const Json& j);

Json Vec(Vector3 v);

}  // namespace ss
