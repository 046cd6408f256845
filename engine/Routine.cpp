/*
 * Turns an exception that escapes a coroutine into a log entry, keeps a single owner for each
 * coroutine frame, and makes awaiting a handle a wait on its child routine.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers sort it by type; once swallowed, the
        // routine ends as if finished.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitRequest{WaitRequest::Kind::Child, 0, {}, state_.lock()};
    h.promise().hasWait = true;
}

}  // namespace engine
