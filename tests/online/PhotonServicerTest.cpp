/*
 * Drives a PhotonServicer and checks on which thread, how often and until when it calls the
 * routine it was given. Two kinds of time move it: Frames() steps the engine clock for calls on
 * the main thread, while WaitFor() and sleeps let real time pass for calls from the servicer's own
 * thread. Both paths end in the Calls recorder, which is why its list is guarded by a mutex. The
 * service interval is static and outlives a test, so the fixture sets it before each one and sets
 * 0.1 s afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "online/PhotonServicer.h"

namespace {

// Every call a servicer makes: the flag and the calling thread.
struct Calls {
    struct Call {
        bool background;
        std::thread::id thread;
    };
    // Mutable so that the const readers can lock it too: they may run while the background thread
    // is still appending.
    mutable std::mutex mutex;
    std::vector<Call> list;

    PhotonServicer::ServiceMethod Method() {
        // The lambda holds a bare this, so the Calls object must stay in place and outlive the
        // last call made through it.
        return [this](bool background) {
            std::lock_guard lock(mutex);
            list.push_back({background, std::this_thread::get_id()});
        };
    }
    size_t Count(bool background) const {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const Call& c : list) n += c.background == background;
        return n;
    }
    // The set merges repeated calls from one thread, so its size is the number of distinct threads
    // that called with this flag.
    std::set<std::thread::id> Threads(bool background) const {
        std::lock_guard lock(mutex);
        std::set<std::thread::id> out;
        for (const Call& c : list)
            if (c.background == background) out.insert(c.thread);
        return out;
    }
};

class PhotonServicerTest : public ::testing::Test {
  protected:
    // 0.125 and the frame step 0.0625 are powers of two, so summing frames has no rounding error
    // and the second frame reaches the interval exactly.
    void SetUp() override { PhotonServicer::SetServiceTimeInterval(0.125f); }
    void TearDown() override { PhotonServicer::SetServiceTimeInterval(0.1f); }
    // Frames of 1/16 s: an interval of 0.125 s is exactly two of them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(0.0625f);
    }
    // Real time for the background thread, the main loop standing still as while a scene loads.
    static bool WaitFor(const std::function<bool()>& done) {
        // The deadline makes a thread that never calls fail the test after five seconds instead of
        // hanging it; a steady clock is not moved by changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Members are destroyed in reverse order, so calls outlives engine and a routine call during
    // the engine's teardown still finds its mutex and list.
    Calls calls;
    engine::Engine engine;
};

TEST_F(PhotonServicerTest, IntervalHasAFloor) {
    struct Case {
        float written, read;
    };
    // Values under 0.05, negative ones included, read back as 0.05; the floor itself and 0.2 come
    // back unchanged.
    for (const Case c : {Case{0.01f, 0.05f}, Case{0.2f, 0.2f}, Case{0.05f, 0.05f}, Case{-1.0f, 0.05f}}) {
        PhotonServicer::SetServiceTimeInterval(c.written);
        EXPECT_FLOAT_EQ(PhotonServicer::ServiceTimeInterval(), c.read) << c.written;
    }
}

TEST_F(PhotonServicerTest, ServicesOnTheMainThreadOnceAnIntervalFromOneIntervalOn) {
    PhotonServicer* servicer = PhotonServicer::CreatePhotonServicer(calls.Method());
    ASSERT_NE(servicer, nullptr);
    EXPECT_EQ(servicer->gameObject()->name(), "PhotonServicerObject");
    EXPECT_TRUE(servicer->IsRunning());
    Frames(1);
    EXPECT_EQ(calls.Count(false), 0u) << "the first service comes one interval after creation";
    Frames(1);
    EXPECT_EQ(calls.Count(false), 1u);
    // 1 + 1 + 14 frames of 1/16 s make 1 s, and 1 / 0.125 gives the 8 calls expected below.
    Frames(14);  // one second in all
    EXPECT_EQ(calls.Count(false), 8u);
    EXPECT_EQ(calls.Count(true), 0u);
    EXPECT_EQ(calls.Threads(false), std::set<std::thread::id>{std::this_thread::get_id()});
    // Its object survives scene changes from its first frame on.
    EXPECT_EQ(servicer->gameObject()->scene(), engine.persistentScene());
}

TEST_F(PhotonServicerTest, BackgroundThreadTakesOverAndHandsBack) {
    PhotonServicer* servicer = PhotonServicer::CreatePhotonServicer(calls.Method());
    Frames(2);
    ASSERT_EQ(calls.Count(false), 1u);
    servicer->SetBackgroundService(true);
    servicer->SetBackgroundService(true);  // a second switch-on starts nothing
    EXPECT_TRUE(servicer->HasBackgroundThread());
    ASSERT_TRUE(WaitFor([&] { return calls.Count(true) >= 3; }));
    const auto background = calls.Threads(true);
    // Fatal on failure, because the next check dereferences begin(), which an empty set does not
    // allow.
    ASSERT_EQ(background.size(), 1u) << "one thread, however often switched on";
    EXPECT_NE(*background.begin(), std::this_thread::get_id());
    // Frames meanwhile (a scene loading in steps) do not service from the main thread as well.
    Frames(8);
    EXPECT_EQ(calls.Count(false), 1u);

    servicer->SetBackgroundService(false);
    EXPECT_FALSE(servicer->HasBackgroundThread());
    const size_t afterStop = calls.Count(true);
    // 300 ms is more than two intervals of 125 ms, so a thread that was still running would have
    // time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.Count(true), afterStop) << "no call once switched off";
    servicer->SetBackgroundService(false);  // harmless
    Frames(2);
    // One call from before the switch plus one for the two frames just stepped: the eight frames
    // spent in background mode are not caught up.
    EXPECT_EQ(calls.Count(false), 2u) << "the main thread services again";
}

TEST_F(PhotonServicerTest, DestroyedServicerCallsNothingAndStartsNoThread) {
    PhotonServicer* servicer = PhotonServicer::CreatePhotonServicer(calls.Method());
    Frames(2);
    ASSERT_EQ(calls.Count(false), 1u);
    PhotonServicer::DestroyPhotonServicer(servicer);
    // The servicer counts as stopped at once, but its object stays until the end of the frame, so
    // the pointer is used only before Frames() runs.
    EXPECT_FALSE(servicer->IsRunning());
    servicer->SetBackgroundService(true);
    EXPECT_FALSE(servicer->HasBackgroundThread());
    Frames(8);
    EXPECT_EQ(calls.Count(false), 1u);
    EXPECT_EQ(engine::GameObject::Find("PhotonServicerObject"), nullptr);
    PhotonServicer::DestroyPhotonServicer(nullptr);
}

TEST_F(PhotonServicerTest, DestroyingWhileTheThreadRunsStopsIt) {
    PhotonServicer* servicer = PhotonServicer::CreatePhotonServicer(calls.Method());
    servicer->SetBackgroundService(true);
    ASSERT_TRUE(WaitFor([&] { return calls.Count(true) >= 1; }));
    PhotonServicer::DestroyPhotonServicer(servicer);
    Frames(1);  // the object goes at the end of the frame, joining its thread
    // Read after the frame and not straight after the destroy call, since the thread may still add
    // a call until it is joined.
    const size_t after = calls.Count(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.Count(true), after);
}

TEST_F(PhotonServicerTest, WithoutARoutineItRunsAndCallsNothing) {
    PhotonServicer* servicer = PhotonServicer::CreatePhotonServicer(nullptr);
    ASSERT_NE(servicer, nullptr);
    servicer->SetBackgroundService(true);
    // Gives the background thread over two intervals without a routine; the eight frames below do
    // the same for the main thread with four.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    servicer->SetBackgroundService(false);
    Frames(8);
    EXPECT_TRUE(servicer->IsRunning());
}

}  // namespace
