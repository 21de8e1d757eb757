#include "game/effects/mytext.h"

#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/effects/effects_common.h"

namespace ss {

namespace {

// The bytes of the UTF-8 character starting at `i`: a character is typed whole, never a part of one.
size_t CharacterLength(const std::string& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

void mytext::Reflect(TypeBuilder<mytext>& t) {
    t.Field("my_text", &mytext::my_text).Field("desplay", &mytext::desplay).Field("pannel", &mytext::pannel);
}

void mytext::OnEnable() {
    StartCoroutine(TypeText());
}

Routine mytext::TypeText() {
    // Typed in the player's language: a part of a text is no key of the string tables.
    const UiSystem* ui = world().GetService<UiSystem>();
    const std::string text = ui ? ui->Translate(my_text) : my_text;
    if (!desplay && !text.empty())
        log().ContentError(Where(*this), "desplay is not set: the text is typed nowhere");
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharacterLength(text, i);
        co_await WaitForSeconds(kCharacterTime);
        if (Text* label = desplay.Get()) label->text.append(text, i, n);
        i += n;
    }
    co_await WaitForSeconds(kHoldTime);
    if (GameObject* panel = pannel.Get())
        panel->SetActive(false);
    else
        log().ContentError(Where(*this), "pannel is not set: only the text object closes");
    gameObject().SetActive(false);
}

}  // namespace ss
