#include "engine/core/scheduler.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

namespace detail {
namespace {
// Frames are kept by size, rounded up to 64 bytes, up to 512 of each size (an objective may start
// a routine every step while it is held); larger frames and the rest go back to the heap. The small
// sizes, which nearly every routine has, start with 256 kept frames each, made when the first
// scheduler of a thread is made: a hold of a bomb site or a door keeps about a hundred routines alive
// at once, and the first such hold of a run should not reach the heap mid-game. Each is a heap block
// of its own, so a frame may still end on another thread than the one that made it. A kept frame is
// poisoned for AddressSanitizer until it is handed out again (and then only its asked size opens), so
// the sanitizer builds still catch a frame used after its routine ended.
constexpr std::size_t kFrameGrain = 64, kFrameClasses = 32, kFramesKept = 512;
constexpr std::size_t kPrefillClasses = 4, kPrefillFrames = 256;  // frames up to 256 bytes
struct FramePool {
    std::vector<void*> free[kFrameClasses];
    bool prefilled = false;
    void Prefill() {
        if (prefilled) return;
        prefilled = true;
        for (std::size_t c = 1; c <= kPrefillClasses; ++c) {
            free[c].reserve(kFramesKept);
            while (free[c].size() < kPrefillFrames) {
                void* p = ::operator new(c* kFrameGrain);
                ASAN_POISON_MEMORY_REGION(p, c * kFrameGrain);
                free[c].push_back(p);
            }
        }
    }
    ~FramePool() {
        for (size_t c = 0; c < kFrameClasses; ++c)
            for (void* p : free[c]) {
                ASAN_UNPOISON_MEMORY_REGION(p, c * kFrameGrain);
                ::operator delete(p);
            }
    }
};
FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}
std::size_t ClassOf(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain;
}
// The calling thread's pool, once.
void PrefillRoutineFrames() {
    Pool().Prefill();
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kFrameClasses) return ::operator new(size);
    auto& list = Pool().free[c];
    if (list.empty()) return ::operator new(c* kFrameGrain);
    void* p = list.back();
    list.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    return p;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto& list = Pool().free[c];
    if (list.capacity() == 0) {
        try {
            list.reserve(kFramesKept);
        } catch (...) {
        }
    }
    if (list.size() >= kFramesKept || list.size() >= list.capacity()) {
        ASAN_UNPOISON_MEMORY_REGION(frame, c * kFrameGrain);  // a reused frame's tail stayed closed
        ::operator delete(frame);
        return;
    }
    ASAN_POISON_MEMORY_REGION(frame, c * kFrameGrain);
    list.push_back(frame);
}
}  // namespace detail

namespace {
// Clock sums of 1/60 steps drift below exact multiples; a wait is due within this margin.
constexpr double kDueEpsilon = 1e-7;
}  // namespace

namespace detail {
void ScheduleWait(Routine::promise_type& promise, WaitKind kind, double seconds) {
    promise.scheduler->ScheduleWait(promise, kind, seconds);
}
}  // namespace detail

namespace {
// Room taken at the start for the calls and waits a level keeps pending (a manager asking for the
// mission-complete screen every frame for seven seconds keeps 420), so they do not grow mid-game.
constexpr size_t kInvokesReserved = 1024;
// Routines due in one frame: a held bomb site or door has about a hundred waiting at once.
constexpr size_t kWaitsReserved = 256;

template <class Queue>
Queue Reserved(size_t n) {
    typename Queue::container_type v;
    v.reserve(n);
    return Queue(typename Queue::value_compare(), std::move(v));
}
}  // namespace

Scheduler::Scheduler(World& world)
    : world_(world),
      scaled_(Reserved<WakeQueue>(kInvokesReserved)),
      real_(Reserved<WakeQueue>(kWaitsReserved)),
      invokeQueue_(Reserved<WakeQueue>(kInvokesReserved)) {
    // A frame's lists of waits, which trade memory with each other as they are swapped.
    for (std::vector<Wake>* list : {&nextFrame_, &fixed_, &dueScratch_, &heldScratch_, &laterScratch_})
        list->reserve(kWaitsReserved);
    invokes_.reserve(kInvokesReserved);
    freeInvokes_.reserve(kInvokesReserved);
    routines_.reserve(kInvokesReserved);
    freeRoutines_.reserve(kInvokesReserved);
    detail::PrefillRoutineFrames();
}

