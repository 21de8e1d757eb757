/*
 * Times the pop-up's removal by the clip its animator is in when the object is enabled, and looks
 * up the label at that same moment. SetText writes to that label, so it has an effect only after
 * OnEnable has run.
 */
#include "game/enemies/floating_text.h"

#include "game/enemies/enemy_links.h"

namespace ss {

void FloatingText::Reflect(TypeBuilder<FloatingText>& t) {
    t.Field("animator", &FloatingText::animator)
        .Field("damageText", &FloatingText::damageText)
        .Method("SetText", &FloatingText::SetText);
}

void FloatingText::OnEnable() {
    Animator* a = animator.Get();
    AnimatorStateInfo playing = a ? a->GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
    if (!playing.name.empty() && playing.length > 0) {
        world().Destroy(&gameObject(), playing.length);
    } else {
        // Without a clip there is no length to wait for; the copy must not stay for good.
        log().ContentError(Where(*this),
                           "the pop-up's state machine plays no clip on layer 0; removed after " +
                               std::to_string(static_cast<int>(kFallbackLifetime)) + " s");
        world().Destroy(&gameObject(), kFallbackLifetime);
    }
    // Replaces any label bound through the field. Without an animator this becomes null, and
    // SetText then drops its text without a report.
    damageText = a ? a->GetComponent<Text>() : nullptr;
    if (!damageText) log().ContentError(Where(*this), "no text label on the animator's object");
}

void FloatingText::SetText(const std::string& text) {
    if (Text* label = damageText.Get()) label->text = text;
}

}  // namespace ss
