#pragma once
// Recycling of the objects the framework spawns often (impacts, projectiles, explosions), and the
// destroy operation that knows about it.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"

namespace ss {

class FpsPool;

// Marks an object as made by the pool; the destroy operation hands it back instead of destroying it.
class PooledObject final : public Component {
public:
    bool inPool() const { return inPool_; }
    void ReturnToPool();
    static void Reflect(TypeBuilder<PooledObject>& t);

private:
    friend class FpsPool;
    uint64_t key_ = 0;
    bool inPool_ = false;
};

class FpsPool final : public WorldService {
public:
    // A copy of `original` at the pose given: a recycled one when the pool holds one, else a new one.
    // Returned active, at the root of the active scene.
    GameObject& Spawn(const GameObject& original, Vector3 position,
                      Quaternion rotation = Quaternion::identity());
    size_t freeCount() const;

private:
    friend class PooledObject;
    void Return(PooledObject& pooled);
    struct Kind {
        std::vector<Ref<GameObject>> free;  // room for every copy made, so a return never grows it
        size_t made = 0;
    };
    std::unordered_map<uint64_t, Kind> kinds_;
};

// The framework's destroy operation: a pooled object goes back to its pool (after `delay` seconds of
// game time), anything else is destroyed through the engine.
void FpsDestroy(GameObject& object, float delay = 0);

}  // namespace ss
