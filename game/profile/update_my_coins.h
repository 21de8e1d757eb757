#pragma once
#include "engine/core/reflection.h"

namespace ss {

class Text;

// Shows the cash balance on the label of its object, refreshed whenever the object is shown and,
// with `followChanges`, whenever the stored balance changes while it is shown (a label beside a
// purchase or a reward). A label that a count-down animates keeps `followChanges` off.
class UpdateMyCoins : public Behaviour {
public:
    Ref<Text> myText;  // looked up on each activation
    bool followChanges = false;

    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<UpdateMyCoins>& t);

private:
    int shown_ = 0;
};

}  // namespace ss
