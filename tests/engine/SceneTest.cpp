/*
 * Covers scene changes made at once, at the end of a frame and over several frames, and what
 * outlives them. The fixture registers three small scenes and one template; tests load scenes by
 * name or index and look for the objects their builders made. Outside a frame LoadScene has taken
 * effect when it returns, while inside one it waits for the frame's end. Keeper claims the
 * singleton in Awake and gives it up in OnDestroy, so the claim follows the life of its object.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Keeps one instance across scene changes, like the loaders and managers of the game.
class Keeper : public engine::Component {
  public:
    static inline int made = 0;
    int frames = 0;
    bool claimed = false;
    // Waits before counting, so starting the routine adds nothing and frames equals the number of
    // frames stepped since.
    engine::Routine Count() {
        for (;;) {
            co_await engine::NextFrame();
            ++frames;
        }
    }

  protected:
    void Awake() override {
        ++made;
        // Claim gives false when another Keeper already holds the place; that duplicate's object
        // is gone after the next frame.
        claimed = engine::Singleton<Keeper>::Claim(this, true);
    }
    // Runs for a refused duplicate too, and must then leave the first instance's claim standing.
    void OnDestroy() override { engine::Singleton<Keeper>::Release(this); }
};

class SceneTest : public EngineTest {
  protected:
    SceneTest() {
        // The counter is static and would otherwise carry over from the test before.
        Keeper::made = 0;
        // The order of registration gives the build index: Launch 0, MainMenu 1, GamePlay 2.
        engine.scenes().Register("Launch", [](engine::Scene&) { GameObject::Create("launch object"); });
        engine.scenes().Register(
            "MainMenu", [](engine::Scene&) { GameObject::Create("menu object")->AddComponent<Recorder>(); });
        engine.scenes().Register("GamePlay", [](engine::Scene&) { GameObject::Create("board"); });
        engine.templates().Register("Managers/Keeper", [] {
            GameObject* o = GameObject::Create("Keeper");
            o->AddComponent<Keeper>();
            return o;
        });
    }
    std::string Active() { return engine.scenes().GetActiveScene()->name(); }
};

TEST_F(SceneTest, ScenesLoadByNameAndBuildIndex) {
    EXPECT_EQ(engine.scenes().sceneCountInBuildSettings(), 3);
    EXPECT_TRUE(engine.scenes().LoadScene(0));
    EXPECT_EQ(Active(), "Launch");
    EXPECT_EQ(engine.scenes().GetActiveScene()->buildIndex(), 0);
    EXPECT_NE(GameObject::Find("launch object"), nullptr);
    // No Step follows: outside a frame the old scene's objects are gone and the new ones made
    // before this returns.
    EXPECT_TRUE(engine.scenes().LoadScene("GamePlay"));
    EXPECT_EQ(GameObject::Find("launch object"), nullptr);
    EXPECT_NE(GameObject::Find("board"), nullptr);

    engine::LogCapture capture;
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    // Three scenes have indexes 0 to 2, so 7 is out of range.
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    // Each of the three refused loads logs one error, and the active scene stays as it was.
    EXPECT_EQ(capture.Errors().size(), 3u);
    EXPECT_EQ(Active(), "GamePlay");
}

TEST_F(SceneTest, ALoadAskedDuringAFrameTakesEffectAtItsEnd) {
    engine.scenes().LoadScene("MainMenu");
    // Loading has already written the menu object's Awake and OnEnable; without this they would
    // stand first in the list below.
    journal.clear();
    struct Asker : engine::Component {
        bool asked = false;
        void Update() override {
            if (asked) return;
            asked = true;
            engine::Engine::Current()->scenes().LoadScene("GamePlay");
            seenDuringFrame = engine::Engine::Current()->scenes().GetActiveScene()->name();
        }
        std::string seenDuringFrame;
    };
    // Created in the active scene, MainMenu, so it goes when that scene is replaced.
    auto* asker = GameObject::Create("asker")->AddComponent<Asker>();
    Ref<Asker> ref(asker);
    Step();
    EXPECT_FALSE(ref) << "the asker lived in the old scene";
    EXPECT_EQ(Active(), "GamePlay");
    EXPECT_EQ(journal, (Journal{"menu object.Start", "menu object.Update", "menu object.OnDisable",
                                "menu object.OnDestroy"}));
}

TEST_F(SceneTest, AsynchronousLoadReportsProgressFrameByFrame) {
    engine.scenes().LoadScene("Launch");
    Step();
    auto op = engine.scenes().LoadSceneAsync("GamePlay");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0);
    // Each frame moves the load on one stage: progress is 0 when asked, 0.9 after the first frame,
    // and the scene is active after the second.
    Step();
    EXPECT_FALSE(op->isDone()) << "a frame with progress short of done comes first";
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(Active(), "Launch");
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Active(), "GamePlay");

    auto held = engine.scenes().LoadSceneAsync("MainMenu");
    held->allowSceneActivation = false;
    // More than the two frames a load needs, so only the flag can be holding it back.
    Step(5);
    EXPECT_FALSE(held->isDone());
    held->allowSceneActivation = true;
    // One frame is enough, because the reading was finished while activation was held.
    Step();
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(Active(), "MainMenu");
}

// The loader asks for its scene at the end of a frame; that frame reads it and the next one activates it.
TEST_F(SceneTest, AnAsynchronousLoadAskedAtTheEndOfAFrameReadsInThatFrame) {
    engine.scenes().LoadScene("Launch");
    struct Asker : engine::Component {
        std::shared_ptr<engine::AsyncOperation> op;
        engine::Routine Ask() {
            co_await engine::EndOfFrame();
            op = engine::Engine::Current()->scenes().LoadSceneAsync("GamePlay");
        }
    };
    GameObject* keeper = GameObject::Create("asker");
    // Without this the asker would go with the Launch scene, and its op could not be read after
    // GamePlay comes in.
    engine::DontDestroyOnLoad(keeper);
    auto* asker = keeper->AddComponent<Asker>();
    asker->StartRoutine(asker->Ask());
    // StartRoutine ran Ask up to its wait; it resumes and asks for the scene at the end of this
    // frame.
    Step();
    ASSERT_TRUE(asker->op);
    EXPECT_FLOAT_EQ(asker->op->progress(), 0.9f) << "read at the end of the frame that asked";
    EXPECT_FALSE(asker->op->isDone());
    EXPECT_EQ(Active(), "Launch");
    Step();
    EXPECT_TRUE(asker->op->isDone());
    EXPECT_EQ(Active(), "GamePlay");
}

TEST_F(SceneTest, SurvivingObjectsAndTheirRoutinesCrossSceneChanges) {
    engine.scenes().LoadScene("Launch");
    Keeper* keeper = engine::Singleton<Keeper>::GetOrCreate("Managers/Keeper", "");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->gameObject()->scene(), engine.persistentScene());
    keeper->StartRoutine(keeper->Count());
    engine.scenes().LoadScene("MainMenu");
    Step(3);
    engine.scenes().LoadSceneAsync("GamePlay");
    Step(3);
    EXPECT_EQ(Active(), "GamePlay");
    ASSERT_EQ(engine::Singleton<Keeper>::Get(), keeper);
    // Three frames after the direct load and three around the asynchronous one: the routine missed
    // none at either change.
    EXPECT_EQ(keeper->frames, 6);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
}

TEST_F(SceneTest, SingletonKeepsTheFirstInstanceAndDestroysDuplicates) {
    Keeper* first = engine::Singleton<Keeper>::GetOrCreate("Managers/Keeper", "");
    EXPECT_EQ(engine::Singleton<Keeper>::GetOrCreate("Managers/Keeper", ""), first)
        << "made on first use only";
    EXPECT_EQ(Keeper::made, 1);
    GameObject* duplicate = engine::Instantiate("Managers/Keeper");
    Ref<GameObject> dup(duplicate);
    // Awake has run by the time Instantiate returns, so the refusal can be seen before the
    // duplicate is destroyed.
    EXPECT_FALSE(duplicate->GetComponent<Keeper>()->claimed);
    Step();
    EXPECT_FALSE(dup);
    EXPECT_EQ(engine::Singleton<Keeper>::Get(), first);
    // Destroying the holder releases the claim, which lets the later GetOrCreate make a new
    // instance.
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_FALSE(engine::Singleton<Keeper>::Exists());
    Keeper* next = engine::Singleton<Keeper>::GetOrCreate("", "Keeper made by name");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject()->name(), "Keeper made by name");
}

TEST_F(SceneTest, SceneLoadedIsRaisedWithTheNewScene) {
    std::vector<std::string> loaded;
    engine.scenes().sceneLoaded.Subscribe([&](engine::Scene* s) { loaded.push_back(s->name()); });
    engine.scenes().LoadScene("Launch");
    engine.scenes().LoadSceneAsync("MainMenu");
    // The asynchronous load needs two frames; the third would show the event being raised again.
    Step(3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Launch", "MainMenu"}));
}

}  // namespace
