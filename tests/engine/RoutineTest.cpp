/*
 * Fixes when routines begin, wait, resume and stop, and where they fall among the phases of a
 * frame. Host and Phases supply routines that leave traces in a journal or a tick counter; a test
 * starts them with StartRoutine, steps the engine and reads the traces. A routine runs at once up
 * to its first co_await, so something has often happened before the first frame. It belongs to the
 * component it was started on and ends when that component is disabled, deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::RoutineHandle;

namespace {

// Runs routines given as functions of the host, writing into a journal.
class Host : public engine::Component {
  public:
    // Kept per component, so two hosts in one test write to separate lists.
    Journal journal;

    // The wait and the label are taken by value because the body goes on after the call that made
    // it has returned; references to temporaries would dangle by then.
    Routine Waits(engine::Wait wait, std::string label) {
        journal.push_back(label + " begins");
        co_await std::move(wait);
        journal.push_back(label + " resumed at frame " + std::to_string(engine::Time::frameCount()));
    }
    Routine Forever() {
        for (;;) {
            // Counts before waiting, so ticks is already 1 when StartRoutine returns.
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    Routine Parent(Host* other) {
        journal.push_back("parent begins");
        // The child is started on other, so it is tied to that component's life and writes to its
        // journal, while this routine stays suspended on the handle.
        co_await other->StartRoutine(other->Waits(engine::WaitSeconds(0.3), "child"));
        journal.push_back("parent resumed at frame " + std::to_string(engine::Time::frameCount()));
    }
    Routine DisableSelf() {
        co_await engine::NextFrame();
        SetEnabled(false);
        journal.push_back("after disabling");  // the step in progress finishes
        co_await engine::NextFrame();
        journal.push_back("never");
    }
    int ticks = 0;
};

class RoutineTest : public EngineTest {
  protected:
    // The base fixture is constructed before this member, so its engine is there when the object
    // is created.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

struct WaitCase {
    const char* name;
    // A factory, not a ready wait: it is called after the case's own engine has been made.
    std::function<engine::Wait()> wait;
    int framesBeforeCheck;
    const char* expected;
};

TEST_F(RoutineTest, EachWaitKindResumesWhereItShould) {
    bool flag = false;
    const WaitCase cases[] = {
        {"one frame", [] { return engine::NextFrame(); }, 1, "x resumed at frame 1"},
        {"end of frame", [] { return engine::EndOfFrame(); }, 1, "x resumed at frame 1"},
        // 0.1 s frames: ten of them make one second, despite the rounding of the sum.
        {"seconds", [] { return engine::WaitSeconds(1.0); }, 10, "x resumed at frame 10"},
        {"zero seconds", [] { return engine::WaitSeconds(0); }, 1, "x resumed at frame 1"},
        {"condition", [&] { return engine::WaitUntil([&] { return flag; }); }, 3, "x resumed at frame 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine so that its frames are counted from the start and the
        // expected numbers hold.
        engine::Engine fresh;
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        flag = false;
        h->StartRoutine(h->Waits(c.wait(), "x"));
        ASSERT_EQ(h->journal, (Journal{"x begins"})) << "runs at once up to its first wait";
        for (int f = 1; f <= c.framesBeforeCheck; ++f) {
            // Raised just before the last step, so the condition case cannot resume before frame
            // 3. The other cases ignore it.
            if (f == c.framesBeforeCheck) flag = true;
            // Checked ahead of each step: a single entry means that no earlier frame resumed the
            // routine.
            EXPECT_EQ(h->journal.size(), 1u) << "resumed early, before frame " << f;
            fresh.clock().step(0.1f);
        }
        EXPECT_EQ(h->journal.back(), c.expected);
    }
}

// A predicate that shares ownership is named before the co_await (an inline one is refused at compile
// time); the wait must hold it while suspended and let it go once resumed.
TEST_F(RoutineTest, OwningPredicateIsHeldUntilResumeThenReleased) {
    auto ready = std::make_shared<bool>(false);
    struct Waiter : engine::Component {
        Routine Run(std::shared_ptr<bool> flag, int* resumed) {
            // Copies the shared pointer, so the predicate counts as an owner beside the argument.
            auto holds = [flag] { return *flag; };
            co_await engine::WaitUntil(holds);
            ++*resumed;
        }
    };
    int resumed = 0;
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Run(ready, &resumed));
    Step(2);
    EXPECT_EQ(resumed, 0);
    // The test's own pointer, the routine's argument and the named predicate make 3; the wait may
    // hold a further copy, hence "at least".
    EXPECT_GE(ready.use_count(), 3) << "the routine's argument and the predicate's copy";
    *ready = true;
    Step();
    EXPECT_EQ(resumed, 1);
    // Only the test's pointer is left, so the argument, the predicate and the wait's copy are all
    // gone.
    EXPECT_EQ(ready.use_count(), 1) << "an ended routine keeps nothing alive";
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    RoutineHandle parent = host->StartRoutine(host->Parent(other));
    EXPECT_TRUE(parent.IsRunning());
    // The child's wait of 0.3 seconds is still open after two frames and ends in the third.
    Step(2);
    EXPECT_EQ(host->journal, (Journal{"parent begins"}));
    Step();
    EXPECT_EQ(other->journal.back(), "child resumed at frame 3");
    // The parent goes on in the same frame in which the child ends; no frame is lost between them.
    EXPECT_EQ(host->journal.back(), "parent resumed at frame 3");
    EXPECT_FALSE(parent.IsRunning());
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Host*)> stop;
    };
    const Case cases[] = {
        {"component disabled", [](Host* h) { h->SetEnabled(false); }},
        {"object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }},
        {"parent deactivated",
         [](Host* h) {
             GameObject* p = GameObject::Create("p");
             // Moves the running host under a new parent, so that it is stopped from above and not
             // by a call on its own object.
             h->gameObject()->SetParent(p);
             p->SetActive(false);
         }},
        {"object destroyed", [](Host* h) { engine::Destroy(h->gameObject()); }},
        {"stopped by handle", [](Host* h) { h->StopAllRoutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        Ref<Host> alive(h);
        RoutineHandle running = h->StartRoutine(h->Forever());
        Step(2);
        // One tick inside StartRoutine and one for each of the two frames.
        EXPECT_EQ(h->ticks, 3);
        c.stop(h);
        Step(3);
        EXPECT_FALSE(running.IsRunning());
        // After the destroy case h points to a component that is gone, so ticks may be read only
        // while the Ref still holds.
        if (alive) {
            EXPECT_EQ(h->ticks, 3);
        }
    }
}

TEST_F(RoutineTest, ARoutineMayDisableItsOwnOwnerMidStep) {
    host->StartRoutine(host->DisableSelf());
    // Enough frames to reach "never" if the routine were resumed after its owner was disabled.
    Step(3);
    EXPECT_EQ(host->journal, (Journal{"after disabling"}));
    // The routine has been dropped, not left waiting for its owner to be enabled again.
    EXPECT_EQ(engine.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentIsRefused) {
    host->gameObject()->SetActive(false);
    engine::LogCapture capture;
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
    // Calling Forever() runs none of its body, and the refused start does not run it up to the
    // first wait either.
    EXPECT_EQ(host->ticks, 0);
    EXPECT_EQ(capture.Warnings().size(), 1u);
}

// Notes every step of the frame, so the order of the phases can be read off.
class Phases : public engine::Renderer {
  public:
    Journal* journal = nullptr;
    bool Draw(engine::RenderContext&) override {
        journal->push_back("render");
        return false;
    }
    engine::Rect WorldBounds() const override { return {-1, -1, 2, 2}; }
    Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            journal->push_back("routine frame");
        }
    }
    Routine EveryEnd() {
        for (;;) {
            co_await engine::EndOfFrame();
            journal->push_back("routine end of frame");
        }
    }

  protected:
    void Update() override { journal->push_back("update"); }
    void OnMouseUpAsButton() override { journal->push_back("click"); }
    void OnDestroy() override { journal->push_back("destroy"); }
};

TEST_F(RoutineTest, AFrameRunsItsPhasesInOrder) {
    GameObject* camera = GameObject::Create("camera");
    camera->AddComponent<engine::Camera>();
    camera->transform().SetLocalPosition({0, 0, -10});
    GameObject* thing = GameObject::Create("thing");
    auto* phases = thing->AddComponent<Phases>();
    // Hides the fixture's journal of the same name. Phases writes to it through a pointer even
    // from OnDestroy, so the object must be destroyed before this test returns.
    Journal journal;
    phases->journal = &journal;
    auto* collider = thing->AddComponent<engine::PolygonCollider2D>();
    collider->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    phases->StartRoutine(phases->EveryFrame());
    phases->StartRoutine(phases->EveryEnd());
    // Gets the start-up frame out of the way, so that after the clear the journal holds the
    // entries of a single frame.
    Step();
    journal.clear();

    // This pixel falls on the world origin, inside the square collider, because the camera stands
    // at x 0 and y 0.
    const engine::Vector2 centre{640, 360};
    engine.input().QueueMouseButton(0, true, centre);
    // Press and release are queued together, so one frame handles both and reports one click.
    engine.input().QueueMouseButton(0, false, centre);
    // Asked for before the frame starts, yet the object goes through every phase and "destroy"
    // comes last.
    engine::Destroy(thing);
    Step();
    EXPECT_EQ(journal,
              (Journal{"click", "update", "routine frame", "render", "routine end of frame", "destroy"}));
}

}  // namespace
