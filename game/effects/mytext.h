#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

class Text;

// Types `my_text` into a label one character at a time on each activation, then closes `pannel`
// and its own object. The label is appended to, never cleared.
class mytext : public Behaviour {
public:
    std::string my_text;
    Ref<Text> desplay;
    Ref<GameObject> pannel;

    static constexpr double kCharacterTime = 0.05;
    static constexpr double kHoldTime = 1;  // the whole text stays this long before closing

    void OnEnable() override;
    static void Reflect(TypeBuilder<mytext>& t);

private:
    Routine TypeText();
};

}  // namespace ss
