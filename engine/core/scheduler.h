#pragma once
#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace ss {

class Component;
class GameObject;
class World;

// Runs the world's routines and delayed calls. Waits sit in priority queues keyed by due time,
// so thousands of them cost nothing until they are due.
class Scheduler {
public:
    explicit Scheduler(World& world);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopAll(const Component& owner);
    size_t routineCount() const { return liveRoutines_; }

    void Invoke(Component& owner, std::string_view method, double delay, double period);
    void CancelInvoke(const Component& owner, std::string_view method);      // empty name: all
    bool IsInvoking(const Component& owner, std::string_view method) const;  // empty name: any
    size_t invokeCount() const { return liveInvokes_; }

    // The component is going away: its routines and delayed calls end.
    void Forget(const Component& owner);

    // Frame phase: delayed calls that are due, then routines that are due.
    void RunDue();
    // After a physics step: routines waiting for it.
    void RunFixed();

    void ScheduleWait(Routine::promise_type& promise, WaitKind kind, double seconds);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct RoutineState {
        Routine::Handle handle;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        uint32_t generation = 1;
        uint32_t prev = kNone, next = kNone;  // the owner's other routines, while `linked`
        bool linked = false;
        bool running = false;
        bool cancelled = false;
    };
    struct InvokeState {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        // The method's own name in the owner's type (the registry outlives the world's calls), so
        // a call made every frame copies nothing; a name the type lacks is kept in `unknown`.
        const std::string* name = nullptr;
        std::string unknown;
        double period = 0;
        uint32_t generation = 1;
        uint32_t prev = kNone, next = kNone;  // the owner's other live calls
        bool live = false;
        std::string_view method() const { return name ? std::string_view(*name) : std::string_view(unknown); }
    };
    struct Wake {
        double due;
        uint64_t seq;
        uint32_t index;
        uint32_t generation;
        bool operator>(const Wake& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    using WakeQueue = std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>>;

    void Resume(uint32_t index, uint32_t generation);
    void Finish(uint32_t index);
    void Cancel(uint32_t index);
    static void PopDue(WakeQueue& q, double now, uint64_t seqLimit, std::vector<Wake>& out,
                       std::vector<Wake>& later);
    void CallInvoke(uint32_t index);
    // Takes a routine out of its owner's list.
    void Unlink(uint32_t index);
    // Takes a live call out of its owner's list and frees its slot.
    void Release(uint32_t index);

    World& world_;
    std::vector<RoutineState> routines_;
    std::vector<uint32_t> freeRoutines_;
    size_t liveRoutines_ = 0;
    std::vector<InvokeState> invokes_;
    std::vector<uint32_t> freeInvokes_;
    size_t liveInvokes_ = 0;

    WakeQueue scaled_, real_, invokeQueue_;
    std::vector<Wake> nextFrame_, fixed_;
    // Kept between frames so a frame's wakes reuse the memory of the last (a phase run within
    // another finds them empty and takes its own).
    std::vector<Wake> dueScratch_, heldScratch_, laterScratch_;
    std::vector<uint32_t> stopScratch_;
    uint64_t seq_ = 0;
};

}  // namespace ss
