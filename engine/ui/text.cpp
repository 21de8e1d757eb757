/*
 * Exposes a label's fields to reflection, passing the font size through a loader that rejects zero
 * and negative sizes.
 */
#include "engine/ui/text.h"

namespace ss {

void Text::LoadFontSize(int size) {
    if (size <= 0) throw FieldError("must be above 0");
    fontSize = size;
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Property("fontSize", &Text::GetFontSize, &Text::LoadFontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font);
}

}  // namespace ss
