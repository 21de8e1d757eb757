/*
 * Wrappers that make a single change to a scene object or label, and leave things as they are when
 * the checked lookup gives null.
 */
#include "game/frontend/menu_content.h"

#include "engine/ui/text.h"

namespace ss::menu {

void SetActive(const Component& who, const Ref<GameObject>& object, bool active, std::string_view field) {
    if (GameObject* o = Required(who, object, field)) o->SetActive(active);
}

void SetText(const Component& who, const Ref<Text>& label, const std::string& text, std::string_view field) {
    if (Text* t = Required(who, label, field)) t->text = text;
}

Text* ChildLabel(const Component& who, const GameObject& object, int child, std::string_view field) {
    Transform* c = object.transform().GetChild(child);
    // A missing child and a child without a label both end as null with the same report, so
    // callers need to test only the result.
    Text* label = c ? c->gameObject().GetComponentInChildren<Text>(true) : nullptr;
    if (!label)
        who.log().ContentError(Where(who), std::string(field) + ": " + object.path() +
                                               " has no label on child " + std::to_string(child));
    return label;
}

}  // namespace ss::menu
