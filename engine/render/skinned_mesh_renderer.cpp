#include "engine/render/skinned_mesh_renderer.h"

namespace ss {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("mesh", &SkinnedMeshRenderer::mesh).Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

}  // namespace ss
