/*
 * Keeps inactive copies grouped by the original they were made from and hands them out again in
 * place of new ones. Spawn marks each new copy with a PooledObject that holds the original's key;
 * FpsDestroy looks for that mark and returns the object instead of destroying it. Pending invokes
 * are cancelled on return and on reuse, so a delayed return from an earlier use cannot end a later
 * one.
 */
#include "framework/fps/fps_pool.h"

#include <algorithm>
#include <stdexcept>

namespace ss {

namespace {
uint64_t KeyOf(const GameObject& o) {
    // Index 3 with generation 2 gives 0x0000000300000002. The generation keeps an object that
    // reuses a slot from getting the copies of the one before it.
    return (uint64_t{o.slotIndex()} << 32) | o.slotGeneration();
}
}  // namespace

void PooledObject::Reflect(TypeBuilder<PooledObject>& t) {
    t.Method("ReturnToPool", &PooledObject::ReturnToPool);
}

void PooledObject::ReturnToPool() {
    // A second return would put the object in the free list twice, and two callers could then
    // receive it.
    if (inPool_) return;
    world().Service<FpsPool>().Return(*this);
}

GameObject& FpsPool::Spawn(const GameObject& original, Vector3 position, Quaternion rotation) {
    Kind& kind = kinds_[KeyOf(original)];
    auto& list = kind.free;
    while (!list.empty()) {
        GameObject* o = list.back().Get();
        list.pop_back();
        if (!o || o->destroyPending()) continue;  // went with its scene
        auto* pooled = o->GetComponent<PooledObject>();
        if (!pooled || !pooled->inPool_) continue;
        // Cleared before SetActive, because a component that asks for its own return while being
        // enabled would otherwise be ignored.
        pooled->inPool_ = false;
        pooled->CancelInvoke();
        // The pose comes before activation, so an explosion that goes off in OnEnable does so in
        // the right place.
        o->transform().SetPositionAndRotation(position, rotation);
        o->SetActive(true);
        return *o;
    }
    GameObject* copy = original.world().Instantiate(original, position, rotation);
    // The first copy reserves 8 places and the ninth 16, so the push_back in Return finds room
    // without allocating.
    if (++kind.made > list.capacity()) list.reserve(std::max<size_t>(8, 2 * list.capacity()));
    copy->SetActive(true);
    auto* pooled = copy->GetComponent<PooledObject>();
    if (!pooled) pooled = copy->AddComponent<PooledObject>();
    pooled->key_ = KeyOf(original);
    pooled->inPool_ = false;
    return *copy;
}

size_t FpsPool::freeCount() const {
    size_t n = 0;
    for (auto& [key, kind] : kinds_)
        for (auto& r : kind.free)
            if (r) ++n;
    return n;
}

void FpsPool::Return(PooledObject& pooled) {
    pooled.inPool_ = true;
    pooled.CancelInvoke();
    GameObject& o = pooled.gameObject();
    if (o.parent()) o.transform().SetParent(nullptr);
    o.SetActive(false);
    kinds_[pooled.key_].free.push_back(&o);
}

void FpsDestroy(GameObject& object, float delay) {
    if (auto* pooled = object.GetComponent<PooledObject>()) {
        if (delay > 0)
            pooled->Invoke("ReturnToPool", delay);
        else
            pooled->ReturnToPool();
        return;
    }
    object.world().Destroy(&object, delay);
}

}  // namespace ss
