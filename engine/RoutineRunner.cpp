/*
 * Steps coroutines through the frame loop. Start runs a routine to its first wait; each phase then
 * resumes the routines whose wait Ready finds met, and Resume stores the next wait stamped with
 * the current frame, phase and time. SetClock must therefore come before the phases of a frame, or
 * stamps and checks use old values. A routine waiting on a child is not polled: ending the child
 * resumes it through NotifyWaiters.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Game time accumulates frame by frame; a wait of 1 s over ten steps of 0.1 s must end on the tenth.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineRunner::~RoutineRunner() {
    // The states hold bare coroutine handles, which free nothing by themselves, so the frames must
    // be destroyed explicitly.
    StopEverything();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->owner = owner;
    // Listed before its first step, so a StopAll made from inside that step finds it too.
    routines_.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineRunner::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished || state->running) return;
    if (!state->owner) {
        End(state);
        return;
    }
    state->running = true;
    state->handle.promise().hasWait = false;
    state->handle.resume();
    state->running = false;
    if (state->finished || state->handle.done()) {
        // Finished normally, or stopped from inside its own step.
        End(state);
        return;
    }
    auto& promise = state->handle.promise();
    state->wait = std::move(promise.wait);
    promise.wait = {};
    state->waitFrame = frame_;
    state->waitPhase = phase_;
    state->waitUntil = time_ + state->wait.seconds;
    if (state->wait.kind == WaitRequest::Kind::Child) {
        auto child = state->wait.child;
        // A child that has already ended will notify nobody, so go on at once.
        if (!child || child->finished) {
            Resume(state);
        } else {
            child->waiters.push_back(state);
        }
    }
}

void RoutineRunner::End(const std::shared_ptr<RoutineState>& state) {
    // Finished with no handle means an earlier call already did the work; finished with a handle
    // is a routine stopped during its own step, whose waiters may still need waking.
    const bool wasFinished = state->finished && !state->handle;
    state->finished = true;
    if (state->running) return;  // destroyed once its current step returns
    if (state->handle) {
        // Emptied before destroy, since destructors of the routine's locals may call back into
        // End.
        auto handle = std::exchange(state->handle, {});
        handle.destroy();
    }
    if (!wasFinished) NotifyWaiters(state);
}

void RoutineRunner::NotifyWaiters(const std::shared_ptr<RoutineState>& state) {
    // Detached first so that each waiter is told once; the check below skips one that was stopped
    // or now waits for something else.
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (auto& weak : waiters) {
        auto waiter = weak.lock();
        if (waiter && !waiter->finished && waiter->wait.kind == WaitRequest::Kind::Child &&
            waiter->wait.child == state) {
            waiter->wait.child.reset();
            Resume(waiter);
        }
    }
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (auto state = handle.State()) End(state);
}

void RoutineRunner::StopAll(const Component* owner) {
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& state : routines_) {
        if (!state->finished && state->owner.get() == owner) mine.push_back(state);
    }
    // Mark them all first, so that ending one does not resume another of the same owner.
    for (auto& state : mine) state->finished = true;
    for (auto& state : mine) {
        if (state->running) continue;
        if (state->handle) std::exchange(state->handle, {}).destroy();
    }
    for (auto& state : mine) NotifyWaiters(state);
}

void RoutineRunner::StopEverything() {
    auto all = std::move(routines_);
    routines_.clear();
    // No waiters are notified here, so nothing resumes during the teardown.
    for (auto& state : all) state->finished = true;
    for (auto& state : all) {
        if (!state->running && state->handle) std::exchange(state->handle, {}).destroy();
    }
}

bool RoutineRunner::Ready(const RoutineState& state, bool endOfFrame) const {
    // A wait stamped in phase 5 can be met from phase 6 on, so awaiting EndOfFrame during the end
    // phase means the next one.
    if (state.finished || state.running || state.waitPhase >= phase_) return false;
    using Kind = WaitRequest::Kind;
    if (endOfFrame) return state.wait.kind == Kind::EndOfFrame;
    if (state.waitFrame >= frame_) return false;
    switch (state.wait.kind) {
        case Kind::Frame:
            return true;
        case Kind::Seconds:
            return time_ + kTimeTolerance >= state.waitUntil;
        case Kind::Until:
            return !state.wait.predicate || state.wait.predicate();
        default:
            return false;
    }
}

void RoutineRunner::RunFramePhase() {
    ++phase_;
    // A copy, because a step may start routines and so grow routines_ during the loop; those wait
    // for a later phase.
    const auto snapshot = routines_;
    for (const auto& state : snapshot) {
        if (Ready(*state, false)) Resume(state);
    }
    Prune();
}

void RoutineRunner::RunEndOfFramePhase() {
    ++phase_;
    const auto snapshot = routines_;
    for (const auto& state : snapshot) {
        if (Ready(*state, true)) Resume(state);
    }
    Prune();
    ++phase_;
}

void RoutineRunner::Prune() {
    // A routine stopped from inside its own step is destroyed here, once nothing runs it.
    for (auto& state : routines_) {
        if (state->finished && !state->running && state->handle) {
            std::exchange(state->handle, {}).destroy();
            NotifyWaiters(state);
        }
    }
    std::erase_if(routines_, [](const auto& s) { return s->finished && !s->running; });
}

std::size_t RoutineRunner::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

}  // namespace engine
