#pragma once
// Checked reads of what the content sets on a component: a missing piece is a content error
// naming the component and the field, and the caller goes on without it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/diagnostics.h"
#include "engine/core/world.h"

namespace ss {

inline void ReportUnset(const Component& who, std::string_view field) {
    who.log().ContentError(Where(who), std::string(field) + " is not set");
}

inline void ReportMissingEntry(const Component& who, std::string_view field, int index, size_t size) {
    who.log().ContentError(Where(who), std::string(field) + "[" + std::to_string(index) +
                                           "] is outside its " + std::to_string(size) + " entries");
}

// A reference the content must set; null (with a content error naming `field`) when it is not.
template <class T>
T* Required(const Component& who, const Ref<T>& ref, std::string_view field) {
    if (T* p = ref.Get()) return p;
    ReportUnset(who, field);
    return nullptr;
}

// An asset field the content must set (a clip, a picture); false with a content error when it is not.
template <class T>
bool RequiredAsset(const Component& who, const AssetRef<T>& asset, std::string_view field) {
    if (asset) return true;
    who.log().ContentError(Where(who), std::string(field) + " is not set");
    return false;
}

// Entry `index` of a content-set array; null with a content error when the index is outside it.
template <class V>
const V* At(const Component& who, const std::vector<V>& list, int index, std::string_view field) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    ReportMissingEntry(who, field, index, list.size());
    return nullptr;
}

// The target of entry `index` of a reference array; null (reported) when the entry does not exist
// or is not set.
template <class T>
T* Required(const Component& who, const std::vector<Ref<T>>& list, int index, std::string_view field) {
    const Ref<T>* entry = At(who, list, index, field);
    if (!entry) return nullptr;
    if (T* p = entry->Get()) return p;
    ReportUnset(who, std::string(field) + "[" + std::to_string(index) + "]");
    return nullptr;
}

// The component of type T on the first active object with `tag`; null with a content error when
// there is none.
template <class T>
T* FindTagged(const Component& who, const char* tag, std::string_view typeName) {
    if (GameObject* o = who.world().FindWithTag(tag))
        if (T* c = o->GetComponent<T>()) return c;
    who.log().ContentError(Where(who),
                           std::string("no object tagged \"") + tag + "\" with a " + std::string(typeName));
    return nullptr;
}

}  // namespace ss