Scheduler::~Scheduler() {
    for (RoutineState& r : routines_)
        if (r.handle) r.handle.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        h.destroy();
        world_.log().Error("StartCoroutine on inactive object " + owner.path() + " (" + owner.typeName() +
                           "): the routine does not run");
        return {};
    }
    uint32_t index;
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<uint32_t>(routines_.size());
        routines_.push_back({});
    }
    RoutineState& r = routines_[index];
    r.handle = h;
    r.owner = &owner;
    r.ownerKey = &owner;
    r.running = false;
    r.cancelled = false;
    h.promise().scheduler = this;
    h.promise().self = {index, r.generation};
    r.prev = kNone;
    r.next = owner.routines_;
    if (r.next != kNone) routines_[r.next].prev = index;
    owner.routines_ = index;
    r.linked = true;
    ++liveRoutines_;
    RoutineHandle handle{index, r.generation};
    Resume(index, r.generation);  // runs to its first wait, as part of the call that starts it
    return handle;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return handle.index < routines_.size() && routines_[handle.index].generation == handle.generation &&
           routines_[handle.index].handle && !routines_[handle.index].cancelled;
}

void Scheduler::Stop(RoutineHandle handle) {
    if (IsRunning(handle)) Cancel(handle.index);
}

void Scheduler::StopAll(const Component& owner) {
    if (owner.routines_ == kNone) return;
    // Cancel edits the list: walk a copy, in memory kept from the last call.
    std::vector<uint32_t> ids;
    ids.swap(stopScratch_);
    ids.clear();
    for (uint32_t i = owner.routines_; i != kNone; i = routines_[i].next) ids.push_back(i);
    for (uint32_t id : ids) Cancel(id);
    ids.clear();
    stopScratch_.swap(ids);
}

void Scheduler::Cancel(uint32_t index) {
    RoutineState& r = routines_[index];
    if (!r.handle || r.cancelled) return;
    // A routine that stops itself runs on to its next wait and ends there.
    if (r.running) {
        r.cancelled = true;
        return;
    }
    Finish(index);
}

void Scheduler::Finish(uint32_t index) {
    RoutineState& r = routines_[index];
    if (r.handle) {
        if (r.handle.promise().exception) {
            try {
                std::rethrow_exception(r.handle.promise().exception);
            } catch (const std::exception& e) {
                world_.log().Error(std::string("exception in routine of ") + r.owner.Get()->path() + ": " +
                                   e.what());
            } catch (...) {
                world_.log().Error("unknown exception in a routine");
            }
        }
        r.handle.destroy();
    }
    r.handle = {};
    Unlink(index);
    r.owner = nullptr;
    r.ownerKey = nullptr;
    r.cancelled = false;
    ++r.generation;
    freeRoutines_.push_back(index);
    --liveRoutines_;
}

void Scheduler::Resume(uint32_t index, uint32_t generation) {
    if (index >= routines_.size()) return;
    RoutineState& r = routines_[index];
    if (r.generation != generation || !r.handle) return;  // stale wake
    if (r.cancelled || !r.owner) {
        Finish(index);
        return;
    }
    r.running = true;
    Routine::Handle h = r.handle;
    h.resume();
    RoutineState& after = routines_[index];  // the vector may have grown meanwhile
    after.running = false;
    if (h.done() || after.cancelled) Finish(index);
}

void Scheduler::ScheduleWait(Routine::promise_type& promise, WaitKind kind, double seconds) {
    const Time& t = world_.time();
    Wake w{0, seq_++, promise.self.index, promise.self.generation};
    switch (kind) {
        case WaitKind::ScaledSeconds:
            w.due = t.time + seconds;
            scaled_.push(w);
            break;
        case WaitKind::RealSeconds:
            w.due = t.unscaledTime + seconds;
            real_.push(w);
            break;
        case WaitKind::NextFrame:
            w.due = t.time;
            nextFrame_.push_back(w);
            break;
        case WaitKind::FixedUpdate:
            fixed_.push_back(w);
            break;
    }
}

void Scheduler::PopDue(WakeQueue& q, double now, uint64_t seqLimit, std::vector<Wake>& out,
                       std::vector<Wake>& later) {
    later.clear();
    while (!q.empty() && q.top().due <= now + kDueEpsilon) {
        Wake w = q.top();
        q.pop();
        // Scheduled during this phase: it waits for the next frame even if already due.
        if (w.seq >= seqLimit)
            later.push_back(w);
        else
            out.push_back(w);
    }
    for (const Wake& w : later) q.push(w);
    later.clear();
}

