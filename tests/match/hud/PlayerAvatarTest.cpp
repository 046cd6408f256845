/*
 * Checks the animated face of a player: when one is created, kept or removed, how the next idle
 * animation is drawn, and that the idle loop stops with its face. Faces come from templates
 * registered with the engine, so a test decides by registering them whether a face can appear. The
 * tests that depend on chance seed the engine's random generator first, which makes their runs
 * repeatable.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "match/hud/HudFixture.h"
#include "match/hud/PlayerAvatar.h"

namespace {

class PlayerAvatarTest : public HudTest {
  protected:
    PlayerAvatar* MakeAvatar() {
        engine::GameObject* o = MakeNode("Avatar", canvas);
        // The avatar is 48 units square; the scale check in the first test depends on this size.
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48});
        return o->AddComponent<PlayerAvatar>();
    }
};

TEST_F(PlayerAvatarTest, WithoutATemplateOrOutsideTheColoursThereIsNoFace) {
    PlayerAvatar* avatar = MakeAvatar();
    avatar->SetPlayerColor(PlayerColor::Red);
    EXPECT_EQ(avatar->PlayerColor(), PlayerColor::NoColor) << "no face templates registered";
    EXPECT_EQ(avatar->Face(), nullptr);

    // The same avatar is asked again after registration, so an earlier failure must not stick.
    RegisterPlayerFaceTemplates(engine.templates());
    avatar->SetPlayerColor(PlayerColor::Blue);
    ASSERT_NE(avatar->Face(), nullptr);
    EXPECT_EQ(avatar->PlayerColor(), PlayerColor::Blue);
    EXPECT_FLOAT_EQ(avatar->Face()->transform().localScale().x, 0.5f) << "the 96-pixel face fills 48";
    // The value lies outside the known colours. It must end like NoColor, without keeping the blue
    // face.
    avatar->SetPlayerColor(static_cast<PlayerColor>(7));
    EXPECT_EQ(avatar->PlayerColor(), PlayerColor::NoColor);
    EXPECT_EQ(avatar->Face(), nullptr) << "the previous face goes in any case";
}

TEST_F(PlayerAvatarTest, TheSameColourKeepsItsFace) {
    RegisterPlayerFaceTemplates(engine.templates());
    PlayerAvatar* avatar = MakeAvatar();
    avatar->SetPlayerColor(PlayerColor::Green);
    // Comparing the pointer shows that the face was kept, not replaced by an equal one.
    engine::GameObject* face = avatar->Face();
    avatar->SetPlayerColor(PlayerColor::Green);
    EXPECT_EQ(avatar->Face(), face);
    avatar->SetPlayerColor(PlayerColor::NoColor);
    EXPECT_EQ(avatar->Face(), nullptr);
}

TEST_F(PlayerAvatarTest, ASeededRunSleepsMoreLikelyEachTimeItIsPassedOver) {
    engine::Random::Seed(2024);
    PlayerAvatar* avatar = MakeAvatar();
    int ones = 0, sleeps = 0;
    bool afterSleep = false;
    for (int i = 0; i < 2000; ++i) {
        // The sleep chance is the state carried between draws: a 1 leaves it alone, a 3 adds 4,
        // and a 2, the sleep, sets it to 0. Three 3s after a sleep thus give 4, 8 and 12, whatever
        // 1s fall between them.
        const float before = avatar->SleepPercentChance();
        const int n = avatar->ChooseAnimationNumber();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        if (n == 1) {
            ++ones;
            EXPECT_EQ(avatar->SleepPercentChance(), before);
        } else if (n == 2) {
            ++sleeps;
            EXPECT_FALSE(afterSleep) << "the first choice past 1 after a sleep is never a sleep";
            EXPECT_EQ(avatar->SleepPercentChance(), 0);
            afterSleep = true;
        } else {
            EXPECT_EQ(avatar->SleepPercentChance(), before + 4);
            afterSleep = false;
        }
    }
    // A 1 is expected in about half of the 2000 draws, so the limits leave 150 on either side of
    // 1000.
    EXPECT_GT(ones, 850);
    EXPECT_LT(ones, 1150);
    EXPECT_GT(sleeps, 20);
}

TEST_F(PlayerAvatarTest, TheIdleLoopAnimatesOnlyTheCurrentFace) {
    engine::Random::Seed(7);
    RegisterPlayerFaceTemplates(engine.templates());
    PlayerAvatar* avatar = MakeAvatar();
    avatar->SetPlayerColor(PlayerColor::Purple);
    Seconds(1.4f);
    EXPECT_TRUE(avatar->FiredTriggers().empty()) << "the first wait is at least 1.5 s";
    Seconds(40);
    // The list of triggers keeps growing across a change of colour, so this count marks where the
    // yellow face's entries begin.
    const std::size_t purple = avatar->FiredTriggers().size();
    EXPECT_GE(purple, 4u);
    // A result of 0 from rfind with position 0 means that the name starts with the prefix.
    for (const auto& t : avatar->FiredTriggers()) EXPECT_EQ(t.rfind("player4_", 0), 0u) << t;
    avatar->SetPlayerColor(PlayerColor::Yellow);
    Seconds(40);
    for (std::size_t i = purple; i < avatar->FiredTriggers().size(); ++i) {
        EXPECT_EQ(avatar->FiredTriggers()[i].rfind("player5_", 0), 0u) << "the old loop ended";
    }
    EXPECT_GT(avatar->FiredTriggers().size(), purple);
}

}  // namespace
