/*
 * Owns a game world's objects and scenes and moves them forward one frame per Step. Own puts each
 * new object in owned_ under the slot it gets from slots_, and FreeObject empties that place
 * again. Objects are built and linked first; RefreshActive then compares a tree with its scene and
 * parent, and it is what runs Awake and OnEnable and queues Start. Changes of shape mark the
 * ordered call lists dirty, and Ordered rebuilds them when a phase next asks. Destroy only records
 * a request, which ProcessDestroys carries out near the end of Step, so pointers met during the
 * update phases stay valid.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"

namespace ss {

namespace {
constexpr size_t kSearchTypesReserved = 512;  // cast slots: every type searched for or tested
thread_local std::vector<World*> tLiveWorlds;
thread_local World* tSteppingWorld = nullptr;

// Parents come before their children, and siblings keep their order; DestroyNow runs its OnDestroy
// calls in this order.
void PreOrder(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (GameObject* c : o.children()) PreOrder(*c, out);
}
}  // namespace

// Scopes nest: each keeps the world that was current before it and puts it back, so one world may
// step inside another's callback.
World::Scope::Scope(World& world) : saved_(tSteppingWorld) {
    tSteppingWorld = &world;
}
World::Scope::~Scope() {
    tSteppingWorld = saved_;
}

// The innermost Scope on this thread wins. Outside any Scope it is the youngest world still alive
// on this thread, or null when there is none.
World* World::Current() {
    if (tSteppingWorld) return tSteppingWorld;
    return tLiveWorlds.empty() ? nullptr : tLiveWorlds.back();
}

// The first scene is made live and active here because CreateGameObject without a parent
// dereferences activeScene_. The "(assets)" scene stays out of scenes_, so walks over scenes_,
// such as the frame lists and Find, do not reach it.
World::World(uint64_t seed) : random_(seed), scheduler_(*this) {
    tLiveWorlds.push_back(this);
    registry_.Register<Behaviour, Component>("Behaviour");
    registry_.Register<Transform, Component>("Transform");
    profile_ = ProfileStore::OpenInMemory();
    assets_ = std::make_unique<AssetDatabase>(*this);
    sceneManager_ = std::make_unique<SceneManager>(*this);
    assetScene_ = std::make_unique<Scene>();
    assetScene_->name = "(assets)";
    auto first = std::make_unique<Scene>();
    first->name = "Untitled";
    first->live_ = true;
    activeScene_ = first.get();
    scenes_.push_back(std::move(first));
    // Searches by type fill these mid-level; their room is taken here rather than at a first search.
    typeMatches_.reserve(kSearchTypesReserved);
    // ScratchLease takes one list per nesting depth. The first two depths have their room from the
    // start; a deeper one adds a list when it is first reached.
    for (int i = 0; i < 2; ++i) scratch_.emplace_back().reserve(kIndexedSearchLimit);
}

World::~World() {
    {
        // Destructors that ask for World::Current() while the members are cleared get this world,
        // even if a younger one exists.
        Scope scope(*this);
        // Tear down without callbacks: the game is over, nothing may run any more.
        instances_.clear();
        owned_.clear();
        services_.clear();
        serviceIndex_.clear();
    }
    // Worlds may end in any order, so this one is searched for rather than popped from the back.
    tLiveWorlds.erase(std::remove(tLiveWorlds.begin(), tLiveWorlds.end(), this), tLiveWorlds.end());
    if (tSteppingWorld == this) tSteppingWorld = nullptr;
}

// A negative or NaN scale becomes 0. At 0 the scaled clock stands still and no physics time builds
// up, while unscaledTime goes on.
void World::SetTimeScale(double scale) {
    time_.timeScale = std::max(0.0, scale);
}
// Zero, negative and NaN steps are ignored and the old value stays: RunFixedSteps divides by it
// and counts down with it.
void World::SetFixedDeltaTime(double dt) {
    if (dt > 0) time_.fixedDeltaTime = dt;
}

// A null profile leaves the current one in place, since Step commits through profile_ without a
// check.
void World::SetProfile(std::unique_ptr<ProfileStore> profile) {
    if (profile) profile_ = std::move(profile);
}

// ---------------------------------------------------------------- objects

template <class T>
T* World::Own(std::unique_ptr<T> owned) {
    // The slot number ties three things together: the table's entry, the object's own slot_ and
    // generation_, and its owner in owned_. RemapLease and FreeObject both index by it, so every
    // object of the world has to be made through here.
    T* o = owned.get();
    ++objectChanges_;
    const uint32_t slot = slots_.Acquire(o);
    o->world_ = this;
    o->table_ = &slots_;
    o->slot_ = slot;
    o->generation_ = slots_.GenerationOf(slot);
    // A reused slot already has its place, emptied by FreeObject. A new slot 40 in a table of 40
    // entries grows it to 41.
    if (owned_.size() <= slot) owned_.resize(slot + 1);
    owned_[slot] = std::move(owned);
    return o;
}

// Makes an object with only its transform and links it in, but leaves it inactive. The caller runs
// RefreshActive once the object is ready to wake.
GameObject* World::NewObject(Scene& scene, std::string name, GameObject* parent) {
    GameObject* obj = Own(std::make_unique<GameObject>());
    obj->name = std::move(name);

    // The transform comes first among the components.
    Transform* tp = Own(std::make_unique<Transform>());
    tp->gameObject_ = obj;
    // The type has to be set before Index below, which picks the component's list by it.
    tp->type_ = &registry_.Of<Transform>();
    // Marked as done from the start, so a transform never goes through Awake or Start.
    tp->awoken_ = tp->started_ = true;
    obj->transform_ = tp;
    obj->components_.push_back(tp);
    Index(*tp);

    Attach(*obj, parent, scene);
    return obj;
}

// Expects an object that is in no child or root list, either new or just detached, and appends it
// as the last sibling. `scene` counts only for a root: under a parent the whole tree takes the
// parent's scene. Active flags are left alone.
void World::Attach(GameObject& obj, GameObject* parent, Scene& scene) {
    obj.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&obj);
    } else {
        scene.roots_.push_back(&obj);
    }
    SetScene(obj, parent ? parent->scene_ : &scene);
    // The parent chain counts the watchers below it, so it takes on the whole count of the
    // arriving tree. Detach subtracts the same number.
    if (parent) parent->transform_->AddWatchers(obj.transform_->watchedBelow_);
    obj.transform_->Touch();
    MarkStructureDirty();
}

// Each object keeps its own scene pointer, which ComputeActive reads, so a move has to rewrite the
// whole tree.
void World::SetScene(GameObject& obj, Scene* scene) {
    obj.scene_ = scene;
    for (GameObject* c : obj.children_) SetScene(*c, scene);
}

// Undoes Attach for the tree's root only; the links inside the tree stay. scene_ and the active
// flags keep their old values, so the caller must attach the tree again or free it.
void World::Detach(GameObject& obj) {
    Transform& t = *obj.transform_;
    // Cut loose, the tree keeps the stamp its parents gave it.
    t.ownStamp_ = t.changeStamp();
    if (obj.parent_) obj.parent_->transform_->RemoveWatchers(t.watchedBelow_);
    if (obj.parent_) {
        auto& v = obj.parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    } else if (obj.scene_) {
        auto& v = obj.scene_->roots_;
        v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    }
    obj.parent_ = nullptr;
    MarkStructureDirty();
}

// A child is made in its parent's scene, which need not be the active one; a root goes to the
// active scene.
GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    return CreateGameObjectIn(parent ? *parent->scene() : *activeScene_, std::move(name), parent);
}

GameObject* World::CreateGameObjectIn(Scene& scene, std::string name, GameObject* parent) {
    GameObject* obj = NewObject(scene, std::move(name), parent);
    RefreshActive(*obj);
    return obj;
}

// On an active object Awake and OnEnable run before this returns, so a value the caller sets
// afterwards comes too late for them. On an inactive object they wait until RefreshActive turns it
// on. A type that cannot be created throws before anything has changed.
Component* World::AddComponent(GameObject& object, const TypeInfo& type) {
    if (!type.creatable()) throw std::logic_error("component type " + type.name() + " cannot be created");
    Component* c = Own(type.Create());
    c->gameObject_ = &object;
    c->type_ = &type;
    object.components_.push_back(c);
    Index(*c);
    MarkStructureDirty();
    if (object.activeInHierarchy_) EnableComponent(*c);
    return c;
}

// Reads the parent's stored flag instead of climbing to the root, so a parent has to be up to date
// before its children are asked.
bool World::ComputeActive(const GameObject& obj) const {
    if (!obj.activeSelf_ || !obj.scene_ || !obj.scene_->live_) return false;
    return !obj.parent_ || obj.parent_->activeInHierarchy_;
}

// Brings the stored flags of a tree in line with its scene, parent and own switches, and runs
// callbacks only where the result changed. If the root's flag already matches, the tree below is
// not looked at.
void World::RefreshActive(GameObject& root) {
    bool now = ComputeActive(root);
    if (now == root.activeInHierarchy_) return;
    MarkStructureDirty();  // the frame's lists hold active objects only
    // Flip the flags of the whole affected subtree first, then run the callbacks in hierarchy order.
    // The lists are kept between calls (one set per depth: a callback may switch other objects).
    if (activeDepth_ == activeScratch_.size()) activeScratch_.emplace_back();
    ActiveScratch& scratch = activeScratch_[activeDepth_++];
    // Runs on every way out, an exception included; otherwise the depth would stay raised and the
    // lists would keep old pointers.
    struct Leave {
        World& w;
        ActiveScratch& s;
        ~Leave() {
            s.changed.clear();
            s.stack.clear();
            s.comps.clear();
            --w.activeDepth_;
        }
    } leave{*this, scratch};
    std::vector<GameObject*>& changed = scratch.changed;
    std::vector<GameObject*>& stack = scratch.stack;
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->activeSelf_) continue;  // its own flag keeps it as it was
        o->activeInHierarchy_ = now;
        changed.push_back(o);
        // Pushed in reverse because the stack gives back the last one first: for children A and B,
        // A and everything below it come out before B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    // Each object's components as they were before its callbacks ran (a callback may add some).
    std::vector<Component*>& comps = scratch.comps;
    if (now) {
        for (GameObject* o : changed) {
            comps.assign(o->components_.begin(), o->components_.end());
            for (Component* c : comps) {
                if (!o->activeInHierarchy_) break;  // a callback switched it off again
                EnableComponent(*c);
            }
        }
    } else {
        for (GameObject* o : changed) {
            comps.assign(o->components_.begin(), o->components_.end());
            for (Component* c : comps) {
                DisableComponent(*c);
                // Called even for a component that never had OnEnable, as it may still own
                // routines. Delayed calls are not cancelled here and can still come due while the
                // object is off.
                scheduler_.StopAll(*c);
            }
        }
    }
}

// Awake runs once, the first time the object is active, even if the component itself is disabled.
// OnEnable also needs the component's own switch and runs again after each OnDisable.
void World::EnableComponent(Component& c) {
    if (&c == c.gameObject_->transform_) return;  // every transform is its object's one
    if (!c.awoken_) {
        c.awoken_ = true;
        ++objectChanges_;  // its first Awake, like its first Start, is part of its making
        Guard(c, "Awake", [&] { c.Awake(); });
        // Awake may have switched its own object off. OnEnable is then left for the next
        // activation.
        if (!c.gameObject_->activeInHierarchy_) return;
    }
    if (c.enabledSelf() && !c.enableCalled_) {
        // Set before the callback, so an OnEnable that switches the object off again still gets
        // its matching OnDisable.
        c.enableCalled_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        QueueStart(c);
    }
}

// Runs OnDisable only to match an earlier OnEnable. The flag is cleared first, so a nested call
// from inside the callback does nothing.
void World::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// A component has at most one entry waiting and is not queued again once started. The entry is a
// Ref, so one destroyed before the next start phase reads back as null and is skipped.
void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

// The copy is placed before RefreshActive, so its Awake and OnEnable already see the final
// position and rotation. Without these arguments it keeps the original's local values.
GameObject* World::Instantiate(const GameObject& original, std::optional<Vector3> position,
                               std::optional<Quaternion> rotation, Transform* parent) {
    GameObject* root = CopyTree(parent ? *parent->gameObject().scene() : *activeScene_, original,
                                parent ? &parent->gameObject() : nullptr);
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    RefreshActive(*root);
    return root;
}

GameObject* World::InstantiateIn(Scene& scene, const GameObject& original, GameObject* parent) {
    GameObject* root = CopyTree(scene, original, parent);
    RefreshActive(*root);
    return root;
}

// Works in two passes: CopyNode makes every object and component, then CopyFields fills the
// fields, so a field may refer to something later in the tree. The result is linked but still
// inactive; the callers wake it. `parent` may even lie inside `original`, because the copy is
// attached only after the walk over the original is over.
GameObject* World::CopyTree(Scene& scene, const GameObject& original, GameObject* parent) {
    // Build the copy outside every live scene so nothing runs until all fields are in place.
    RemapLease remap(*this);
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root;
    try {
        CopyNode(original, nullptr, *assetScene_, remap.map, pairs);
        // CopyNode appended the new root to the asset scene, so it is the last one there.
        root = assetScene_->roots_.back();
        MarkStructureDirty();
        CopyFields(pairs, remap.map);
    } catch (...) {
        // The shared map must be all null between copies: an entry left behind would send a later
        // copy's references to the wrong object. Here the whole map is wiped, while the normal
        // path clears only the originals' entries.
        std::fill(remap.map.begin(), remap.map.end(), nullptr);
        throw;
    }
    remap.Clear(original);

    Detach(*root);
    Attach(*root, parent, parent ? *parent->scene() : scene);
    return root;
}

World::RemapLease::RemapLease(World& world)
    : map(world.remapInUse_ ? own_ : world.remap_), world_(world), shared_(!world.remapInUse_) {
    // A field setter may start another copy while this one is using the shared map. That inner
    // lease finds the flag set and works in its own map.
    world.remapInUse_ = true;
    // Indexed by the originals' slots, which all lie below the table's size now.
    if (map.size() < world.owned_.size()) map.resize(world.owned_.size(), nullptr);
}

// Only the lease that took the shared map gives it back; a nested one must leave the flag set for
// the outer copy.
World::RemapLease::~RemapLease() {
    if (shared_) world_.remapInUse_ = false;
}

// Visits only the originals, so a small copy in a large world stays cheap: an object with a
// transform and one more component resets three entries, however long the map is. A private map
// goes away with its lease and needs no clearing.
void World::RemapLease::Clear(const GameObject& original) {
    if (!shared_) return;
    // A slot past the map is a component a setter added to an original: it was never mapped.
    auto clear = [&](const Object& o) {
        if (o.slot_ < map.size()) map[o.slot_] = nullptr;
    };
    clear(original);
    for (const Component* c : original.components_) clear(*c);
    for (const GameObject* child : original.children_) Clear(*child);
}

void World::CopyFields(const std::vector<std::pair<const Component*, Component*>>& pairs,
                       const std::vector<Object*>& remap) {
    // Turns references within the copied tree into references within the copy. If a turret's field
    // points at its own barrel, the copy's field gets the new barrel; a field pointing at a player
    // outside the tree keeps that player.
    struct Remapper : CopyContext {
        const SlotTable& table;
        const std::vector<Object*>& remap;
        Remapper(const SlotTable& t, const std::vector<Object*>& m) : table(t), remap(m) {}
        Object* Remap(Object* o) override {
            // Only the originals are mapped; every other object reads back as itself.
            if (!o || o->table_ != &table || o->slot_ >= remap.size()) return o;
            Object* copy = remap[o->slot_];
            return copy ? copy : o;
        }
    } remapper(slots_, remap);
    for (auto& [src, dst] : pairs)
        for (const FieldInfo& f : src->type().fields()) f.copy(*dst, *src, remapper);
}

// One map serves all roots, and fields are copied only after the last root exists, so references
// from one root's tree into another's also end up inside the copy. Nothing is activated here.
void World::CopyScene(const Scene& from, Scene& into) {
    RemapLease remap(*this);
    std::vector<std::pair<const Component*, Component*>> pairs;
    into.roots_.reserve(into.roots_.size() + from.roots_.size());
    try {
        for (GameObject* r : from.roots_) CopyNode(*r, nullptr, into, remap.map, pairs);
        MarkStructureDirty();
        CopyFields(pairs, remap.map);
    } catch (...) {
        // A setter refused a value: the caller discards the copy, and no entry may outlive it.
        std::fill(remap.map.begin(), remap.map.end(), nullptr);
        throw;
    }
    for (GameObject* r : from.roots_) remap.Clear(*r);
}

// Builds the structure only. The transform's values are copied here directly; the other components
// are just created and noted in `pairs` for CopyFields. activeSelf_ is copied but
// activeInHierarchy_ is not, as that depends on where the copy ends up.
void World::CopyNode(const GameObject& src, GameObject* parent, Scene& scene, std::vector<Object*>& remap,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* dst = Own(std::make_unique<GameObject>());
    dst->name = src.name;
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->activeSelf_ = src.activeSelf_;
    Transform* t = Own(std::make_unique<Transform>());
    t->gameObject_ = dst;
    t->type_ = src.transform_->type_;
    t->awoken_ = t->started_ = true;
    t->localPosition_ = src.transform_->localPosition_;
    t->localRotation_ = src.transform_->localRotation_;
    t->localScale_ = src.transform_->localScale_;
    dst->transform_ = t;
    dst->components_.reserve(src.components_.size());
    dst->components_.push_back(t);
    Index(*t);
    // Attached as a leaf, as NewObject attaches it: nothing below it to re-stamp yet.
    dst->parent_ = parent;
    dst->scene_ = &scene;
    (parent ? parent->children_ : scene.roots_).push_back(dst);
    t->Touch();
    // The object and its transform are separate entries, since a field may refer to either.
    remap[src.slot_] = dst;
    remap[src.transform_->slot_] = t;
    for (Component* c : src.components_) {
        if (c == src.transform_) continue;
        Component* copy = Own(c->type().Create());
        copy->gameObject_ = dst;
        copy->type_ = &c->type();
        dst->components_.push_back(copy);
        Index(*copy);
        remap[c->slot_] = copy;
        pairs.emplace_back(c, copy);
    }
    dst->children_.reserve(src.children_.size());
    for (GameObject* child : src.children_) CopyNode(*child, dst, scene, remap, pairs);
}

// The target lives on until ProcessDestroys. A delay runs on the scaled clock, so it stands still
// at time scale 0; a delay of zero or less means the end of this frame.
void World::Destroy(Object* target, double delay) {
    if (!target) return;
    if (dynamic_cast<Transform*>(target)) {
        log_.Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    if (delay > 0) {
        delayedDestroy_.push_back({time_.time + delay, Ref<Object>(target)});
        return;
    }
    // A second request in the same frame is dropped. Delayed requests do not set the flag, so an
    // object with one waiting can still be destroyed sooner; its Ref then reads null when the
    // delay ends.
    if (target->destroyPending_) return;
    target->destroyPending_ = true;
    pendingDestroy_.emplace_back(target);
}

// Moves the whole tree the object belongs to, from its root down. ActivateScene leaves this scene
// out when it unloads the others.
void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (!persistentScene_) {
        auto s = std::make_unique<Scene>();
        s->name = "DontDestroyOnLoad";
        s->live_ = true;
        persistentScene_ = s.get();
        scenes_.push_back(std::move(s));
    }
    // A repeated call would otherwise detach the tree and append it again, changing its place
    // among the roots.
    if (root->scene_ == persistentScene_) return;
    Detach(*root);
    Attach(*root, nullptr, *persistentScene_);
}

void World::ProcessDestroys() {
    if (!delayedDestroy_.empty()) {
        for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
            // The clock is a sum of frame times and may fall just short: a target due at 1.0 also
            // goes at 0.99999995.
            if (it->due <= time_.time + 1e-7) {
                // Without a delay this adds to pendingDestroy_, not to the list being walked, so
                // the iterator stays valid. Targets that come due here are freed by the loop below
                // in the same call.
                Destroy(it->target.Get());
                it = delayedDestroy_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // OnDisable and OnDestroy may ask for more destroys, so the list is swapped out before it is
    // walked and the loop repeats until no new requests come.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (const Ref<Object>& r : batch) {
            Object* o = r.Get();
            // An earlier entry may have taken this one with it, as when a parent and its child
            // were both destroyed this frame.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

// Goes in passes over the whole tree: OnDisable first, then OnDestroy, then freeing. Every
// callback can therefore still reach the other objects of the tree. In a staging scene nothing was
// active or awake, so no callbacks run.
void World::DestroyNow(GameObject& obj) {
    if (obj.activeInHierarchy_) {
        // With its own switch off, ComputeActive gives false, and RefreshActive runs OnDisable
        // through the tree.
        obj.activeSelf_ = false;
        RefreshActive(obj);
    }
    // The tree's list is kept between calls (one per depth: a scene that fails to load inside a
    // callback is discarded from there).
    if (destroyDepth_ == destroyScratch_.size()) destroyScratch_.emplace_back();
    std::vector<GameObject*>& tree = destroyScratch_[destroyDepth_++];
    struct Leave {
        World& w;
        std::vector<GameObject*>& tree;
        ~Leave() {
            tree.clear();
            --w.destroyDepth_;
        }
    } leave{*this, tree};
    // Listed after the OnDisable calls, so objects they added to the tree are included.
    PreOrder(obj, tree);
    // Most of a scene never had a delayed call or routine: its empty lists answer without a call.
    auto forget = [&](Component& c) {
        if (c.invokes_ != UINT32_MAX || c.routines_ != UINT32_MAX) scheduler_.Forget(c);
    };
    for (GameObject* o : tree) {
        for (Component* c : o->components_) {
            forget(*c);
            if (c->awoken_ && c != o->transform_) {
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
                forget(*c);  // OnDestroy may have started something
            }
        }
    }
    Detach(obj);
    for (GameObject* o : tree) {
        for (Component* c : o->components_) {
            // Unindex reads the component's type and list position, so it has to come before the
            // component is freed.
            Unindex(*c);
            FreeObject(*c);
        }
        FreeObject(*o);
    }
}

// Takes one component off an object that lives on. It must not be the transform, which Destroy
// refuses.
void World::DestroyComponentNow(Component& c) {
    GameObject& obj = *c.gameObject_;
    DisableComponent(c);
    scheduler_.Forget(c);
    if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    scheduler_.Forget(c);
    auto& v = obj.components_;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    // The frame lists hold raw pointers, so they have to be rebuilt before the next phase uses
    // them.
    MarkStructureDirty();
    Unindex(c);
    FreeObject(c);
}

// ---------------------------------------------------------------- components by type

void World::Index(Component& c) {
    const TypeInfo& type = *c.type_;
    // UINT32_MAX marks a type without a list; its first component gives it the next free index.
    if (type.listIndex_ == UINT32_MAX) {
        type.listIndex_ = static_cast<uint32_t>(typeLists_.size());
        typeLists_.push_back({&type, {}});
        // A search answered before may now take one more list: its room is made here, where a
        // component is made, not in the search.
        for (TypeMatches& m : typeMatches_)
            if (m.lists != SIZE_MAX && m.which.capacity() < typeLists_.size())
                m.which.reserve(2 * typeLists_.size());
    }
    auto& items = typeLists_[type.listIndex_].items;
    // Each component remembers its position, which lets Unindex remove it without a search.
    c.listedAt_ = static_cast<uint32_t>(items.size());
    items.push_back(&c);
}

void World::Unindex(Component& c) {
    // Every way a component comes to be (AddComponent, NewObject, CopyNode) lists it.
    auto& items = typeLists_[c.type_->listIndex_].items;
    // The last item fills the gap: taking B from A, B, C, D leaves A, D, C, with D now at 1. The
    // list is thus in no useful order, and a caller that needs hierarchy order has to sort. If the
    // component is the last item, it is written onto itself and popped.
    Component* last = items.back();
    items[c.listedAt_] = last;
    last->listedAt_ = c.listedAt_;
    items.pop_back();
}

World::ScratchLease::ScratchLease(World& world)
    : items(world.scratchDepth_ < world.scratch_.size() ? world.scratch_[world.scratchDepth_]
                                                        : world.scratch_.emplace_back()),
      world_(world) {
    // A lease taken while this one lives gets the next list. Leases must therefore end in the
    // reverse order of their making, as they do when held in local scopes.
    ++world.scratchDepth_;
}

World::ScratchLease::~ScratchLease() {
    items.clear();
    --world_.scratchDepth_;
}

void World::SortInHierarchyOrder(std::vector<Component*>& items) {
    if (items.size() < 2) return;
    // Each component's place as a path: its scene, then the place of each object from the root
    // down (plus one), a 0 that ends the path, and the component's place on its object. Compared
    // as words, an object comes before those below it and after the siblings before it.
    auto placeIn = [](const std::vector<GameObject*>& list, const GameObject* o) {
        return static_cast<uint32_t>(std::find(list.begin(), list.end(), o) - list.begin());
    };
    orderKeys_.clear();
    orderPaths_.clear();
    for (Component* c : items) {
        const auto at = static_cast<uint32_t>(orderPaths_.size());
        const GameObject& obj = *c->gameObject_;
        const auto& comps = obj.components_;
        // Written from the component up to the scene, then reversed. Component 2 on the second
        // child of the first root in scene 0 gives 2, 0, 2, 1, 0, read as 0, 1, 2, 0, 2. Component
        // 1 of that root reads 0, 1, 0, 1 and sorts first, because its ending 0 is below any
        // child's number.
        orderPaths_.push_back(
            static_cast<uint32_t>(std::find(comps.begin(), comps.end(), c) - comps.begin()));
        orderPaths_.push_back(0);
        const GameObject* o = &obj;
        for (; o->parent_; o = o->parent_) orderPaths_.push_back(placeIn(o->parent_->children_, o) + 1);
        orderPaths_.push_back(placeIn(o->scene_->roots_, o) + 1);
        // A scene that is not in scenes_ gets the number after the last one, so its components
        // sort behind all others.
        uint32_t scene = 0;
        while (scene < scenes_.size() && scenes_[scene].get() != o->scene_) ++scene;
        orderPaths_.push_back(scene);
        std::reverse(orderPaths_.begin() + at, orderPaths_.end());
        orderKeys_.push_back({at, static_cast<uint32_t>(orderPaths_.size()) - at, c});
    }
    // Taken only now, as the vector may have moved while it grew; the keys hold offsets for the
    // same reason.
    const uint32_t* paths = orderPaths_.data();
    std::sort(orderKeys_.begin(), orderKeys_.end(), [paths](const OrderKey& a, const OrderKey& b) {
        return std::lexicographical_compare(paths + a.at, paths + a.at + a.size, paths + b.at,
                                            paths + b.at + b.size);
    });
    for (size_t i = 0; i < items.size(); ++i) items[i] = orderKeys_[i].component;
}

void World::FreeObject(Object& o) {
    // Copied first, because the reset below destroys `o`.
    uint32_t slot = o.slot_;
    ++objectChanges_;
    slots_.Release(slot);
    owned_[slot].reset();
}

// ---------------------------------------------------------------- searches

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy_) return;
        fn(o);
        // A copy, since the callback may add or move children. Without includeInactive, an
        // inactive object hides everything below it.
        std::vector<GameObject*> kids = o.children_;
        for (GameObject* c : kids) walk(*c);
    };
    for (auto& s : scenes_) {
        if (!s->live_) continue;
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots) walk(*r);
    }
}

GameObject* World::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Visit([&](GameObject& o) {
        if (o.tag != tag) return true;
        found = &o;
        return false;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Visit([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

// For "/Level/Door/Handle", `first` is "Level" and `rest` is "Door/Handle". Roots may share a
// name, so a root without the rest of the path does not end the search. Inactive roots are matched
// too, and "Level/" finds the root itself.
GameObject* World::Find(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (auto& s : scenes_) {
        if (!s->live_) continue;
        for (GameObject* r : s->roots_) {
            if (r->name != first) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

std::unique_ptr<Scene> World::NewStagingScene(std::string name) {
    // The scene is neither live nor in scenes_, so objects put into it stay asleep until
    // ActivateScene.
    auto s = std::make_unique<Scene>();
    s->name = std::move(name);
    return s;
}

// The old scenes go completely before the new one joins scenes_, so callbacks during the unload do
// not find the new objects by searching. The persistent scene is left as it is.
void World::ActivateScene(std::unique_ptr<Scene> staged) {
    std::vector<Scene*> old;
    for (auto& s : scenes_)
        if (s.get() != persistentScene_) old.push_back(s.get());
    // A component's OnDisable or OnDestroy may create objects while its scene goes (an enemy
    // removed at unload spawning its replacement): keep going until the old scenes are empty.
    unloadingScenes_ = true;
    for (Scene* s : old)
        while (!s->roots_.empty()) DestroyNow(*s->roots_.front());
    unloadingScenes_ = false;
    // The scenes are freed only once they are empty, because their objects point back at them.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const std::unique_ptr<Scene>& s) {
                                     return std::find(old.begin(), old.end(), s.get()) != old.end();
                                 }),
                  scenes_.end());
    Scene* s = staged.get();
    s->live_ = true;
    scenes_.push_back(std::move(staged));
    activeScene_ = s;
    MarkStructureDirty();
    // Awake may add roots to the scene, so a copy is walked. By now the scene is listed and
    // active, and what Awake creates without a parent lands in it.
    std::vector<GameObject*> roots = s->roots_;
    for (GameObject* r : roots) RefreshActive(*r);
}

// The two scenes may differ in being live, so the tree may wake or switch off here. A child given
// as `root` leaves its parent.
void World::MoveToScene(GameObject& root, Scene& scene) {
    Detach(root);
    Attach(root, nullptr, scene);
    RefreshActive(root);
}

void World::DiscardStagingScene(std::unique_ptr<Scene> staged) {
    // DestroyNow takes each root out of the scene's own list, so a copy is walked. The scene
    // itself is freed on return, after its objects.
    std::vector<GameObject*> roots = staged->roots_;
    for (GameObject* r : roots) DestroyNow(*r);
}

// ---------------------------------------------------------------- the frame

const std::shared_ptr<World::FrameLists>& World::Ordered() {
    // A phase keeps its own shared pointer while it walks. If the lists are rebuilt meanwhile, a
    // new set is made and the walker's vectors stay untouched.
    if (orderDirty_ || !ordered_) {
        // The lists are kept when no phase holds them, so an unchanged shape allocates nothing.
        if (!ordered_ || ordered_.use_count() > 1) {
            auto lists = std::make_shared<FrameLists>();
            if (ordered_) {
                lists->fixedUpdate.reserve(ordered_->fixedUpdate.size());
                lists->update.reserve(ordered_->update.size());
                lists->lateUpdate.reserve(ordered_->lateUpdate.size());
            }
            ordered_ = std::move(lists);
        } else {
            ordered_->fixedUpdate.clear();
            ordered_->update.clear();
            ordered_->lateUpdate.clear();
        }
        for (auto& s : scenes_)
            if (s->live_)
                for (GameObject* r : s->roots_) CollectOrdered(*r, *ordered_);
        orderDirty_ = false;
    }
    return ordered_;
}

void World::CollectOrdered(GameObject& o, FrameLists& out) {
    // Inactive objects get no frame calls; the levels of a scene that are not played are most of it.
    if (!o.activeInHierarchy_) return;
    // Starts at 1 because the transform sits at 0.
    for (size_t i = 1; i < o.components_.size(); ++i) {
        Component* c = o.components_[i];
        const TypeInfo& t = c->type();
        if (t.hasFixedUpdate()) out.fixedUpdate.push_back(c);
        if (t.hasUpdate()) out.update.push_back(c);
        if (t.hasLateUpdate()) out.lateUpdate.push_back(c);
    }
    for (GameObject* c : o.children_) CollectOrdered(*c, out);
}

void World::RunStartPhase() {
    // Repeats until the queue is empty, so a component added by a Start gets its own Start in the
    // same phase.
    while (!startQueue_.empty()) {
        // The queue and the spare list trade memory, so queueing allocates nothing once both grew.
        std::vector<Ref<Component>> batch = std::move(startQueue_);
        startQueue_.clear();
        startQueue_.swap(startBatch_);
        for (const Ref<Component>& r : batch) {
            Component* c = r.Get();
            if (!c) continue;
            // Cleared before the check below, so a component that is disabled now can be queued
            // again by its next OnEnable.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            ++objectChanges_;  // a component's first Start finishes its making
            Guard(*c, "Start", [&] { c->Start(); });
        }
        batch.clear();
        startBatch_.swap(batch);
    }
}

// Spends the frame's scaled time in whole physics steps and carries the rest over. With steps of
// 0.02, a frame of 0.05 runs two and keeps 0.01.
void World::RunFixedSteps() {
    const double fdt = time_.fixedDeltaTime;
    fixedAccumulator_ += time_.deltaTime;
    // With the default limit of 1/3 second and steps of 0.02 this is 16.67 rounded up, 17 steps.
    // At least one is allowed, even if a step is longer than the limit.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / fdt)));
    int steps = 0;
    const double frameDelta = time_.deltaTime;
    // The small margin keeps rounding in the sum from putting off a step that is due.
    while (fixedAccumulator_ >= fdt - 1e-9 && steps < maxSteps) {
        fixedAccumulator_ -= fdt;
        ++steps;
        time_.fixedTime += fdt;
        time_.inFixedStep = true;
        // Code that runs in a step reads the step length as deltaTime; the frame's own value is
        // put back after each step.
        time_.deltaTime = fdt;
        std::shared_ptr<FrameLists> lists = Ordered();
        for (Component* c : lists->fixedUpdate)
            if (c->started_ && c->isActiveAndEnabled()) Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        for (auto& s : services_) s->OnFixedStep(*this, fdt);
        // Comes after the services' step, so a routine that waited for it sees the results.
        scheduler_.RunFixed();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    // Drops the time a stall still owes, leaving one step at most. A frame of 1 second runs 17
    // steps, or 0.34, and the 0.66 left is cut to 0.02.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, fdt);
    // The margin in the loop can leave a sum just below zero.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

// The clocks move before any phase, so all of them see the same frame time. Starts come first,
// then physics, input, Update, due calls and routines, animation, LateUpdate and rendering;
// destroys and scene changes wait until all that is over.
void World::Step(double dt) {
    Scope scope(*this);
    if (dt < 0) dt = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;

    // Update is skipped for a component that has not started. One created during this frame's
    // Update therefore gets its Start, and its first Update, in the next frame.
    RunStartPhase();
    RunFixedSteps();
    for (auto& s : services_) s->OnInput(*this);
    {
        // The block lets go of the lists before the next phase, so Ordered can refill them in
        // place. The checks below are still needed, as an earlier callback may have switched a
        // listed component off.
        std::shared_ptr<FrameLists> lists = Ordered();
        for (Component* c : lists->update)
            if (c->started_ && c->isActiveAndEnabled()) Guard(*c, "Update", [&] { c->Update(); });
    }
    scheduler_.RunDue();
    for (auto& s : services_) s->OnAnimate(*this, time_.deltaTime);
    {
        std::shared_ptr<FrameLists> lists = Ordered();
        for (Component* c : lists->lateUpdate)
            if (c->started_ && c->isActiveAndEnabled()) Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    for (auto& s : services_) s->OnRender(*this);

    // Runs before the scene change, so whatever was destroyed this frame is gone by the time a new
    // scene comes in.
    ProcessDestroys();
    sceneManager_->EndOfFrame();
    ProcessDestroys();  // the new scene's Awake may have destroyed something (a second record)
    for (auto& s : services_) s->OnEndFrame(*this);
    // A failed commit is logged and the game goes on.
    try {
        profile_->Commit();
    } catch (const ProfileError& e) {
        log_.Error(e.what());
    }
}

// ---------------------------------------------------------------- names

bool World::CallMethod(Component& target, std::string_view method, const MethodArg& arg, MethodArg* result,
                       bool logMissing) {
    // Returns false if the type has no such method or the argument does not fit. A method that ran
    // and threw still counts as called: the exception is logged and the result is true, with
    // `result` left unwritten.
    const MethodInfo* m = target.type().FindMethod(method);
    if (!m) {
        if (logMissing)
            log_.Error("no method " + std::string(method) + " on " + target.typeName() + " at " +
                       target.path());
        return false;
    }
    try {
        MethodArg r = m->call(target, arg);
        if (result) *result = std::move(r);
    } catch (const ArgError& e) {
        log_.Error("call of " + target.typeName() + "." + std::string(method) + " at " + target.path() +
                   ": " + e.what());
        return false;
    } catch (const std::exception& e) {
        ReportException(target, m->name.c_str(), e.what());
    } catch (...) {
        ReportException(target, m->name.c_str(), "unknown exception");
    }
    return true;
}

void World::ReportException(Component& c, const char* what, const char* message) {
    log_.Error(std::string("exception in ") + c.typeName() + "." + what + " at " + c.path() + ": " + message);
}

}  // namespace ss
