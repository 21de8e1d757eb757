#pragma once
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

// How the player is operating the game: fingers on the screen, or a mouse and keyboard.
enum class InputScheme { Touch, KeyboardMouse };
inline std::vector<std::string_view> EnumNames(InputScheme) {
    return {"touch", "keyboardMouse"};
}

// Shows its object and everything below it only while the player uses `scheme`: the on-screen
// buttons are for fingers, a key-hint strip is for the keyboard. A hidden element is neither drawn
// nor hit by pointers, but stays active, so the game's own logic and programmatic clicks (a key
// bound to a control) reach it as before.
class ControlScheme : public Behaviour {
public:
    InputScheme scheme = InputScheme::Touch;

    static void Reflect(TypeBuilder<ControlScheme>& t) { t.Field("scheme", &ControlScheme::scheme); }
};

}  // namespace ss
