#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/text.h"

namespace ss {

// One damage number: goes when its pop-up clip has played once.
class FloatingText : public Behaviour {
public:
    // How long a copy stays when its state machine plays no clip to time it by.
    static constexpr float kFallbackLifetime = 1;

    Ref<Animator> animator;  // plays the pop-up; its object carries the label
    Ref<Text> damageText;

    void SetText(const std::string& text);

    void OnEnable() override;
    static void Reflect(TypeBuilder<FloatingText>& t);
};

}  // namespace ss
