#pragma once
// What the objective components share: the tags they find things by, content-error wording and
// the calls into the gameplay sound manager, which lives in the player module and is reached by
// its reflected method names.
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "game/level/level_links.h"

namespace ss {

namespace tags {
inline constexpr const char* BombHolder = "BombHolder";
}  // namespace tags

namespace objectives {

// "where" of a content error: the object's path and the component's type.
inline std::string Where(const Component& c) {
    return level::Where(c);
}

// A reference the content must set; null (with a content error naming `field`) when it is not.
template <class T>
T* Required(const Component& who, const Ref<T>& ref, std::string_view field) {
    T* p = ref.Get();
    if (!p) who.log().ContentError(Where(who), std::string(field) + " is not set");
    return p;
}

// The component of type T on the object with `tag`; null with a content error when there is none.
template <class T>
T* FindTagged(const Component& who, const char* tag, std::string_view typeName) {
    if (GameObject* o = who.world().FindWithTag(tag))
        if (T* c = o->GetComponent<T>()) return c;
    who.log().ContentError(Where(who),
                           std::string("no object tagged \"") + tag + "\" with a " + std::string(typeName));
    return nullptr;
}

// Calls `method` on the GamePlaySoundHandler of the object tagged "GP_SoundManager"; a missing
// sound manager is a content error and the caller goes on.
void CallSoundManager(const Component& who, std::string_view method);

// A distance label: whole metres, halves to the even neighbour, then " m".
std::string MetresLabel(float distance);

}  // namespace objectives
}  // namespace ss
