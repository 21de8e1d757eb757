#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace ss {

class AssetDatabase;
class ProfileStore;
class SceneManager;
class World;

// A platform service that takes part in the frame (physics, UI, animation, audio...).
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void OnFixedStep(World&, double /*dt*/) {}  // after FixedUpdate: step, then contacts
    virtual void OnInput(World&) {}                     // input, pointer events, UI callbacks
    virtual void OnAnimate(World&, double /*dt*/) {}    // after Update and the routines
    virtual void OnRender(World&) {}                    // after LateUpdate
    virtual void OnEndFrame(World&) {}                  // after destroys and scene switches
    // The scene's objects are about to go (a scene switch); drop anything that refers to them.
    virtual void OnObjectDestroyed(GameObject&) {}
};

// Everything of one running game: scenes, objects, clocks, random generator, profile and services.
// There is no other global state; tests create as many worlds as they like.
class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    const Time& time() const { return time_; }
    void SetTimeScale(double scale);
    void SetFixedDeltaTime(double dt);

    // The player profile. A world starts with an in-memory one until a file is attached.
    ProfileStore& prefs() { return *profile_; }
    void SetProfile(std::unique_ptr<ProfileStore> profile);

    SceneManager& sceneManager() { return *sceneManager_; }
    AssetDatabase& assets() { return *assets_; }

    // --- objects
    // A new empty object at the root of the active scene (or under `parent`).
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    GameObject* CreateGameObjectIn(Scene& scene, std::string name, GameObject* parent = nullptr);
    Component* AddComponent(GameObject& object, const TypeInfo& type);
    template <class T>
    T* AddComponent(GameObject& object) {
        return static_cast<T*>(AddComponent(object, registry_.Of<T>()));
    }
    // Copies an object tree with its components' reflected fields; references into the tree are
    // remapped to the copy. The copy goes to the active scene's root unless a parent is given.
    GameObject* Instantiate(const GameObject& original, std::optional<Vector3> position = std::nullopt,
                            std::optional<Quaternion> rotation = std::nullopt, Transform* parent = nullptr);
    // The same copy into a given scene (content loading builds prefab instances this way).
    GameObject* InstantiateIn(Scene& scene, const GameObject& original, GameObject* parent);
    // Takes effect at the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(Object* target, double delay = 0);
    void DontDestroyOnLoad(GameObject& object);

    // --- searches (active objects only, in hierarchy order)
    GameObject* FindWithTag(std::string_view tag);
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        ForEachOfType<T>(
            [&](T& t) {
                found = &t;
                return false;
            },
            includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachOfType<T>(
            [&](T& t) {
                out.push_back(&t);
                return true;
            },
            includeInactive);
        return out;
    }
    // Every component that is a T on the objects of live scenes (active ones unless
    // includeInactive), in hierarchy order, until `fn(T&)` returns false; allocates nothing once
    // warm. Components are kept in lists by type, so a search for a type with few components
    // reads those instead of walking the world. Like Visit, `fn` must not change the hierarchy.
    template <class T, class F>
    void ForEachOfType(F&& fn, bool includeInactive = false);
    // Walks live objects in hierarchy order until `fn` returns false. `fn` must not change the
    // hierarchy (searches only); ForEachObject allows that.
    template <class F>
    void Visit(F&& fn, bool includeInactive = false) {
        for (auto& s : scenes_) {
            if (!s->live_) continue;
            for (GameObject* r : s->roots_)
                if (!VisitTree(*r, fn, includeInactive)) return;
        }
    }
    // An object by path of names from a root of any live scene, active or not.
    GameObject* Find(std::string_view path);
    void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = false);

    // --- scenes
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* activeScene() const { return activeScene_; }
    // Builds into a scene that is not live; Activate makes it the only live scene besides the
    // persistent one, destroying the others, and runs its objects' Awake and OnEnable.
    std::unique_ptr<Scene> NewStagingScene(std::string name);
    void ActivateScene(std::unique_ptr<Scene> staged);
    // True while a scene switch is destroying the old scenes' objects.
    bool unloadingScenes() const { return unloadingScenes_; }
    // Removes a staged scene that failed to load: nothing of it ever ran.
    void DiscardStagingScene(std::unique_ptr<Scene> staged);
    // Copies every root of `from` (a scene that is not live) to the root of `into` (nor that), in
    // order, as Instantiate copies one tree: references anywhere inside `from` go to the copy. The
    // objects are made in the order a build of the same scene makes them: each object, its
    // transform and components, then its children.
    void CopyScene(const Scene& from, Scene& into);
    // Moves a root object (and its tree) to the root of another scene.
    void MoveToScene(GameObject& root, Scene& scene);
    // Where prefab templates live: never live, never in the hierarchy.
    Scene& assetScene() { return *assetScene_; }

    // --- the frame
    void Step(double unscaledDeltaTime);
    // Rises whenever any transform of the world moves; equal readings mean nothing moved between them.
    uint64_t transformStamp() const { return transformStamp_; }
    // Rises whenever an object or component is made, woken or started for the first time or freed,
    // or a body's shape is built (a scene load makes many): a frame that leaves it unchanged
    // created and destroyed nothing.
    uint64_t objectChanges() const { return objectChanges_; }
    // Something else was made that the engine keeps for an object (a body's collision shapes).
    void NoteObjectChange() { ++objectChanges_; }

    // --- services
    template <class T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        serviceIndex_[typeid(T)] = service.get();
        services_.push_back(std::move(service));
        return ref;
    }
    // Null when the service is not installed on this world.
    template <class T>
    T* GetService() const {
        auto it = serviceIndex_.find(typeid(T));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // For a service that a module's install guarantees: a missing one is a setup fault and throws.
    template <class T>
    T& Service() const {
        if (T* s = GetService<T>()) return *s;
        throw std::logic_error(std::string("no ") + typeid(T).name() +
                               " service on this world: its module is not installed");
    }

    // --- names
    // Calls a reflected method by name. Errors (no such method, wrong argument) are logged;
    // an exception escaping the method is logged with the object's path.
    bool CallMethod(Component& target, std::string_view method, const MethodArg& arg,
                    MethodArg* result = nullptr, bool logMissing = true);
    // Runs a component callback; an exception escaping it is logged with the object's path.
    template <class F>
    void Guard(Component& c, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportException(c, what, e.what());
        } catch (...) {
            ReportException(c, what, "unknown exception");
        }
    }
    void ReportException(Component& c, const char* what, const char* message);

    // The world whose frame is running (or the most recently created one): class-level single
    // instances are kept per world through this.
    static World* Current();
    // Makes this world the current one while game code runs outside a frame (a scene loaded
    // before the first frame, a driver command).
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* saved_;
    };

    // Stored per world for a class-level single instance.
    std::unordered_map<std::type_index, Ref<Component>>& instances() { return instances_; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    friend class Component;

    template <class F>
    static bool VisitTree(GameObject& o, F& fn, bool includeInactive) {
        if (!includeInactive && !o.activeInHierarchy()) return true;
        if (!fn(o)) return false;
        for (GameObject* c : o.children())
            if (!VisitTree(*c, fn, includeInactive)) return false;
        return true;
    }
    // Gives a new object or component its slot (a Ref to it reads it from now on) and keeps it.
    template <class T>
    T* Own(std::unique_ptr<T> owned);
    GameObject* NewObject(Scene& scene, std::string name, GameObject* parent);
    // The copy, attached but not yet activated: the callers place it first.
    GameObject* CopyTree(Scene& scene, const GameObject& original, GameObject* parent);
    void Attach(GameObject& obj, GameObject* parent, Scene& scene);
    static void SetScene(GameObject& obj, Scene* scene);  // the object's and its tree's
    // One object of CopyScene and its subtree; remap is indexed by the original's slot.
    void CopyNode(const GameObject& src, GameObject* parent, Scene& scene, std::vector<Object*>& remap,
                  std::vector<std::pair<const Component*, Component*>>& pairs);
    // The reflected fields of each copied component, references to an original going to its copy.
    void CopyFields(const std::vector<std::pair<const Component*, Component*>>& pairs,
                    const std::vector<Object*>& remap);
    // The map from an original's slot to its copy: the world's kept one, empty between copies, or
    // a fresh one for a copy made while another is under way (a setter that instantiates).
    class RemapLease {
    public:
        explicit RemapLease(World& world);
        ~RemapLease();
        RemapLease(const RemapLease&) = delete;
        RemapLease& operator=(const RemapLease&) = delete;
        void Clear(const GameObject& original);  // empties the entries of a copied tree
        std::vector<Object*>& map;

    private:
        std::vector<Object*> own_;
        World& world_;
        bool shared_;
    };
    void Detach(GameObject& obj);
    bool ComputeActive(const GameObject& obj) const;
    void RefreshActive(GameObject& obj);  // after activeSelf/parent/scene changed
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueStart(Component& c);
    void RunStartPhase();
    void RunFixedSteps();
    void ProcessDestroys();
    void DestroyNow(GameObject& obj);
    void DestroyComponentNow(Component& c);
    void FreeObject(Object& o);
    void MarkStructureDirty() { orderDirty_ = true; }
    // The components of live, active objects in frame order, one list per frame callback, each
    // holding only the components whose type has that callback.
    struct FrameLists {
        std::vector<Component*> fixedUpdate, update, lateUpdate;
    };
    // Held by a phase while it runs: a component added meanwhile makes a new one, not a change.
    const std::shared_ptr<FrameLists>& Ordered();
    void CollectOrdered(GameObject& o, FrameLists& out);
    uint64_t NextTransformStamp() { return ++transformStamp_; }

    // ---- the index of components by type (ForEachOfType)
    struct TypeList {
        const TypeInfo* type;
        std::vector<Component*> items;
    };
    // For one asked type (by its cast slot): the lists that may hold it, found when typeLists_
    // had `lists` entries (a list of a type not yet asked about stays in until it is known).
    struct TypeMatches {
        size_t lists = SIZE_MAX;
        std::vector<uint32_t> which;
    };
    // Ordering this many found or more costs more than walking the world.
    static constexpr size_t kIndexedSearchLimit = 192;
    void Index(Component& c);
    void Unindex(Component& c);
    template <class T>
    const TypeMatches& MatchesOf();
    // Whether a search sees the object.
    static bool Searchable(const GameObject& o, bool includeInactive) {
        return includeInactive ? o.scene_ && o.scene_->live_ : o.activeInHierarchy_;
    }
    void SortInHierarchyOrder(std::vector<Component*>& items);
    // The scratch list of a search; a search that runs inside another's callback takes the next.
    class ScratchLease {
    public:
        explicit ScratchLease(World& world);
        ~ScratchLease();
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        std::vector<Component*>& items;

    private:
        World& world_;
    };

    Registry registry_;
    Log log_;
    Random random_;
    Time time_;
    SlotTable slots_;
    Scheduler scheduler_;
    std::unique_ptr<ProfileStore> profile_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<SceneManager> sceneManager_;

    std::vector<std::unique_ptr<Object>> owned_;  // indexed by slot
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    std::unique_ptr<Scene> assetScene_;

    std::vector<Ref<Component>> startQueue_, startBatch_;
    std::vector<Ref<Object>> pendingDestroy_;
    struct DelayedDestroy {
        double due;
        Ref<Object> target;
    };
    std::vector<DelayedDestroy> delayedDestroy_;

    std::vector<TypeList> typeLists_;
    std::vector<TypeMatches> typeMatches_;         // by cast slot
    std::deque<std::vector<Component*>> scratch_;  // stays put while a nested search adds one
    size_t scratchDepth_ = 0;
    struct OrderKey {
        uint32_t at, size;
        Component* component;
    };
    struct ActiveScratch {
        std::vector<GameObject*> changed, stack;
        std::vector<Component*> comps;
    };
    std::deque<ActiveScratch> activeScratch_;  // RefreshActive's lists, one set per depth
    size_t activeDepth_ = 0;
    std::vector<Object*> remap_;  // RemapLease's kept map
    bool remapInUse_ = false;
    std::deque<std::vector<GameObject*>> destroyScratch_;  // DestroyNow's trees, one per depth
    size_t destroyDepth_ = 0;
    std::vector<OrderKey> orderKeys_;
    std::vector<uint32_t> orderPaths_;

    std::shared_ptr<FrameLists> ordered_;
    bool orderDirty_ = true;
    uint64_t transformStamp_ = 0;
    uint64_t objectChanges_ = 0;
    bool unloadingScenes_ = false;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<WorldService>> services_;
    std::unordered_map<std::type_index, WorldService*> serviceIndex_;
    std::unordered_map<std::type_index, Ref<Component>> instances_;
    World* previousCurrent_ = nullptr;
};

