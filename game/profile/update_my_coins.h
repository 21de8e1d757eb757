#pragma once
#include "engine/core/reflection.h"

namespace ss {

class Text;

// Shows the cash balance on the label of its object, refreshed whenever the object is shown.
class UpdateMyCoins : public Behaviour {
  public:
    Ref<Text> myText;  // looked up on each activation

    void OnEnable() override;
    static void Reflect(TypeBuilder<UpdateMyCoins>& t);
};

}  // namespace ss
