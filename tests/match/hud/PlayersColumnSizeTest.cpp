/*
 * Checks that the players' column stays readable when it is at its fullest. The test lays out five
 * rows on a canvas that scales with the screen, lets the panel settle, then measures where the
 * last row ends and how large the texts are really drawn. It runs once per screen size, and the
 * engine is created with that size before anything is built. Fitting and readability pull against
 * each other: shrinking the column makes room but also makes the texts smaller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "frame/Localization.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/HudView.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GoodInfo.h"
#include "tests/support/ShotsDir.h"

namespace {

using Size = testsupport::ShotSize;

// Five seats late in the game: the local player owns every good, the others three kinds each. The whole
// column stands above the round buttons (the scene's clearance) with every text of it drawn no smaller
// than the language's smallest size at the HUD's scale.
class PlayersColumnSizeTest : public ::testing::TestWithParam<Size> {
  protected:
    // Static because it runs in the constructor's initializer list, before the engine member
    // exists.
    static engine::Engine::Options Options(Size size) {
        engine::Engine::Options o;
        o.width = size.width;
        o.height = size.height;
        return o;
    }
    PlayersColumnSizeTest() : engine(Options(GetParam())) {}

    static HudView LateGame() {
        HudView view;
        view.phase = GamePhase::Action;
        for (int id = 0; id < 5; ++id) {
            HudPlayerView p;
            p.id = id;
            p.name = "Player " + std::to_string(id);
            p.color = static_cast<PlayerColor>(id + 1);
            p.type = id == 0 ? PlayerType::Human : PlayerType::AIHard;
            p.isLocal = id == 0;
            p.coins = 12;
            p.citiesOnBoard = 3;
            p.troopsOnBoard = 18;
            // Three-digit scores from 100 to 104 give the score texts more to fit than early ones
            // would.
            p.victoryPoints = 100 + id;
            const int kinds = id == 0 ? GoodInfo::NumberOfBasicGoodsTypes : 3;
            // The offset by id gives the rows different goods: player 3 gets indexes 3, 4 and 0,
            // in amounts of 2, 3 and 4.
            for (int g = 0; g < kinds; ++g)
                p.ownedGoods.emplace_back(GoodInfo::GetGoodTypeFromIndex((g + id) % 5, false), 2 + g % 3);
            view.players.push_back(p);
        }
        view.current = view.players[0];
        return view;
    }

    engine::Engine engine;
};

TEST_P(PlayersColumnSizeTest, FiveLateRowsKeepTheirTextsReadableAboveTheButtons) {
    engine::ui::FontLibrary& fonts = engine.ui().fonts();
    // The smallest allowed size is read from this configuration further down, so the test stops
    // here if it can't be loaded.
    ASSERT_TRUE(fonts.LoadConfig(Localization::FontsConfigPath()));
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::ui::RectTransform>();
    auto* root = canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    // Adds up to 132 in canvas units; it is multiplied by the canvas scale below, where corners
    // are measured on the screen.
    constexpr float kClearance = 24 + 96 + 12;

    PlayersPanel* panel = BuildPlayersPanel(canvas);
    panel->bottomClearance = kClearance;
    for (int i = 0; i < 2; ++i) engine.clock().step(0.05f);
    panel->Refresh(LateGame());
    // Forty steps of 0.05 s give the panel 2 s to slide in and fit itself before it is measured.
    for (int i = 0; i < 40; ++i) engine.clock().step(0.05f);
    ASSERT_EQ(panel->PlayerViews().size(), 5u);

    const float column = panel->transform().localScale().x;
    const float canvasScale = root->scaleFactor();
    engine::Vector2 last[4];
    panel->PlayerViews().back()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(last);
    // Corner 0 is a lower one, and y grows upwards, so a larger value means more room above the
    // buttons. Half a pixel is allowed for rounding.
    EXPECT_GE(last[0].y, kClearance * canvasScale - 0.5f) << "the last row ends above the round buttons";
    const float smallest = static_cast<float>(fonts.MinimumSize("English")) * canvasScale;
    std::vector<engine::ui::Text*> texts;
    for (const auto& row : panel->PlayerViews()) {
        texts.push_back(row->playerNameText.get());
        texts.push_back(row->totalVictoryPointsText.get());
        texts.push_back(row->citiesLeftText.get());
        texts.push_back(row->troopsLeftText.get());
        texts.push_back(row->moneyLeftText.get());
        for (const auto& tier : row->victoryPointsAndGoodsView->victoryPointsNumberForTiersTexts)
            texts.push_back(tier.get());
    }
    for (const engine::ui::Text* text : texts) {
        if (!text->gameObject()->activeInHierarchy()) continue;
        // The column's own scale counts in full, since the canvas scale is on both sides of the
        // comparison: a column at 0.8 needs a font 1.25 times the minimum, less the half pixel of
        // tolerance.
        const float drawn = static_cast<float>(text->fontSizeUsed()) * column * canvasScale;
        EXPECT_GE(drawn + 0.5f, smallest)
            << text->gameObject()->name() << " \"" << text->text << "\" at " << GetParam().width << "x"
            << GetParam().height << ", column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayersColumnSizeTest, ::testing::Values(Size{1280, 720}, Size{1024, 768}),
                         [](const auto& info) {
                             // Names the runs by their size, such as 1280x720, with an x because
                             // GoogleTest accepts no punctuation in these names.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