// A class-level single instance that is kept per world, so it reads null once its component is
// gone and never leaks into another world:
//   static inline InstanceRef<LevelHandler> Instance;   ...   LevelHandler::Instance = this;
template <class T>
class InstanceRef {
public:
    T* Get() const {
        World* w = World::Current();
        if (!w) return nullptr;
        auto it = w->instances().find(typeid(T));
        if (it == w->instances().end()) return nullptr;
        return static_cast<T*>(it->second.Get());
    }
    InstanceRef& operator=(T* value) {
        World* w = value ? &value->world() : World::Current();
        if (w) w->instances()[typeid(T)] = value;
        return *this;
    }
    InstanceRef& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
    T* operator->() const {
        T* p = Get();
        if (!p) throw NullReferenceError(std::string("no live instance of ") + typeid(T).name());
        return p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
};

}  // namespace ss

namespace ss {
template <class T>
T* GameObject::AddComponent() {
    return world().AddComponent<T>(*this);
}

template <class T>
const World::TypeMatches& World::MatchesOf() {
    const auto slot = static_cast<size_t>(Component::CastSlot<T>());
    if (typeMatches_.size() <= slot) typeMatches_.resize(slot + 1);
    TypeMatches& m = typeMatches_[slot];
    if (m.lists == typeLists_.size()) return m;
    m.which.clear();
    for (uint32_t i = 0; i < typeLists_.size(); ++i) {
        const TypeList& list = typeLists_[i];
        // One component answers for its whole type; an empty list stays in until one does.
        if (list.items.empty() || list.items.front()->template As<T>()) m.which.push_back(i);
    }
    m.lists = typeLists_.size();
    return m;
}

template <class T, class F>
void World::ForEachOfType(F&& fn, bool includeInactive) {
    const TypeMatches& m = MatchesOf<T>();
    ScratchLease lease(*this);
    std::vector<Component*>& found = lease.items;
    for (uint32_t i : m.which)
        for (Component* c : typeLists_[i].items)
            if (Searchable(*c->gameObject_, includeInactive) && c->As<T>()) found.push_back(c);
    if (found.size() < kIndexedSearchLimit) {
        SortInHierarchyOrder(found);
        for (Component* c : found)
            if (!fn(*c->As<T>())) return;
        return;
    }
    Visit(
        [&](GameObject& o) {
            for (Component* c : o.components())
                if (T* t = c->As<T>())
                    if (!fn(*t)) return false;
            return true;
        },
        includeInactive);
}
}  // namespace ss
