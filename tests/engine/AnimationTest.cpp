/*
 * Checks sprite animation and particle emission by advancing time by hand and looking at the
 * result. The fixture puts an animator and a sprite renderer on one object, and the animator shows
 * its current frame through that renderer. Most tests call Advance or Simulate directly, so the
 * elapsed time is exact; one steps the engine instead to show that the frame clock drives the
 * animator too.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"

using engine::Animator;
using engine::GameObject;

namespace {

std::shared_ptr<engine::Sprite> Frame(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->rect = {0, 0, 10, 10};
    return s;
}

// The states run at 10 frames a second, so Idle lasts 0.3 s and loops, while Strike lasts 0.2 s
// and does not. Strike is entered by the trigger and left when it has run out; Glow follows a bool
// both ways.
std::shared_ptr<engine::AnimatorController> Flag() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({"Idle", {Frame("idle0"), Frame("idle1"), Frame("idle2")}, 10, true});
    c->states.push_back({"Strike", {Frame("strike0"), Frame("strike1")}, 10, false});
    c->states.push_back({"Glow", {Frame("glow0")}, 10, true});
    c->transitions.push_back({"", "Strike", "hit", "", true, false});
    c->transitions.push_back({"Strike", "Idle", "", "", true, true});
    c->transitions.push_back({"Idle", "Glow", "", "Glow On", true, false});
    c->transitions.push_back({"Glow", "Idle", "", "Glow On", false, false});
    return c;
}

class AnimationTest : public EngineTest {
  protected:
    AnimationTest() {
        GameObject* o = GameObject::Create("flag");
        renderer = o->AddComponent<engine::SpriteRenderer>();
        animator = o->AddComponent<Animator>();
        animator->controller = Flag();
        // Playing at once puts the first frame on the renderer, so tests can look at it before
        // time has passed.
        animator->Play("Idle");
    }
    std::string Shown() const { return renderer->sprite ? renderer->sprite->name : "none"; }
    engine::SpriteRenderer* renderer;
    Animator* animator;
};

TEST_F(AnimationTest, FramesAdvanceAndLoop) {
    EXPECT_EQ(Shown(), "idle0");
    animator->Advance(0.1f);
    EXPECT_EQ(Shown(), "idle1");
    animator->Advance(0.25f);
    EXPECT_EQ(Shown(), "idle0") << "3.5 frames in: looped";
    // The last argument is a fraction of the state's length: 0.5 of three frames is 1.5 frames in,
    // which shows the second.
    animator->Play("Idle", 0, 0.5f);
    EXPECT_EQ(Shown(), "idle1");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimationTest, TriggersBoolsAndStateEndsMoveBetweenStates) {
    animator->SetTrigger("hit");
    animator->Advance(0.01f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Strike"));
    // Strike is now between 0.1 and 0.2 s in, on its second frame. The next 0.1 s takes it past
    // its end.
    animator->Advance(0.15f);
    EXPECT_EQ(Shown(), "strike1");
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"))
        << "a non-looping state ends into Idle";
    animator->SetBool("Glow On", true);
    animator->Advance(0.01f);
    EXPECT_EQ(Shown(), "glow0");
    animator->SetBool("Glow On", false);
    animator->Advance(0.01f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    engine::LogCapture capture;
    // An unknown state and an unknown layer each log a warning and leave the current state as it
    // was.
    animator->Play("Missing");
    animator->Play("Idle", 1);
    EXPECT_EQ(capture.Warnings().size(), 2u);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(AnimationTest, AnimatorRunsOnTheFrameClock) {
    Step(1, 0.1f);  // Start only; the first Update advances by this frame's time
    EXPECT_EQ(Shown(), "idle1");
    Step(1, 0.1f);
    EXPECT_EQ(Shown(), "idle2");
}

TEST_F(AnimationTest, ParticlesBurstRespectTheirBudgetAndExpire) {
    auto* p = GameObject::Create("coins")->AddComponent<engine::ParticleSystem>();
    p->burstCount = 30;
    // The budget is smaller than the burst, so 10 of the 30 particles are never made.
    p->maxParticles = 20;
    p->rateOverTime = 10;
    p->startLifetime = 0.5f;
    p->loop = false;
    p->duration = 0.2f;
    p->Play();
    EXPECT_EQ(p->particleCount(), 20);
    EXPECT_TRUE(p->isPlaying());
    p->Simulate(0.3f);
    EXPECT_FALSE(p->isPlaying()) << "a non-looping emitter stops after its duration";
    // At 0.3 s emission is over, but the particles live for 0.5 s and are all still there.
    EXPECT_EQ(p->particleCount(), 20);
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 0) << "the burst has outlived its lifetime";
    p->maxParticles = 1000;
    p->loop = true;
    p->rateOverTimeMultiplier = 0.5f;
    p->burstCount = 0;
    p->Play();
    // Each step adds two particles at 5 a second. The second step ages the first two by 0.4 s,
    // less than their 0.5 s lifetime, so all four remain.
    p->Simulate(0.4f);
    p->Simulate(0.4f);
    EXPECT_EQ(p->particleCount(), 4) << "10 a second at half rate for 0.8 s";
}

TEST_F(AnimationTest, MeshShapedEmitterSpawnsInsideTheMesh) {
    auto* p = GameObject::Create("dust")->AddComponent<engine::ParticleSystem>();
    p->gameObject()->transform().SetLocalPosition({10, 0, 0});
    p->shape = engine::ParticleSystem::Shape::Mesh;
    p->shapeMesh = engine::Mesh::FromPolygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    // Without speed the particles stay where they spawn, so their bounds show the spawn area: the
    // 2 by 1 mesh moved by 10, with 0.1 of slack.
    p->startSpeed = 0;
    p->maxParticles = 50;
    p->Emit(50);
    const engine::Rect b = p->WorldBounds();
    EXPECT_GE(b.x, 10 - 0.1f);
    EXPECT_LE(b.xMax(), 12 + 0.1f);
    EXPECT_GE(b.y, -0.1f);
    EXPECT_LE(b.yMax(), 1.1f);
}

}  // namespace
