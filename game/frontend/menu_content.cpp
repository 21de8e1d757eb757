#include "game/frontend/menu_content.h"

#include <charconv>

#include "engine/ui/text.h"

namespace ss::menu {

std::string Where(const Component& c) {
    return c.path() + ": " + c.typeName();
}

void ReportMissingEntry(const Component& who, std::string_view field, int index, size_t size) {
    who.log().ContentError(Where(who), std::string(field) + "[" + std::to_string(index) +
                                           "] does not exist (" + std::to_string(size) + " entries)");
}

void ReportUnset(const Component& who, std::string_view field) {
    who.log().ContentError(Where(who), std::string(field) + " is not set");
}

void SetActive(const Component& who, const Ref<GameObject>& object, bool active, std::string_view field) {
    if (GameObject* o = Get(who, object, field)) o->SetActive(active);
}

void SetText(const Component& who, const Ref<Text>& label, const std::string& text, std::string_view field) {
    if (Text* t = Get(who, label, field)) t->text = text;
}

Text* ChildLabel(const Component& who, const GameObject& object, int child, std::string_view field) {
    Transform* c = object.transform().GetChild(child);
    Text* label = c ? c->gameObject().GetComponentInChildren<Text>(true) : nullptr;
    if (!label)
        who.log().ContentError(Where(who), std::string(field) + ": " + object.path() +
                                               " has no label on child " + std::to_string(child));
    return label;
}

std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace ss::menu
