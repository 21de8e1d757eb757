#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ss {

class World;
class Object;

// Reading through a handle whose target is gone. The frame loop logs it with the object's path.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where live objects and components are found by handle: a slot and its generation.
class SlotTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    Object* Resolve(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    // Returns the slot index; the generation is the slot's current one.
    uint32_t Acquire(Object* object);
    void Release(uint32_t index);
    uint32_t GenerationOf(uint32_t index) const { return slots_[index].generation; }
    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Base of everything a world owns and hands out weak handles to: game objects and components.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    World& world() const { return *world_; }
    // True from Destroy() until the end of the frame; the object still reads as alive meanwhile.
    bool destroyPending() const { return destroyPending_; }

    uint32_t slotIndex() const { return slot_; }
    uint32_t slotGeneration() const { return generation_; }
    const SlotTable* slotTable() const { return table_; }

private:
    friend class World;
    World* world_ = nullptr;
    const SlotTable* table_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool destroyPending_ = false;
};

// A weak handle to an object or component: reads null once its target has been destroyed.
// Keep these across frames; raw pointers only within one call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->Resolve(index_, generation_));
    }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr) {
        if (!target) {
            table_ = nullptr;
            index_ = generation_ = 0;
            return;
        }
        const Object* o = target;
        table_ = o->slotTable();
        index_ = o->slotIndex();
        generation_ = o->slotGeneration();
    }

private:
    T& Deref() const {
        T* p = Get();
        if (!p) throw NullReferenceError("null reference");
        return *p;
    }
    const SlotTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace ss
