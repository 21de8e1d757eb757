#include "game/enemies/floating_text_controller.h"

#include "game/enemies/enemy_links.h"
#include "game/enemies/floating_text.h"

namespace ss {

void FloatingTextController::Reflect(TypeBuilder<FloatingTextController>& t) {
    t.Field("popupText", &FloatingTextController::popupText)
        .Field("canvas", &FloatingTextController::canvas)
        .Method("Initialize", &FloatingTextController::Initialize);
}

void FloatingTextController::Awake() {
    instance = this;
    Initialize();
}

void FloatingTextController::Initialize() {
    canvas = world().FindWithTag(tags::MainCanvas);
    if (!canvas)
        log().ContentError(Where(*this),
                           std::string("no object tagged \"") + tags::MainCanvas + "\" to show the texts on");
}

void FloatingTextController::CreateFloatingText(const std::string& text, Vector3 /*location*/) {
    GameObject* original = popupText.Get();
    if (!original) {
        log().ContentError(Where(*this), "popupText is not set");
        return;
    }
    // The copy's FloatingText schedules its own end as the copy is activated, here. A template kept
    // inactive in the scene gives an inactive copy, which is switched on.
    GameObject* copy = world().Instantiate(*original);
    if (!copy->activeSelf()) copy->SetActive(true);
    // Shown where the template sits on the canvas.
    if (GameObject* c = canvas.Get()) copy->transform().SetParent(&c->transform(), false);
    if (auto* floating = copy->GetComponent<FloatingText>())
        floating->SetText(text);
    else
        log().ContentError(Where(*this), "popupText " + original->name + " has no FloatingText");
}

}  // namespace ss
