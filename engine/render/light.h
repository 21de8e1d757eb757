#pragma once
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

enum class LightType { Directional, Point, Spot };
inline std::vector<std::string_view> EnumNames(LightType) {
    return {"directional", "point", "spot"};
}

class Light : public Behaviour {
public:
    LightType type = LightType::Point;  // "lightType" in content: "type" names the component there
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot lights
    float spotAngle = 30;  // spot lights, full cone angle in degrees

    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace ss
