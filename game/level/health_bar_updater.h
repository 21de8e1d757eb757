#pragma once
#include "engine/core/reflection.h"

namespace ss {

class Text;

// Fills the image on its own object from a number (0 to 100) shown in a text.
class HealthBarUpdater : public Behaviour {
public:
    Ref<Text> HeathBarText;

    void Update() override;
    static void Reflect(TypeBuilder<HealthBarUpdater>& t);
};

}  // namespace ss
