/*
 * Checks that the result header fills itself from a player's data, showing the animated face when
 * a template exists and the plain icon otherwise. One header is set up twice, first without and
 * then with face templates, so the switch between the two pictures is covered. The winner glow is
 * controlled separately from Setup.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/hud/HudFixture.h"
#include "match/hud/PlayerAvatar.h"
#include "match/hud/PlayerResultHeader.h"
#include "rules/GlobalConsts.h"

namespace {

class PlayerResultHeaderTest : public HudTest {};

TEST_F(PlayerResultHeaderTest, TheHeaderShowsTheFaceOrTheIconAndLeavesTheGlowAlone) {
    PlayerResultHeader* header = BuildPlayerResultHeader(canvas);
    Frames(1);
    // Switched on before Setup, so that a Setup which reset the glow would be noticed.
    header->SetWinnerGlowOn(true);
    header->Setup(Player(0));
    EXPECT_EQ(header->nameLabel->text, "Player 0");
    EXPECT_TRUE(header->playerCharacterIconImage->enabled()) << "no face templates: the icon stands in";
    EXPECT_FALSE(header->playerAIIconBackgroundImage->gameObject()->activeSelf()) << "player 0 is human";
    EXPECT_EQ(header->nameBackgroundImage->color, GlobalConsts::GetColorFromPlayerColor(PlayerColor::Red));
    EXPECT_TRUE(header->WinnerGlowOn()) << "Setup does not touch the glow";

    RegisterPlayerFaceTemplates(engine.templates());
    // Player 2 is a computer player, so the AI icon hidden for player 0 must come back on the same
    // header.
    header->Setup(Player(2));
    EXPECT_FALSE(header->playerCharacterIconImage->enabled()) << "the face shows";
    EXPECT_EQ(header->playerAvatar->PlayerColor(), PlayerColor::Blue);
    EXPECT_TRUE(header->playerAIIconBackgroundImage->gameObject()->activeSelf());
    EXPECT_EQ(header->playerAIIconImage->color,
              GlobalConsts::GetContentColorForPlayerColorAsBackground(PlayerColor::Blue));
    header->SetWinnerGlowOn(false);
    EXPECT_FALSE(header->WinnerGlowOn());
}

}  // namespace
