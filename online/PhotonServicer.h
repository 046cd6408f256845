#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Component.h"
#include "engine/Routine.h"

// Services one network client at a fixed interval: from a frame-stepped routine on the main thread, or,
// while background servicing is on (a scene loading keeps the main thread busy), from a thread of its own
// that the routine it calls must treat as send-only. Never both at once.
class PhotonServicer : public engine::Component {
  public:
    // The flag is true for the background thread's calls.
    using ServiceMethod = std::function<void(bool backgroundCall)>;

    static constexpr float minServiceTimeInterval = 0.05f;

    // A servicer on an object of its own ("PhotonServicerObject"), servicing from one interval on. Null
    // without an engine.
    static PhotonServicer* CreatePhotonServicer(ServiceMethod serviceTargetMethod);
    // Forgets the routine, stops servicing and destroys the object; nothing for null.
    static void DestroyPhotonServicer(PhotonServicer* photonServicer);

    // One interval for every servicer, in seconds; smaller values are raised to the minimum.
    static float ServiceTimeInterval();
    static void SetServiceTimeInterval(float seconds);

    void SetBackgroundService(bool backgroundService);
    void startService();

    bool IsRunning() const { return shared_->serviceRunning; }
    bool HasBackgroundThread() const { return serviceThread.joinable(); }

    ~PhotonServicer() override;

  protected:
    void Start() override;

  private:
    // What the background thread shares with the component; the thread never touches the component.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        ServiceMethod serviceTargetMethod;
        std::atomic<bool> serviceRunning{false};
        bool stopThread = false;
        std::atomic<bool> threadEnded{false};
    };

    engine::Routine service();
    void stopThread();
    void call(bool backgroundCall);

    static std::atomic<float> serviceTimeInterval;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread serviceThread;
};