void Scheduler::Invoke(Component& owner, std::string_view method, double delay, double period) {
    uint32_t index;
    if (!freeInvokes_.empty()) {
        index = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        index = static_cast<uint32_t>(invokes_.size());
        invokes_.push_back({});
    }
    InvokeState& s = invokes_[index];
    s.owner = &owner;
    s.ownerKey = &owner;
    if (const MethodInfo* m = owner.type().FindMethod(method)) {
        s.name = &m->name;
    } else {
        s.name = nullptr;
        s.unknown.assign(method.data(), method.size());  // keeps the slot's memory
    }
    s.period = period;
    s.live = true;
    s.prev = kNone;
    s.next = owner.invokes_;
    if (s.next != kNone) invokes_[s.next].prev = index;
    owner.invokes_ = index;
    ++liveInvokes_;
    invokeQueue_.push({world_.time().time + std::max(0.0, delay), seq_++, index, s.generation});
}

void Scheduler::Release(uint32_t index) {
    InvokeState& s = invokes_[index];
    if (s.prev != kNone)
        invokes_[s.prev].next = s.next;
    else
        s.ownerKey->invokes_ = s.next;
    if (s.next != kNone) invokes_[s.next].prev = s.prev;
    s.prev = s.next = kNone;
    s.live = false;
    s.owner = nullptr;
    s.ownerKey = nullptr;
    ++s.generation;
    freeInvokes_.push_back(index);
    --liveInvokes_;
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    for (uint32_t i = owner.invokes_; i != kNone;) {
        const uint32_t next = invokes_[i].next;
        if (method.empty() || invokes_[i].method() == method) Release(i);
        i = next;
    }
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    for (uint32_t i = owner.invokes_; i != kNone; i = invokes_[i].next)
        if (method.empty() || invokes_[i].method() == method) return true;
    return false;
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelInvoke(owner, {});
    // A routine still running (it stopped its own owner) leaves the list now: the owner goes
    // before the routine ends.
    while (owner.routines_ != kNone) Unlink(owner.routines_);
}

void Scheduler::Unlink(uint32_t index) {
    RoutineState& r = routines_[index];
    if (!r.linked) return;
    if (r.prev != kNone)
        routines_[r.prev].next = r.next;
    else
        r.ownerKey->routines_ = r.next;
    if (r.next != kNone) routines_[r.next].prev = r.prev;
    r.prev = r.next = kNone;
    r.linked = false;
}

void Scheduler::CallInvoke(uint32_t index) {
    InvokeState& s = invokes_[index];
    Component* owner = s.owner.Get();
    if (!owner) return;
    // The name stays put through the call, which may cancel or add invokes: a registry name, or
    // one the owner's type lacks (no method runs, so the slot is not reused meanwhile).
    const std::string* name = s.name;
    std::string_view method = s.method();
    if (s.period > 0) {
        invokeQueue_.push({world_.time().time + s.period, seq_++, index, s.generation});
    } else {
        // One-shot: release before the call so the method can Invoke itself again.
        Release(index);
    }
    if (name) {
        world_.CallMethod(*owner, *name, {});
    } else {
        world_.CallMethod(*owner, std::string(method), {});
    }
}

void Scheduler::RunDue() {
    const uint64_t seqLimit = seq_;
    const Time& t = world_.time();

    std::vector<Wake> due, later, frame;
    due.swap(dueScratch_);
    later.swap(laterScratch_);
    frame.swap(heldScratch_);
    due.clear();
    PopDue(invokeQueue_, t.time, seqLimit, due, later);
    for (const Wake& w : due) {
        if (w.index < invokes_.size() && invokes_[w.index].generation == w.generation &&
            invokes_[w.index].live)
            CallInvoke(w.index);
    }

    due.clear();
    frame.clear();
    frame.swap(nextFrame_);
    for (const Wake& w : frame) {
        if (w.seq < seqLimit)
            due.push_back(w);
        else
            nextFrame_.push_back(w);
    }
    PopDue(scaled_, t.time, seqLimit, due, later);
    // seq is unique, so the order is total and a plain sort keeps it.
    std::sort(due.begin(), due.end(),
              [](const Wake& a, const Wake& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    PopDue(real_, t.unscaledTime, seqLimit, due, later);
    for (const Wake& w : due) Resume(w.index, w.generation);
    due.clear();
    frame.clear();
    dueScratch_.swap(due);
    laterScratch_.swap(later);
    heldScratch_.swap(frame);
}

void Scheduler::RunFixed() {
    const uint64_t seqLimit = seq_;
    std::vector<Wake> now;
    now.swap(heldScratch_);
    now.clear();
    now.swap(fixed_);
    for (const Wake& w : now) {
        if (w.seq < seqLimit)
            Resume(w.index, w.generation);
        else
            fixed_.push_back(w);
    }
    now.clear();
    heldScratch_.swap(now);
}

}  // namespace ss
