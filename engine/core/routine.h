#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace ss {

class Scheduler;

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

// Identifies a running routine so that it can be stopped; reads as finished once it has ended.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine owned by a component, resumed by the world's scheduler.
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartCoroutine(Blink());
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        RoutineHandle self;
        std::exception_ptr exception;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        // Routine frames come from a pool of recently freed ones: routines start all the time
        // (a muzzle flash, a progress bar), and a start should not cost an allocation.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { detail::FreeRoutineFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

enum class WaitKind { ScaledSeconds, RealSeconds, NextFrame, FixedUpdate };

namespace detail {
void ScheduleWait(Routine::promise_type& promise, WaitKind kind, double seconds);
}

template <WaitKind Kind>
struct RoutineWait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::ScheduleWait(h.promise(), Kind, seconds); }
    void await_resume() const noexcept {}
};

// Ends in the first frame whose scaled clock is at least the start plus `seconds`.
inline RoutineWait<WaitKind::ScaledSeconds> WaitForSeconds(double seconds) {
    return {seconds};
}
// Unscaled: goes on while the time scale is 0.
inline RoutineWait<WaitKind::RealSeconds> WaitForRealSeconds(double seconds) {
    return {seconds};
}
inline RoutineWait<WaitKind::NextFrame> NextFrame() {
    return {};
}
// Resumes after the next physics step.
inline RoutineWait<WaitKind::FixedUpdate> WaitForFixedUpdate() {
    return {};
}

}  // namespace ss
