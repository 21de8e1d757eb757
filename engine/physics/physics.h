#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDbvtNode;

namespace ss {

class Rigidbody;
class CharacterController;

// What a cast hit. `collider` is valid for the rest of the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// The bit of a layer in a layer mask.
constexpr int LayerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

// A filter on the colliders a nearest cast may return (none: every one the mask takes).
struct CastFilter {
    bool (*accept)(void* context, Collider& c) = nullptr;
    void* context = nullptr;
};

// The physics world of a World (a Bullet world with a dynamic AABB tree broadphase).
//
// Queries take a layer mask (bits of GameObject::layer, every layer by default) and whether to
// report triggers (casts skip them by default, overlap tests report them). A cast reports the
// nearest hit along its way, up to maxDistance (0 reaches nothing, infinity has no limit), and
// never a collider it starts inside of (or, for a sphere, overlapping). Casts through meshes hit
// either face of a triangle.
//
// Each fixed step: kinematic bodies take their objects' poses, the simulation advances one step of
// dt, moving bodies write their poses to their objects, then trigger contacts are delivered to the
// components of both objects (OnTriggerEnter, OnTriggerStay every step the overlap lasts,
// OnTriggerExit). A trigger pair is a trigger overlapping (or touching) any other collider, static
// ones and character controllers included, except colliders of the same object or body. A
// collider that is disabled, deactivated or destroyed simply stops producing events: no last
// OnTriggerExit is sent for its pairs (the game's scripts expect none, and code that counts
// occupants hears of the leaver through its own OnDisable/OnDestroy), and enabling it again while
// it overlaps sends a fresh OnTriggerEnter. Trigger callbacks reach every component of an active
// object, disabled behaviours too, so a behaviour can switch itself on in response.
class Physics final : public WorldService {
public:
    static constexpr int AllLayers = ~0;

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics of a world; throws std::logic_error if InstallPhysics was not called on it.
    static Physics& Of(World& world);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 value);

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int layerMask = AllLayers, bool queryTriggers = false);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                 int layerMask = AllLayers, bool queryTriggers = false);
    // Every collider along the ray (its nearest hit each), nearest first.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                       int layerMask = AllLayers, bool queryTriggers = false);
    bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = AllLayers,
                  bool queryTriggers = false);
    bool Linecast(Vector3 start, Vector3 end, int layerMask = AllLayers, bool queryTriggers = false);
    // A sphere of `radius` swept from `origin` along `direction`; `hit.distance` is how far it went.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                    bool queryTriggers = false);
    std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                          float maxDistance = Mathf::Infinity, int layerMask = AllLayers,
                                          bool queryTriggers = false);
    // The same into a list the caller keeps (cleared first), for casts made every frame.
    void SphereCastAll(std::vector<RaycastHit>& into, Vector3 origin, float radius, Vector3 direction,
                       float maxDistance, int layerMask, bool queryTriggers = false);
    // The first hit of SphereCastAll whose collider `accept(Collider&)` takes, found without
    // listing and sorting the others (it walks nearest first and stops past the best so far).
    template <class F>
    bool SphereCastFirst(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, F&& accept, bool queryTriggers = false) {
        if (!(radius >= 0)) return false;
        using Fn = std::remove_reference_t<F>;
        return CastNearest(origin, radius, direction, hit, maxDistance, layerMask, queryTriggers,
                           {[](void* f, Collider& c) { return static_cast<bool>((*static_cast<Fn*>(f))(c)); },
                            const_cast<void*>(static_cast<const void*>(&accept))});
    }
    // Colliders within `radius` of `center`, touching ones included: a collider is found when its
    // nearest point is at most `radius` away, so a sphere whose surface lies exactly on the radius
    // is found, and so is a zero-size collider exactly at that distance.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                         bool queryTriggers = true);
    // The same into `out` (cleared first), for a caller that keeps its list between queries.
    void OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask = AllLayers,
                       bool queryTriggers = true);
    bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers, bool queryTriggers = false);

    void OnFixedStep(World& world, double dt) override;

    // Brings Bullet's world up to date with the colliders' transforms, as every query does first.
    void PrepareQueries();
    // When colliders are brought up to date shapes the simulation (the broadphase keeps its
    // history), so an input recording is told of it from outside the frame: 0 when a query
    // prepares every collider, else the serial of one collider whose bounds were read.
    void SetSyncListener(std::function<void(uint64_t serial)> listener) {
        syncListener_ = std::move(listener);
    }
    // Does again what was told: 0 prepares for queries, else brings that collider up to date.
    void SyncAsTold(uint64_t serial);

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    // Registered colliders with what they were last synced to, kept together for the per-query scan.
    struct Entry {
        Collider* collider;
        const Transform* transform;
        uint64_t stamp;
    };
    struct TriggerPair {
        Ref<Collider> a, b;  // `a` is a trigger
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    // Trigger pairs by key, sorted: flat so the trigger pass of a step allocates nothing once its
    // lists have grown.
    using PairList = std::vector<std::pair<PairKey, TriggerPair>>;
    static bool HasPair(const PairList& list, const PairKey& key);

    void Register(Collider& c);
    void Unregister(Collider& c, bool teardown);
    void Insert(Collider& c);    // into Bullet's world, with the group its role gives
    void Remove(Collider& c);    // out of Bullet's world
    void Reinsert(Collider& c);  // after the body carrying it changed
    void Sync(Collider& c, bool force);
    void SyncShapeAndPose(Collider& c, Vector3 oldMin, Vector3 oldMax);
    void SyncAll();
    void SyncForRead(Collider& c);  // a bounds read: tells the listener when it changes anything
    int GroupOf(Collider& c) const;
    static bool CarriedByDebris(const Collider& c);
    int MaskOf(int group) const;
    void WakeBodiesNear(const Vector3& mn, const Vector3& mx);
    void WakeDebrisNear(const Vector3& mn, const Vector3& mx);
    bool Accepts(const Collider& c, int layerMask, bool queryTriggers) const {
        if (c.isTrigger_ && !queryTriggers) return false;
        return ((static_cast<unsigned>(layerMask) >> static_cast<unsigned>(c.gameObject().layer)) & 1u) != 0;
    }
    // Colliders whose bounds the ray (grown by radius) meets within `reach`, nearest bounds first;
    // `visit` may shorten `reach` as it goes.
    template <class F>
    void ForEachAlong(Vector3 origin, Vector3 dir, const float& reach, float radius, F&& visit);
    template <class F>
    void ForEachInBox(Vector3 mn, Vector3 mx, F&& visit);

    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb, bool teardown);
    void RefreshCarried(Rigidbody& rb);  // colliders below a body changed hands
    void EnterWorld(Rigidbody& rb);      // the main world, or the debris world for debris
    void LeaveWorld(Rigidbody& rb);
    void PrepareBodies();
    void WriteBackBodies();
    void MarkSunkDebris();  // pieces pressed into what they lie on may not fall asleep yet
    bool CastNearest(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                     int layerMask, bool queryTriggers, CastFilter filter = CastFilter());
    void CastAll(std::vector<RaycastHit>& out, Vector3 origin, float radius, Vector3 direction,
                 float maxDistance, int layerMask, bool queryTriggers);
    void UpdateTriggers();
    void Deliver(Collider& self, Collider& other, int kind);
    void DropPairsOf(uint64_t serial);

    World& world_;
    uint64_t syncedStamp_ = 0;  // the world's transform stamp when colliders were last synced
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    // Debris and the twins of static colliders (see the constructor).
    static constexpr int kDebrisIterations = 2;
    std::unique_ptr<btDefaultCollisionConfiguration> debrisConfig_;
    std::unique_ptr<btCollisionDispatcher> debrisDispatcher_;
    std::unique_ptr<btDbvtBroadphase> debrisBroadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> debrisSolver_;
    std::unique_ptr<btDiscreteDynamicsWorld> debris_;
    size_t debrisBodies_ = 0;  // debris bodies in that world

    std::vector<Entry> colliders_;
    std::vector<Rigidbody*> bodies_;
    PairList pairs_, pairsFound_;  // touching at the last trigger pass; the pass's own list
    std::vector<std::pair<TriggerPair, int>> triggerEvents_;
    std::vector<Ref<Component>> deliverTo_;
    std::vector<std::pair<const btDbvtNode*, float>> stack_;  // for tree walks
    uint64_t nextSerial_ = 0;
    uint64_t changes_ = 0;            // counts collider moves, reshapes and insertions
    uint64_t triggersCheckedAt_ = 0;  // changes_ when trigger pairs were last found
    size_t insertsSinceOptimize_ = 0;
    std::function<void(uint64_t)> syncListener_;
};

}  // namespace ss
