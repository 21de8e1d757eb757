#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/method_arg.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace ss {

class Collider;
class GameObject;
class Scene;
class Transform;
struct Time;
class Log;
class Random;
class TypeInfo;
template <class T>
class TypeBuilder;

// Base of every component. Lifecycle callbacks are called by the world in the documented order.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;

    // Components are enabled unless they are behaviours that were switched off.
    virtual bool enabledSelf() const { return true; }
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // This component as a T, or null: dynamic_cast's answer, which is the same for every
    // component of one type, so it is found once per type and then read back (searches test
    // thousands of components a frame).
    template <class T>
    T* As();
    template <class T>
    T* GetComponentInParent() const;

    // Delayed calls of a reflected method by name, in scaled time. They survive deactivation and
    // end when this component is destroyed.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Routines are owned by this component; they end when its object leaves the active hierarchy
    // or is destroyed, not when only the component is disabled.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls the method on every component of this object (see GameObject::SendMessage).
    void SendMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true) const;

    World& world() const { return Object::world(); }
    const Time& time() const;
    Log& log() const;
    Random& random() const;
    std::string path() const;  // the object's path, for messages

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // After content has set every field: throw FieldError if the configuration cannot work
    // (a mesh collider without a mesh), which fails the load with the object's path.
    virtual void Validate() const {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;
    // Each C++ type asked about gets a small number, the place of its answers in a TypeInfo.
    static int NewCastSlot();
    template <class T>
    static int CastSlot() {
        static const int slot = NewCastSlot();
        return slot;
    }
    std::ptrdiff_t CachedCast(int slot) const;  // kUnknown until CacheCast
    void CacheCast(int slot, std::ptrdiff_t offset) const;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t listedAt_ = 0;  // its place in the world's list of its type
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    // The first of its delayed calls and of its routines in the scheduler's lists.
    mutable uint32_t invokes_ = UINT32_MAX, routines_ = UINT32_MAX;
};

// A component that can be switched on and off by its own flag.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool enabledSelf() const override { return enabled_; }
    static void Reflect(TypeBuilder<Behaviour>& t);

private:
    bool enabled_ = true;
};

enum class Space { Self, World };

// Position, rotation and scale of an object relative to its parent; every object has one, first
// among its components.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 v);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 v);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 v);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;  // null if out of range
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;

    // Bumped whenever this transform or one of its parents moves; colliders and agents follow it.
    // A transform someone watches (itself or below it) keeps its stamp up to date as moves happen;
    // any other reads it from its parents, so a move stamps only the watched part of its tree.
    uint64_t changeStamp() const { return watchedBelow_ ? changeStamp_ : ChainStamp(); }
    // A reader that compares changeStamp() often (a collider before every query) watches its
    // transform for as long as it reads it, making the read one load. Unwatch undoes one Watch.
    void Watch() { AddWatchers(1); }
    void Unwatch() { RemoveWatchers(1); }

    // Lets a button binding or a message switch the object on or off ("SetActive").
    void SetObjectActive(bool value);
    static void Reflect(TypeBuilder<Transform>& t);

private:
    friend class World;
    void Touch();
    uint64_t ChainStamp() const;
    void AddWatchers(uint32_t count);
    void RemoveWatchers(uint32_t count);
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    // The stamp of this transform's own last move (or attachment): a transform's changeStamp is
    // the newest of these along its parents, which is what stamping each subtree would give,
    // since attaching stamps the attached object.
    uint64_t ownStamp_ = 0;
    uint64_t changeStamp_ = 0;   // that newest stamp, kept while watchedBelow_ is above 0
    uint32_t watchedBelow_ = 0;  // watches on this transform and below it
};

// A named, tagged node of a scene with a transform, children and components.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    const std::vector<Component*>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (auto* t = c->As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = c->As<T>()) out.push_back(t);
        return out;
    }
    Component* GetComponent(std::string_view typeName) const;
    // Depth first from this object; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::string_view typeName);

    // Calls `method` on every component of this object that has it, disabled ones included.
    // An inactive object receives nothing. A missing receiver is an error only when required.
    void SendMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true);

    std::string path() const;  // "/Root/Child"

    // GetComponentsInChildren appending to `out`, for a caller that keeps the list's memory.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (Component* c : components_)
            if (auto* t = c->As<T>()) out.push_back(t);
        for (GameObject* c : children_) c->CollectInChildren<T>(out, includeInactive);
    }

private:
    friend class World;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<Component*> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <class T>
T* Component::As() {
    if constexpr (std::is_same_v<T, Component>) {
        return this;
    } else {
        const int slot = CastSlot<T>();
        const std::ptrdiff_t offset = CachedCast(slot);
        if (offset == kUnknown) {
            T* t = dynamic_cast<T*>(this);
            CacheCast(slot, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(this) : kNotA);
            return t;
        }
        return offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + offset);
    }
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace ss
