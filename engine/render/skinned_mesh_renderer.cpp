/*
 * Finds or creates the scene objects that serve as bones for a skinned mesh and keeps them in a
 * list ordered like the skin's joints. Awake binds with building allowed; afterwards bones()
 * checks the kept list on each call and, when it no longer fits, rebinds by lookup alone. Both go
 * through Bind, which records the skin it used and whether each joint was found.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render/model.h"

namespace ss {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("mesh", &SkinnedMeshRenderer::mesh).Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

Transform* SkinnedMeshRenderer::skeletonRoot() const {
    if (Transform* r = rootBone.Get()) return r;
    Transform* parent = transform().parent();
    return parent ? parent : &transform();
}

void SkinnedMeshRenderer::Awake() {
    Bind(true);
}

const std::vector<Ref<Transform>>& SkinnedMeshRenderer::bones() {
    const MeshSkin* skin = mesh.mesh ? mesh.mesh->skin.get() : nullptr;
    // complete_ starts false, so the first call binds even before Awake, and a list with gaps is
    // looked up again on each call until it is full.
    bool stale = skin != boundSkin_ || !complete_;
    if (!stale)
        for (const Ref<Transform>& b : bones_)
            if (!b) {
                stale = true;
                break;
            }
    if (stale) Bind(false);
    return bones_;
}

void SkinnedMeshRenderer::Bind(bool build) {
    const MeshSkin* skin = mesh.mesh ? mesh.mesh->skin.get() : nullptr;
    boundSkin_ = skin;
    bones_.clear();
    complete_ = true;
    if (!skin || !skin->nodes) return;
    Transform* root = skeletonRoot();
    const std::vector<ModelNode>& nodes = *skin->nodes;
    for (int j : skin->joints) {
        const ModelNode& node = nodes[static_cast<size_t>(j)];
        Transform* t = root->Find(node.path);
        if (!t && build) {
            // Walk down the joint's path, making each missing step in its rest pose.
            std::vector<int> chain;
            // Parents go in front: joint 5 with parent 2, whose own parent is -1, gives the chain
            // 2, 5.
            for (int k = j; k >= 0; k = nodes[static_cast<size_t>(k)].parent) chain.insert(chain.begin(), k);
            Transform* at = root;
            for (int k : chain) {
                const ModelNode& n = nodes[static_cast<size_t>(k)];
                // Steps that already exist are reused, so joints sharing a parent do not create it
                // twice.
                Transform* next = at->Find(n.name);
                if (!next) {
                    GameObject* o =
                        world().CreateGameObjectIn(*gameObject().scene(), n.name, &at->gameObject());
                    next = &o->transform();
                    next->SetLocalPosition(n.position);
                    next->SetLocalRotation(n.rotation);
                    next->SetLocalScale(n.scale);
                    o->layer = gameObject().layer;
                }
                at = next;
            }
            t = at;
        }
        if (!t) complete_ = false;
        // A missing bone still takes a slot, which keeps positions in the list equal to positions
        // in skin->joints.
        bones_.push_back(t ? Ref<Transform>(t) : Ref<Transform>());
    }
}

}  // namespace ss
