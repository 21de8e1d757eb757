/*
 * Implements how objects, their components and their transforms behave inside a world. Components
 * mostly forward to their object or to the world's scheduler, and active or enabled changes are
 * recorded here and then handed to the world to act on. Transforms store only local values and
 * work out world values by walking up the parents. Every local change ends in a new stamp from the
 * world, which lets readers notice a move by comparing numbers. Stamps are pushed down only to
 * watched transforms and are otherwise looked up through the parents.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <atomic>

#include "engine/core/world.h"

namespace ss {

// ---------------------------------------------------------------- Component

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::typeName() const {
    return type_->name();
}
bool Component::isActiveAndEnabled() const {
    return gameObject_->activeInHierarchy() && enabledSelf();
}
const Time& Component::time() const {
    return world().time();
}
Log& Component::log() const {
    return world().log();
}
Random& Component::random() const {
    return world().random();
}
// Runs once per C++ type, from the static in CastSlot. The counter is atomic because different
// types may ask for their first slot on different threads.
int Component::NewCastSlot() {
    static std::atomic<int> next{0};
    return next++;
}

// A table too short for the slot means the question was never asked for this type, so it reads as
// kUnknown and As() falls back to dynamic_cast. That differs from kNotA, a remembered "no".
std::ptrdiff_t Component::CachedCast(int slot) const {
    if (!type_ || static_cast<size_t>(slot) >= type_->casts_.size()) return kUnknown;
    return type_->casts_[static_cast<size_t>(slot)];
}

void Component::CacheCast(int slot, std::ptrdiff_t offset) const {
    if (!type_) return;
    const auto at = static_cast<size_t>(slot);
    // Room for many slots at once: each C++ type asked about takes one, and a search in a frame
    // that makes nothing should not have to grow the table.
    if (type_->casts_.size() <= at) type_->casts_.resize(std::max<size_t>(at + 1, 64), kUnknown);
    type_->casts_[at] = offset;
}

std::string Component::path() const {
    return gameObject_->path();
}

void Component::Invoke(std::string_view method, float delay) {
    world().scheduler().Invoke(*this, method, delay, 0);
}
void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    // Invoke hands the scheduler a period of 0 for a single call, so a repeating call cannot use
    // that value.
    if (period <= 0) {
        log().Error("InvokeRepeating of " + std::string(method) + " at " + path() +
                    " needs a period above 0");
        return;
    }
    world().scheduler().Invoke(*this, method, delay, period);
}
void Component::CancelInvoke() {
    world().scheduler().CancelInvoke(*this, {});
}
void Component::CancelInvoke(std::string_view method) {
    // To the scheduler an empty name stands for every call of this component, as the overload
    // above uses it. An empty name given here must not cancel them all, so it does nothing.
    if (!method.empty()) world().scheduler().CancelInvoke(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return !method.empty() && world().scheduler().IsInvoking(*this, method);
}
bool Component::IsInvoking() const {
    return world().scheduler().IsInvoking(*this, {});
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return world().scheduler().Start(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) {
    world().scheduler().Stop(handle);
}
void Component::StopAllCoroutines() {
    world().scheduler().StopAll(*this);
}

void Component::SendMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) const {
    gameObject_->SendMessage(method, arg, requireReceiver);
}

// ---------------------------------------------------------------- Behaviour

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // The flag changes before the world is told, so whatever runs from there already reads the new
    // value. On an inactive object only the flag changes.
    enabled_ = value;
    if (!gameObject().activeInHierarchy()) return;
    if (value)
        world().EnableComponent(*this);
    else
        world().DisableComponent(*this);
}

// ---------------------------------------------------------------- Transform

void Transform::Touch() {
    uint64_t stamp = world().NextTransformStamp();
    ownStamp_ = changeStamp_ = stamp;
    // Only the watched part of the tree is stamped; the rest reads its stamp from its parents.
    // The walk uses a reused scratch stack (empty between calls, so no state is kept), and a move
    // never allocates once it has grown.
    if (!watchedBelow_ || gameObject().children().empty()) return;
    thread_local std::vector<Transform*> stack;
    size_t base = stack.size();
    for (GameObject* c : gameObject().children())
        if (c->transform().watchedBelow_) stack.push_back(&c->transform());
    while (stack.size() > base) {
        Transform* t = stack.back();
        stack.pop_back();
        // A watch counts on every ancestor too, so a child with no count has no watched transform
        // beneath it and its whole branch can be skipped.
        t->changeStamp_ = stamp;
        for (GameObject* c : t->gameObject().children())
            if (c->transform().watchedBelow_) stack.push_back(&c->transform());
    }
}

// Takes the newest own stamp from here up to the root, stopping early at a watched ancestor, whose
// changeStamp_ already covers everything above it. With 5 here, 9 on an unwatched parent and 7
// kept by a watched grandparent, the answer is 9.
uint64_t Transform::ChainStamp() const {
    uint64_t stamp = ownStamp_;
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        const Transform& t = o->transform();
        if (t.watchedBelow_) return std::max(stamp, t.changeStamp_);
        stamp = std::max(stamp, t.ownStamp_);
    }
    return stamp;
}

void Transform::AddWatchers(uint32_t count) {
    if (!count) return;
    // Parents first, so that one turning watched has its stamp right before its child reads it.
    Transform* p = parent();
    if (p) p->AddWatchers(count);
    // Moves of the parents did not update changeStamp_ while nobody watched, so the first watch
    // must rebuild it: an own stamp of 4 under a parent at 7 gives 7. Later watches find it
    // current.
    if (!watchedBelow_) changeStamp_ = p ? std::max(ownStamp_, p->changeStamp_) : ownStamp_;
    watchedBelow_ += count;
}

// Must undo no more than was added, since the counts are unsigned and would wrap below zero.
void Transform::RemoveWatchers(uint32_t count) {
    if (!count) return;
    for (Transform* t = this; t; t = t->parent()) t->watchedBelow_ -= count;
}

void Transform::SetLocalPosition(Vector3 v) {
    localPosition_ = v;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalizing here keeps rounding errors from building up when Rotate multiplies onto the
    // stored value again and again.
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(Vector3 v) {
    localScale_ = v;
    Touch();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

// Applies scale, then rotation, then position, and passes the result up to the parent. Without
// rotation, a scale of 2 and a position of x = 1 take a local x of 3 to 7.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 v = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

namespace {
// An axis scaled to 0 has no inverse. Returning 0 puts points on that axis at 0 instead of
// spreading infinities or NaN through the transforms.
float SafeInv(float s) {
    return s == 0.0f ? 0.0f : 1.0f / s;
}
}  // namespace

// Undoes TransformPoint in the opposite order: the recursion removes the root's transform first,
// then each level takes off position, rotation and scale. With a scale of 2 and a position of x =
// 1, 7 comes back as (7 - 1) / 2 = 3.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    Vector3 v = p ? p->InverseTransformPoint(world) : world;
    Vector3 r = Quaternion::Inverse(localRotation_) * (v - localPosition_);
    return {r.x * SafeInv(localScale_.x), r.y * SafeInv(localScale_.y), r.z * SafeInv(localScale_.z)};
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// object sits under a parent scaled unevenly.
Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 v) {
    Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(v) : v;
    Touch();
}

void Transform::SetRotation(Quaternion q) {
    Transform* p = parent();
    // Solves parent * local = q for the local rotation, hence the inverse on the left.
    localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * q : q).normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // One move, stamped once: the local position does not depend on the object's own rotation.
    Transform* parentTransform = parent();
    localRotation_ =
        (parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * q : q).normalized();
    localPosition_ = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::Translate(Vector3 delta, Space space) {
    // For Space::Self the delta is turned by the world rotation but not scaled, so its length is
    // in world units under scaled parents as well.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // The side of the product picks the axes: multiplying on the right turns about the object's
    // own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& obj = gameObject();
    // The walk starts at newParent itself, so parenting a transform to itself is refused along
    // with parenting it below one of its descendants. Nothing has been changed at that point.
    for (Transform* t = newParent; t; t = t->parent()) {
        if (t == this) {
            world().log().Error("SetParent would make " + obj.path() + " its own ancestor");
            return;
        }
    }
    // World values and the scene must be read before Detach, while the old parents still define
    // them.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* scene = newParent ? newParent->gameObject().scene() : obj.scene();
    World& w = world();
    w.Detach(obj);
    w.Attach(obj, newParent ? &newParent->gameObject() : nullptr, *scene);
    if (worldPositionStays) {
        SetRotation(wr);
        SetPosition(wp);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent at 2 becomes a local 3. No Touch is needed after this
        // write because SetPosition has just stamped the move.
        localScale_ = {ws.x * SafeInv(ps.x), ws.y * SafeInv(ps.y), ws.z * SafeInv(ps.z)};
    }
    // Comes last so that whatever the activity change sets off sees the final parent and pose.
    w.RefreshActive(obj);
}

void Transform::SetObjectActive(bool value) {
    gameObject().SetActive(value);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& kids = gameObject().children();
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return &kids[static_cast<size_t>(index)]->transform();
}

// Follows the path one part at a time. Empty parts and "." are skipped, so "/a//b" equals "a/b"
// and an empty path gives this transform; ".." above a root gives null. Among children of the same
// name the first one is taken, with no return to the others if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        if (part == "..") {
            next = cur->parent();
        } else {
            for (GameObject* c : cur->gameObject().children())
                if (c->name == part) {
                    next = &c->transform();
                    break;
                }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    const GameObject& obj = gameObject();
    const auto& v = obj.parent() ? obj.parent()->children() : obj.scene()->roots();
    auto it = std::find(v.begin(), v.end(), &obj);
    // Roots have no parent list, so their place is counted among the scene's roots; -1 means the
    // object is not in the list it should be found in.
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// ---------------------------------------------------------------- GameObject

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    world().RefreshActive(*this);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = world().registry().Find(typeName);
    // An unknown type name is simply not found here, while AddComponent throws for it.
    if (!t) return nullptr;
    for (Component* c : components_)
        if (c->type().IsA(*t)) return c;
    return nullptr;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = world().registry().Find(typeName);
    if (!t) throw std::logic_error("unknown component type " + std::string(typeName));
    return world().AddComponent(*this, *t);
}

void GameObject::SendMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) {
    // Returns before the receiver check, so an inactive object reports no error even when a
    // receiver is required.
    if (!activeInHierarchy_) return;
    // The components as they were when the message was sent, on a stack kept between calls (a
    // receiver may send messages of its own, which push above this call's part).
    thread_local std::vector<Component*> stack;
    const size_t base = stack.size();
    stack.insert(stack.end(), components_.begin(), components_.end());
    const size_t end = stack.size();
    // Restores the stack on every way out, exceptions included, so an outer call finds its own
    // part unchanged.
    struct Trim {
        std::vector<Component*>& s;
        size_t base;
        ~Trim() { s.resize(base); }
    } trim{stack, base};
    bool received = false;
    Ref<GameObject> self(this);
    for (size_t i = base; i < end; ++i) {
        // Read by index, since a nested send may grow the vector and move its storage.
        Component* c = stack[i];
        // A receiver may have destroyed this object, so this must be tested before components_ is
        // read. The search below then drops components removed since the send, comparing only the
        // pointer before c is used.
        if (!self) break;
        if (std::find(components_.begin(), components_.end(), c) == components_.end()) continue;
        if (!c->type().FindMethod(method)) continue;
        // Set before the call: if the receiver destroys this object, the error branch below, which
        // reads path(), is not reached.
        received = true;
        world().CallMethod(*c, method, arg);
    }
    if (!received && requireReceiver)
        world().log().Error("SendMessage " + std::string(method) + " has no receiver on " + path());
}

// Collects the chain from this object up to its root, then writes it in reverse so the root comes
// first.
std::string GameObject::path() const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->name;
    }
    return out;
}

}  // namespace ss
