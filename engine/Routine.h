#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
struct RoutineState;

// What a suspended routine waits for. Every wait lasts at least until a later phase of the frame loop:
// one frame, seconds and conditions resume after the per-frame updates of a later frame, the end of
// the frame after rendering of this frame, a child routine as soon as it ends.
// Wait and WaitRequest have constructors so that they are not aggregates: GCC 12 destroys a phantom copy
// of an aggregate temporary written inside a co_await expression (a Wait passed to a routine there).
struct WaitRequest {
    enum class Kind { Frame, Seconds, EndOfFrame, Until, Child };
    WaitRequest() = default;
    WaitRequest(Kind k, double s, std::function<bool()> p, std::shared_ptr<RoutineState> c)
        : kind(k), seconds(s), predicate(std::move(p)), child(std::move(c)) {}
    Kind kind = Kind::Frame;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
};

// The return type of a frame-stepped routine (a C++20 coroutine). Start it with Component::StartRoutine;
// it runs at once up to its first co_await and is then stepped by the engine.
class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        bool hasWait = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

// A routine's bookkeeping, shared between the scheduler and the handles given out.
struct RoutineState {
    Routine::Handle handle;
    Ref<Component> owner;
    WaitRequest wait;
    std::uint64_t waitFrame = 0;
    std::uint64_t waitPhase = 0;
    double waitUntil = 0;
    bool running = false;
    bool finished = false;
    std::vector<std::weak_ptr<RoutineState>> waiters;
};

// A handle to a started routine: ask whether it still runs, stop it, or co_await it to wait for its end.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }

    // Awaiting a handle waits until that routine ends (finished or stopped); an ended one does not wait.
    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}

  private:
    std::weak_ptr<RoutineState> state_;
};

// The awaitable behind the wait helpers below.
struct Wait {
    explicit Wait(WaitRequest r) : request(std::move(r)) {}
    WaitRequest request;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = std::move(request);
        h.promise().hasWait = true;
    }
    void await_resume() const {}
};

// co_await NextFrame(): resume after the per-frame updates of the next frame.
inline Wait NextFrame() {
    return Wait{{WaitRequest::Kind::Frame, 0, {}, {}}};
}
// co_await WaitSeconds(s): resume at the first later frame whose game time reaches now + s.
inline Wait WaitSeconds(double seconds) {
    return Wait{{WaitRequest::Kind::Seconds, seconds, {}, {}}};
}
// co_await EndOfFrame(): resume after this frame is rendered.
inline Wait EndOfFrame() {
    return Wait{{WaitRequest::Kind::EndOfFrame, 0, {}, {}}};
}
// GCC 12 destroys a phantom copy of a closure (or aggregate) temporary written inside a co_await
// expression, so a lambda holding a shared_ptr or a string there corrupts memory. Such a predicate
// must be named first: `auto ready = [sp] {...}; co_await WaitUntil(ready);`. Lambdas capturing only
// references, pointers or this may stay inline.
template <typename Predicate>
constexpr bool kSafeInlinePredicate =
    std::is_lvalue_reference_v<Predicate> || std::is_trivially_destructible_v<std::remove_cvref_t<Predicate>>;

// co_await WaitUntil(p): checked once a frame from the next frame on; resume when p holds.
template <typename Predicate>
Wait WaitUntil(Predicate&& predicate) {
    static_assert(kSafeInlinePredicate<Predicate>,
                  "name a predicate that owns resources before co_await (see kSafeInlinePredicate)");
    return Wait{{WaitRequest::Kind::Until, 0, std::function<bool()>(std::forward<Predicate>(predicate)), {}}};
}
// co_await WaitWhile(p): the same, resuming once p no longer holds.
template <typename Predicate>
Wait WaitWhile(Predicate&& predicate) {
    static_assert(kSafeInlinePredicate<Predicate>,
                  "name a predicate that owns resources before co_await (see kSafeInlinePredicate)");
    std::function<bool()> p(std::forward<Predicate>(predicate));
    return Wait{{WaitRequest::Kind::Until, 0, [p = std::move(p)] { return !p(); }, {}}};
}

}  // namespace engine
