#pragma once
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace ss {

// A mesh deformed by a bone hierarchy (characters); the bones are the transforms under rootBone.
class SkinnedMeshRenderer : public Renderer {
  public:
    MeshSource mesh;
    Ref<Transform> rootBone;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace ss
