/*
 * Tests the map's ambience on small hand-built objects: dust and waves, the decoration emitter, a
 * single decoration, the mesh made from a polygon and the particle limiter. The fixture registers
 * a decoration template whose Animators share one controller of three states, and MakeEmitter
 * builds a polygon with an emitter below it. Tests set fields, let the clock step and then read
 * the result, since much of the work happens in the first frame. The random generator is seeded,
 * so the draws repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "board/AnimatedBoardDecoration.h"
#include "board/MapView.h"
#include "board/MeshMakerFromPolygon.h"
#include "board/ParticleSystemMobileLimiter.h"
#include "board/PolygonParticleEmiter.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/EngineFixture.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "frame/PrefsFixture.h"

using engine::GameObject;
using engine::Vector2;

namespace {

class AmbienceTest : public EngineTest {
  protected:
    AmbienceTest() {
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
        engine::Random::Seed(11);
        controller = std::make_shared<engine::AnimatorController>();
        for (const char* name : {"Idle", "Splash", "Jump"}) {
            engine::AnimationState state;
            state.name = name;
            state.frames.resize(6);
            state.framesPerSecond = 6;
            // Six frames at 6 per second make each state last 1 s; only Idle loops, the other two
            // play once and go back to it by the transitions below.
            state.loop = std::string(name) == "Idle";
            controller->states.push_back(state);
        }
        controller->transitions.push_back({"Splash", "Idle", "", "", true, true});
        controller->transitions.push_back({"Jump", "Idle", "", "", true, true});
        engine.templates().Register("Test/Decoration", [this] {
            GameObject* o = GameObject::Create("decoration");
            o->AddComponent<engine::SpriteRenderer>();
            // The controller is in place before the decoration is added: a test reads defaultState
            // straight after Instantiate, with no step in between.
            o->AddComponent<engine::Animator>()->controller = controller;
            o->AddComponent<AnimatedBoardDecoration>();
            return o;
        });
        engine.templates().Register(MapView::DustContainerPath,
                                    [] { return GameObject::Create("Dust Container"); });
    }
    ~AmbienceTest() override { GlobalPrefs::SetStore(nullptr); }

    // A 2 by 1 rectangle at the origin with an emitter under it scanning a 3 by 3 area in steps of 0.5.
    PolygonParticleEmiter* MakeEmitter(bool withTemplate = true) {
        GameObject* land = GameObject::Create("land");
        land->AddComponent<engine::PolygonCollider2D>()->SetPath(0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
        GameObject* o = GameObject::Create("emitter", land);
        o->SetActive(false);
        auto* emitter = o->AddComponent<PolygonParticleEmiter>();
        emitter->maxBounds = engine::Rect(-0.5f, -0.5f, 3, 3);
        emitter->gridSpaceBetweenElements = 0.5f;
        if (withTemplate) emitter->particleTemplate = engine.templates().Find("Test/Decoration");
        // Activated only after the fields are set. The scan itself waits for the next Step, which
        // is why a test can still change maxBounds or the spacing on the returned emitter.
        o->SetActive(true);
        return emitter;
    }

    std::shared_ptr<SpyStore> store;
    std::shared_ptr<engine::AnimatorController> controller;
};

TEST_F(AmbienceTest, ThePreferenceDecidesDustAndWaves) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        GlobalPrefs::CloudsAndWavesOn(on);
        GameObject* map = GameObject::Create("Map 04");
        map->SetActive(false);
        GameObject* waves = GameObject::Create("Waves", map);
        // A Ref turns false once its object is destroyed. With the preference off the waves are
        // removed during the step, and the raw pointer would then dangle.
        engine::Ref<GameObject> wavesRef(waves);
        auto* view = map->AddComponent<MapView>();
        view->wavesParticleSystem =
            engine::Ref<engine::ParticleSystem>(waves->AddComponent<engine::ParticleSystem>());
        map->SetActive(true);
        Step();
        GameObject* dust = map->FindChild("Dust Container");
        EXPECT_EQ(dust != nullptr, on);
        if (dust != nullptr) {
            EXPECT_EQ(dust->transform().localPosition(), engine::Vector3(-1.5f, 0, 0));
        }
        EXPECT_EQ(static_cast<bool>(wavesRef), on);
        engine::Destroy(map);
        Step();
    }
}

TEST_F(AmbienceTest, SpawnPointsAreTheGridPointsInsideThePolygon) {
    PolygonParticleEmiter* emitter = MakeEmitter();
    Step();
    // Grid x in -0.5..2.0, y in -0.5..2.0; inside the rectangle (edges by the collider's rule).
    std::set<std::pair<float, float>> points;
    for (Vector2 p : emitter->legalCordsList) points.insert({p.x, p.y});
    for (const auto& p : points) {
        EXPECT_GE(p.first, 0);
        EXPECT_LE(p.first, 2);
        EXPECT_GE(p.second, 0);
        EXPECT_LE(p.second, 1);
    }
    // Counting from -0.5 in steps of 0.5, x reaches 0.5, 1.0 and 1.5 at the second, third and
    // fourth step, and y reaches 0.5 at the second. Points on an edge are left open: neither this
    // line nor the next names one.
    EXPECT_TRUE(points.count({0.5f, 0.5f}) && points.count({1.5f, 0.5f}) && points.count({1.0f, 0.5f}));
    EXPECT_FALSE(points.count({2.5f, 0.5f}) || points.count({1.0f, 1.5f}) || points.count({-0.5f, 0}));
    // 500 becomes 400 on this (mobile) build, each decoration inside the polygon.
    EXPECT_EQ(emitter->maxParticels, 400);
    EXPECT_FLOAT_EQ(emitter->particelsPerSecond, 40);
    const auto decorations = emitter->gameObject()->GetComponentsInChildren<AnimatedBoardDecoration>();
    ASSERT_EQ(decorations.size(), 400u);
    int playing = 0;
    for (auto* d : decorations) {
        EXPECT_EQ(d->ParentEmiter(), emitter);
        const engine::Vector3 p = d->transform().localPosition();
        // A decoration strays at most half a step, 0.25, from its grid point: points at x 0 to 2
        // and y 0 to 1 give -0.25 to 2.25 and -0.25 to 1.25.
        EXPECT_TRUE(p.x >= -0.25f && p.x <= 2.25f && p.y >= -0.25f && p.y <= 1.25f) << p.x << "," << p.y;
        if (d->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().name != "Idle") ++playing;
    }
    EXPECT_EQ(playing, 200) << "every even one starts at once";
    for (int i = 0; i < 50; ++i) {
        const Vector2 p = emitter->GetRandomLegalParticlePosition();
        EXPECT_TRUE(p.x >= -0.25f && p.x <= 2.25f && p.y >= -0.25f && p.y <= 1.25f);
    }
}

TEST_F(AmbienceTest, AnEmitterWithoutPointsTemplateOrSpacingMakesNothing) {
    PolygonParticleEmiter* empty = MakeEmitter();
    // Well away from the polygon, which ends at x 2 and y 1, so no grid point is legal. The
    // emitter then spawns nothing and answers a request for a position with the origin.
    empty->maxBounds = engine::Rect(5, 5, 1, 1);
    Step();
    EXPECT_TRUE(empty->legalCordsList.empty());
    EXPECT_EQ(empty->gameObject()->childCount(), 0u);
    EXPECT_EQ(empty->GetRandomLegalParticlePosition(), Vector2(0, 0));

    // Errors are captured from here on and the counts below add up: one for the missing template,
    // a second for the zero spacing.
    engine::LogCapture capture;
    PolygonParticleEmiter* noTemplate = MakeEmitter(false);
    // The emitter's whole object goes away within the two steps, so only the Ref may be asked
    // afterwards.
    engine::Ref<GameObject> gone(noTemplate->gameObject());
    Step(2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(capture.Errors().size(), 1u);

    PolygonParticleEmiter* flat = MakeEmitter();
    // A scan that advances by 0 would never reach the end of the bounds; the emitter logs an error
    // and keeps its list empty.
    flat->gridSpaceBetweenElements = 0;
    Step();
    EXPECT_TRUE(flat->legalCordsList.empty());
    EXPECT_EQ(capture.Errors().size(), 2u);
}

TEST_F(AmbienceTest, ADecorationPlaysItsNonIdleStatesBetweenPauses) {
    GameObject* o = engine::Instantiate("Test/Decoration");
    auto* d = o->GetComponent<AnimatedBoardDecoration>();
    EXPECT_EQ(d->defaultState(), "Idle");
    EXPECT_EQ(d->animationNames(), (std::vector<std::string>{"Splash", "Jump"}));
    d->minTimeBetweenAnimation = d->maxTimeBetweenAnimation = 2;
    d->positions = {{3, 4, 0}};
    auto* animator = o->GetComponent<engine::Animator>();
    // The routine drew its first pause at creation from the defaults; give it time.
    std::set<std::string> seen;
    // 60 s in all, room for many rounds of a 2 s pause and a 1 s animation. A sample each 0.1 s is
    // finer than an animation, so none slips by unseen.
    for (int i = 0; i < 600; ++i) {
        Step(1, 0.1f);
        seen.insert(animator->GetCurrentAnimatorStateInfo().name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Idle", "Splash", "Jump"}));
    EXPECT_EQ(o->transform().localPosition(), engine::Vector3(3, 4, 0));
    EXPECT_EQ(o->transform().localScale(), engine::Vector3(1, 1, 1)) << "equal scales keep the scale";
}

TEST_F(AmbienceTest, SeveralPathsMakeOneMeshIndexingTheirOwnVertices) {
    GameObject* o = GameObject::Create("islands");
    o->SetActive(false);
    auto* collider = o->AddComponent<engine::PolygonCollider2D>();
    // The offset is added to the vertices: the second path's first point, (3, 0), is vertex 4
    // after the square's four and comes out at (13, 0).
    collider->offset = {10, 0};
    collider->SetPaths({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{3, 0}, {5, 0}, {4, 2}}});
    auto* maker = o->AddComponent<MeshMakerFromPolygon>();
    maker->createRederer = true;
    o->SetActive(true);
    const auto& mesh = maker->mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertices.size(), 7u);
    EXPECT_EQ(mesh->vertices[4], Vector2(13, 0));
    // Two triangles for the square and one for the second path make 9 indexes. The first six stay
    // below 4 and the last three are 4, 5 and 6, shifted by the square's vertex count.
    ASSERT_EQ(mesh->triangles.size(), 9u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_LT(mesh->triangles[i], 4);
    std::vector<int> last(mesh->triangles.begin() + 6, mesh->triangles.end());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->mesh, mesh);
}

TEST_F(AmbienceTest, TheLimiterCutsEveryParticleSystemBelowIt) {
    GameObject* o = GameObject::Create("dust");
    auto* a = o->AddComponent<engine::ParticleSystem>();
    auto* b = GameObject::Create("more", o)->AddComponent<engine::ParticleSystem>();
    a->maxParticles = 500;
    b->maxParticles = 5;  // 4.0
    b->rateOverTimeMultiplier = 2;
    auto* limiter = o->AddComponent<ParticleSystemMobileLimiter>();
    // A fraction despite the name: 0.5 keeps half, so 500 becomes 250 and the multiplier 2 becomes
    // 1. The system on the limiter's own object is cut as well as the child's.
    limiter->howManyPercentStayOnMobile = 0.5f;
    b->maxParticles = 5;
    Step();
    EXPECT_EQ(a->maxParticles, 250);
    EXPECT_EQ(b->maxParticles, 2) << "2.5 rounds to the even neighbour";
    EXPECT_FLOAT_EQ(b->rateOverTimeMultiplier, 1);
}

}  // namespace
