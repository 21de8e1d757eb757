#pragma once
#include <span>
#include <string_view>
#include <variant>

#include "engine/core/reflection.h"

namespace ss {

// One first-run default: an integer or a string value.
struct ProfileDefault {
    const char* key;
    std::variant<int, std::string_view> value;
};

// The first-run defaults in the order they are written; the marker "v1.0" comes last, so a run
// cut short writes them all again next time.
std::span<const ProfileDefault> FirstRunDefaults();

// Writes the first-run defaults once per installation.
class GameplayStatistic : public Behaviour {
public:
    // On creation, so the defaults are in the store before any other component of the scene starts.
    void Awake() override;
};

}  // namespace ss
