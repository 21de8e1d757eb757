#pragma once
// Checked access to what the menu scenes set on their components: every array entry and object a
// screen uses is looked at before use, and a missing one is a content error naming the component
// and the field, after which the screen goes on without it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace ss {

class Text;

namespace menu {

// "where" of a content error: the object's path and the component's type.
std::string Where(const Component& c);

void ReportMissingEntry(const Component& who, std::string_view field, int index, size_t size);
void ReportUnset(const Component& who, std::string_view field);

// Entry `index` of a content array, or null (reported) when it does not exist.
template <class T>
const T* Entry(const Component& who, const std::vector<T>& list, int index, std::string_view field) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    ReportMissingEntry(who, field, index, list.size());
    return nullptr;
}

// The target of a reference, or null (reported) when it is not set or gone.
template <class T>
T* Get(const Component& who, const Ref<T>& ref, std::string_view field) {
    if (T* p = ref.Get()) return p;
    ReportUnset(who, field);
    return nullptr;
}

// The target of entry `index` of a reference array, or null (reported).
template <class T>
T* Get(const Component& who, const std::vector<Ref<T>>& list, int index, std::string_view field) {
    const Ref<T>* entry = Entry(who, list, index, field);
    if (!entry) return nullptr;
    if (T* p = entry->Get()) return p;
    ReportUnset(who, std::string(field) + "[" + std::to_string(index) + "]");
    return nullptr;
}

void SetActive(const Component& who, const Ref<GameObject>& object, bool active, std::string_view field);
void SetText(const Component& who, const Ref<Text>& label, const std::string& text, std::string_view field);

// The label on child `child` of `object` (or below it), or null (reported against `field`).
Text* ChildLabel(const Component& who, const GameObject& object, int child, std::string_view field);

// A number as a label shows it; nothing when the text is not a whole decimal number.
std::optional<int> ParseInt(std::string_view text);

}  // namespace menu
}  // namespace ss
