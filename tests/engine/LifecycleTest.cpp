/*
 * Pins the order and timing of component callbacks, destruction, parenting and lookup by driving
 * real objects through whole frames. Make puts a Recorder on a new object, and its callbacks
 * append "name.Callback" lines to the journal that most tests compare after a Step. Destroy only
 * marks its target and the end of the frame carries it out, so a test must Step before it expects
 * a Ref to be empty. Tests about the object tree look at parents, children and positions directly.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using engine::GameObject;
using engine::Ref;

namespace {

class LifecycleTest : public EngineTest {
  protected:
    // Returns the component, not the object; callers reach the object through gameObject(). Under
    // an active parent, or none, Awake and OnEnable are already in the journal when this returns.
    Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        return o->AddComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, CallbacksRunInTheEngineOrder) {
    Recorder* a = Make("a");
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));  // inside AddComponent, before it returns
    Step();
    // The first frame gives Start and Update, this one Update alone: Start is not repeated.
    Step();
    a->SetEnabled(false);
    // Switching off and on between frames writes OnDisable and OnEnable at once, with no second
    // Awake or Start.
    a->SetEnabled(true);
    engine::Destroy(a->gameObject());
    EXPECT_EQ(journal.back(), "a.OnEnable") << "destruction waits for the end of the frame";
    // The marked object still gets this frame's Update; OnDisable and OnDestroy follow at its end,
    // so the last three entries come from this one step.
    Step();
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable",
                                "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, StartComesTheFrameAfterCreationEvenWhenMadeDuringAFrame) {
    // Writes nothing to the journal, so the entries compared below all come from the child.
    struct Spawner : engine::Component {
        bool done = false;
        void Update() override {
            // Without the flag the second frame would make another child and add its Awake and
            // OnEnable to the expected list.
            if (done) return;
            done = true;
            GameObject::Create("child")->AddComponent<Recorder>();
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Step();  // spawner starts and makes the child
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable"}));
    Step();
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable", "child.Start", "child.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeWhenFirstActivated) {
    GameObject* parent = GameObject::Create("parent");
    // Done before the child exists, so AddComponent finds an inactive parent and holds Awake back.
    parent->SetActive(false);
    Recorder* child = Make("child", parent);
    EXPECT_TRUE(journal.empty());
    Step();
    EXPECT_TRUE(journal.empty()) << "no Start or Update while inactive";
    // The delayed Awake and OnEnable run inside this call; no Step is needed.
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "child.OnDisable");
    // The child was never switched off itself; an inactive parent is enough to make this false.
    EXPECT_FALSE(child->isActiveAndEnabled());
}

TEST_F(LifecycleTest, HandlesToDestroyedObjectsReadAsAbsent) {
    Recorder* r = Make("gone");
    // Has no request of its own, so its handle shows that destruction takes the children along.
    GameObject* child = GameObject::Create("child", r->gameObject());
    Ref<GameObject> object(r->gameObject());
    Ref<GameObject> childRef(child);
    Ref<Recorder> component(r);
    engine::Destroy(object.get());
    // A repeated request in the same frame must not run OnDestroy twice; the count below stays 1.
    engine::Destroy(object.get());
    EXPECT_TRUE(object) << "alive until the end of the frame";
    EXPECT_TRUE(object->destroyRequested());
    Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(component);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "gone.OnDestroy"), 1);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Recorder* r = Make("host");
    Ref<GameObject> host(r->gameObject());
    // Given a component instead of its object, Destroy removes just that component.
    engine::Destroy(r);
    Step();
    EXPECT_TRUE(host);
    EXPECT_EQ(host->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.back(), "host.OnDestroy");
}

// A subscriber that drops its subscription when destroyed, and may raise from its destruction.
class Listener : public engine::Component {
  public:
    // The event and the journal are borrowed: set both before Listen, and keep both alive until
    // this component has been destroyed.
    engine::Event<Listener*>* event = nullptr;
    Journal* journal = nullptr;
    bool raiseOnDestroy = false;
    void Listen() {
        // The lambda holds a bare this, so the subscription must not outlive the component. The
        // second argument names the owner by which UnsubscribeAll finds it again.
        event->Subscribe([this](Listener* from) { journal->push_back(name() + " heard " + from->name()); },
                         this);
    }

  protected:
    void OnDestroy() override {
        // Raised before unsubscribing, so the dying listener hears itself: "a heard a".
        if (raiseOnDestroy) event->Raise(this);
        event->UnsubscribeAll(this);
    }
};

TEST_F(LifecycleTest, EventsRaisedDuringDestructionReachOnlyLiveSubscribers) {
    engine::Event<Listener*> event;
    auto make = [&](const std::string& name) {
        auto* l = GameObject::Create(name)->AddComponent<Listener>();
        l->event = &event;
        l->journal = &journal;
        l->Listen();
        return l;
    };
    Listener* a = make("a");
    Listener* b = make("b");
    Listener* c = make("c");
    a->raiseOnDestroy = true;
    b->raiseOnDestroy = true;
    engine::Destroy(a->gameObject());
    engine::Destroy(b->gameObject());
    Step();
    // a raises while b is still subscribed; b raises after a has left.
    EXPECT_EQ(journal, (Journal{"a heard a", "b heard a", "c heard a", "b heard b", "c heard b"}));
    // Both a and b removed themselves in OnDestroy, which leaves c.
    EXPECT_EQ(event.SubscriberCount(), 1u);
    journal.clear();
    event.Raise(c);
    EXPECT_EQ(journal, (Journal{"c heard c"}));
    // Destroyed while the local event still exists, because OnDestroy calls it through a raw
    // pointer.
    engine::Destroy(c->gameObject());
    Step();
}

TEST_F(LifecycleTest, DestroyRequestedInsideOnDestroyIsDoneInTheSameFrame) {
    struct Chain : engine::Component {
        Ref<GameObject> next;
        // Runs while the end-of-frame destruction is already under way, so the new request has to
        // be picked up by the same pass.
        void OnDestroy() override { engine::Destroy(next.get()); }
    };
    auto* first = GameObject::Create("first")->AddComponent<Chain>();
    Ref<GameObject> second(GameObject::Create("second"));
    first->next = second;
    // Only first is asked for here; second can go only through the Chain above.
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_FALSE(second);
}

TEST_F(LifecycleTest, ChildrenKeepSiblingOrderAndAreFoundByName) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    GameObject* deep = GameObject::Create("deep", b);
    EXPECT_EQ(root->childCount(), 2u);
    // Indexes start at 0 in order of creation, so a is 0 and b is 1.
    EXPECT_EQ(root->GetChild(1), b);
    // A slash goes down one level: b is looked for under root, then deep under b.
    EXPECT_EQ(root->FindChild("b/deep"), deep);
    EXPECT_EQ(root->FindChild("missing"), nullptr);
    // The order a, b becomes b, a, which moves a to index 1 without touching it.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->siblingIndex(), 1u);
    deep->SetParent(a);
    EXPECT_EQ(deep->parent(), a);
    EXPECT_EQ(b->childCount(), 0u);
    engine::LogCapture capture;
    // By now root holds a and a holds deep, so putting root under deep would close a loop.
    root->SetParent(deep);
    EXPECT_EQ(root->parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(LifecycleTest, SetParentKeepsTheWorldPlacement) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalPosition({2, 1, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->transform().SetLocalRotation(90);
    GameObject* child = GameObject::Create("child");
    child->transform().SetLocalPosition({2, 3, 0});
    child->SetParent(parent);
    const auto p = child->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.y, 3, 1e-4);
    const auto local = child->transform().localPosition();
    EXPECT_NEAR(local.x, 1, 1e-4);  // (0, 2) from the parent, rotated back by 90 degrees and halved
    EXPECT_NEAR(local.y, 0, 1e-4);
    // The parent scales by 2, so the child's local scale has to become 0.5 to stay 1 in the world.
    EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-5);
}

TEST_F(LifecycleTest, ApplicationQuitReachesActiveComponentsOnce) {
    Make("a");
    engine.Quit();
    Step();
    // A second frame after Quit would reveal a callback sent once per frame.
    Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnApplicationQuit"), 1);
    EXPECT_TRUE(engine.quitting());
}

TEST_F(LifecycleTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    Make("one");
    Recorder* two = Make("two");
    two->gameObject()->SetActive(false);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>(true).size(), 2u);
}

}  // namespace
