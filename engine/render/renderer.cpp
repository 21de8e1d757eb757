/*
 * Reflects the material list and shadow flag that renderers share.
 */
#include "engine/render/renderer.h"

namespace ss {

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("materials", &Renderer::materials).Field("castShadows", &Renderer::castShadows);
}

}  // namespace ss
