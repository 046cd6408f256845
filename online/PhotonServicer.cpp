/*
 * Calls one target function again and again, from a coroutine on the main thread or from a
 * background thread. Both take the function from a shared block guarded by a mutex, and the
 * coroutine skips its turn while the thread is alive. Stopping clears the running flag, wakes the
 * thread and joins it, in that order. The thread holds its own reference to the shared block, so
 * it never needs the component.
 */
#include "online/PhotonServicer.h"

#include <chrono>

#include "engine/GameObject.h"

std::atomic<float> PhotonServicer::serviceTimeInterval{0.1f};

PhotonServicer* PhotonServicer::CreatePhotonServicer(ServiceMethod serviceTargetMethod) {
    engine::GameObject* object = engine::GameObject::Create("PhotonServicerObject");
    if (object == nullptr) return nullptr;
    auto* servicer = object->AddComponent<PhotonServicer>();
    {
        std::lock_guard lock(servicer->shared_->mutex);
        servicer->shared_->serviceTargetMethod = std::move(serviceTargetMethod);
    }
    servicer->startService();
    return servicer;
}

void PhotonServicer::DestroyPhotonServicer(PhotonServicer* photonServicer) {
    if (photonServicer == nullptr) return;
    {
        // Under the lock, so that the thread cannot miss the wake-up between its check and its wait.
        std::lock_guard lock(photonServicer->shared_->mutex);
        photonServicer->shared_->serviceTargetMethod = nullptr;
        photonServicer->shared_->serviceRunning = false;
        photonServicer->shared_->wake.notify_all();
    }
    engine::Destroy(photonServicer->gameObject());
}

float PhotonServicer::ServiceTimeInterval() {
    return serviceTimeInterval;
}

void PhotonServicer::SetServiceTimeInterval(float seconds) {
    // Asking for 0.01 gives 0.05. Waits that have already begun keep their old length; the next
    // one reads the new value.
    serviceTimeInterval = seconds < minServiceTimeInterval ? minServiceTimeInterval : seconds;
}

PhotonServicer::~PhotonServicer() {
    {
        std::lock_guard lock(shared_->mutex);
        // Cleared before the join so that the thread's loop ends. A std::thread destroyed while
        // still joinable would terminate the program.
        shared_->serviceRunning = false;
    }
    stopThread();
}

void PhotonServicer::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

void PhotonServicer::startService() {
    // A second start while running is ignored, so two routines don't service the same client.
    if (shared_->serviceRunning) return;
    shared_->serviceRunning = true;
    StartRoutine(service());
}

void PhotonServicer::call(bool backgroundCall) {
    ServiceMethod method;
    {
        std::lock_guard lock(shared_->mutex);
        // Copied under the lock but called outside it, so the target may itself use functions that
        // take this mutex.
        method = shared_->serviceTargetMethod;
    }
    if (method) method(backgroundCall);
}

engine::Routine PhotonServicer::service() {
    while (shared_->serviceRunning) {
        co_await engine::WaitSeconds(serviceTimeInterval.load());
        // Checked again because servicing may have been stopped during the wait.
        if (!shared_->serviceRunning) break;
        if (!serviceThread.joinable() || shared_->threadEnded) call(false);
    }
}

void PhotonServicer::SetBackgroundService(bool backgroundService) {
    if (!backgroundService) {
        stopThread();
        return;
    }
    // A thread that is still joinable is kept, so switching on twice starts no second one.
    if (!shared_->serviceRunning || serviceThread.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopThread = false;
    }
    // Reset before the thread starts; a value left from an earlier thread would let the routine
    // call beside the new one.
    shared_->threadEnded = false;
    serviceThread = std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        while (shared->serviceRunning && !shared->stopThread) {
            // The fraction of a millisecond is cut off, as a sleep of whole milliseconds would.
            const auto pause =
                std::chrono::milliseconds(static_cast<int>(serviceTimeInterval.load() * 1000.0f));
            if (shared->wake.wait_for(lock, pause,
                                      [&] { return !shared->serviceRunning || shared->stopThread; }))
                break;
            ServiceMethod method = shared->serviceTargetMethod;
            if (!method) continue;
            // Released during the call, so a slow send doesn't block others that need the mutex.
            lock.unlock();
            method(true);
            lock.lock();
        }
        shared->threadEnded = true;
    });
}

void PhotonServicer::stopThread() {
    if (!serviceThread.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopThread = true;
        shared_->wake.notify_all();
    }
    // Joined after the lock is released, since the thread needs the mutex to leave its loop. Must
    // not be reached from the background thread, which can't join itself.
    serviceThread.join();
    serviceThread = std::thread();
}
