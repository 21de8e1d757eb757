#pragma once
// Checked access to what the menu scenes set on their components: every array entry and object a
// screen uses is looked at before use, and a missing one is a content error naming the component
// and the field, after which the screen goes on without it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "game/common/content_check.h"
#include "game/common/labels.h"

namespace ss {

class Text;

namespace menu {

void SetActive(const Component& who, const Ref<GameObject>& object, bool active, std::string_view field);
void SetText(const Component& who, const Ref<Text>& label, const std::string& text, std::string_view field);

// The label on child `child` of `object` (or below it), or null (reported against `field`).
Text* ChildLabel(const Component& who, const GameObject& object, int child, std::string_view field);

}  // namespace menu
}  // namespace ss
