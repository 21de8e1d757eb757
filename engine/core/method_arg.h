#pragma once
#include <string>
#include <variant>

#include "engine/core/object.h"

namespace ss {

class GameObject;

// The one argument a reflected method may take (or return): none, int, float, bool, string or an object.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

}  // namespace ss
