#pragma once
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace ss {

// A mesh deformed by a bone hierarchy (characters). A mesh from a model ("models/soldier.glb#Body")
// carries its skin: each bone is the object at the joint's path below `rootBone` (by default the
// renderer's parent), so clips that animate those paths pose the mesh. Bones the content does not
// have are made when the renderer wakes, in the model's rest pose.
class SkinnedMeshRenderer : public Renderer {
public:
    MeshSource mesh;
    Ref<Transform> rootBone;

    // The object the joint paths start from.
    Transform* skeletonRoot() const;
    // One entry per bone of the mesh's skin, null where no object is found; looked up again when
    // the mesh changes or a bone has gone. Empty for a mesh without a skin.
    const std::vector<Ref<Transform>>& bones();

    void Awake() override;
    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    void Bind(bool build);
    std::vector<Ref<Transform>> bones_;
    const MeshSkin* boundSkin_ = nullptr;
    bool complete_ = false;
};

}  // namespace ss
