#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "PlayWalk.h"
#include "frame/Localization.h"
#include "frame/ui/PopUpWindow.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/PlayerPopUps.h"
#include "menus/HelpWindow.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "support/DrawnTexts.h"
#include "support/ShotsDir.h"

namespace {

struct ScreenSize {
    int width, height;
};

// The screen rectangle of a laid-out object, in pixels from the bottom left.
engine::Rect ScreenRect(const engine::Component* c) {
    engine::Vector2 corners[4];
    c->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const engine::Vector2& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// A new player's first match in one language and at one size, from the language window on: the bid under
// the first tutorial message, the turn pop-up, the in-game menu and the questions its buttons ask, and the
// help it opens. Each screen goes into build/shots/acceptance/<headless|window>/<language>/<WxH>/match/ and
// its drawn texts are checked: in the language chosen, every character with a face, none cut, none off the
// screen.
class InGameMenuShotTest : public PlayWalk,
                           public ::testing::WithParamInterface<std::tuple<int, ScreenSize>> {
  public:
    std::string language() const {
        return GlobalConsts::GetEnglishLanguageName(static_cast<::Language>(std::get<0>(GetParam())));
    }
    std::string Folder() const {
        const ScreenSize s = std::get<1>(GetParam());
        return testsupport::ShotsDir(std::string("acceptance/") + (window ? "window/" : "headless/") +
                                     language() + "/" + std::to_string(s.width) + "x" +
                                     std::to_string(s.height) + "/match");
    }
    // Saves the screen and checks its texts; the texts drawn, for the caller's own checks.
    std::set<std::string> Take(const std::string& name) {
        EXPECT_TRUE(Shot(Folder() + "/" + name + ".png")) << name;
        // As a turn begins the card drawn for the row rises into it from below the screen.
        return testsupport::ExpectDrawnTextsWhole(
            *engine, language() + " " + name,
            [&](const engine::DrawRecord& r) { return name == "turn" && r.rect.y < 0; });
    }
    static bool Settled(const PopUpWindow* w) {
        return w != nullptr && w->IsVisbile() && !w->proceedingShowAnimation() &&
               !w->proceedingHideAnimation();
    }
    static bool Gone(const PopUpWindow* w) {
        return w == nullptr || (!w->IsVisbile() && !w->proceedingHideAnimation());
    }
    PopUpWindowWithMessage* Question() const { return PopUpWindowWithMessage::Instance(); }
    // The menu from its round button, settled.
    void OpenMenu() {
        ASSERT_TRUE(Click(Named("MenuButton")));
        ASSERT_TRUE(RunUntil([] { return Settled(PopUpGameplayMenu::Instance()); }, 5));
    }
    // A menu entry's question: shown in the language, then cancelled.
    void AskAndCancel(engine::ui::Button* entry, const std::string& key, const std::string& shot) {
        ASSERT_TRUE(Click(entry)) << key;
        ASSERT_TRUE(RunUntil([this] { return Settled(Question()); }, 5)) << key;
        const std::set<std::string> texts = Take(shot);
        EXPECT_TRUE(texts.count(LocalizationTable::Current().Get(key))) << language() << " " << key;
        ASSERT_TRUE(Click(Question()->CancelButton));
        ASSERT_TRUE(RunUntil([this] { return Gone(Question()); }, 5));
    }
};

TEST_P(InGameMenuShotTest, TheMenuAndItsPopUps) {
    const ScreenSize size = std::get<1>(GetParam());
    Boot(size.width, size.height);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && Shown(Window<LanguageSelectionWindow>()); }));
    Seconds(0.7);
    LanguageSelectionWindow* choice = Window<LanguageSelectionWindow>();
    const auto index = static_cast<std::size_t>(std::get<0>(GetParam()) - 1);
    ASSERT_LT(index, choice->languagesToggles.size());
    ASSERT_TRUE(Click(choice->languagesToggles[index]->toggle));
    ASSERT_TRUE(Click(choice->confirmButton));
    ASSERT_TRUE(RunUntil(
        [this] {
            return AtMenu() && !Shown(Window<LanguageSelectionWindow>()) &&
                   Localization::CurrentLanguage() == language();
        },
        20));
    Seconds(0.7);
    ASSERT_NO_FATAL_FAILURE(NewGame(4, true, false, false, 2));

    // The bid with the first tutorial message: both in full view, side by side.
    MousePlayer player(*this);
    auto* tutorial = engine->FindObjectOfType<TutorialMessageView>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            GameplayController* c = player.Controller();
            return c && c->bidAndOrderPanel && c->bidAndOrderPanel->IsVisbile() &&
                   !c->bidAndOrderPanel->IsAnimating() && tutorial->IsVisbile() && !tutorial->IsAnimating();
        },
        10));
    Seconds(0.1);
    Take("bid-tutorial");
    const engine::Rect bid = ScreenRect(player.Controller()->bidAndOrderPanel.get());
    const engine::Rect message = ScreenRect(tutorial);
    EXPECT_FALSE(Overlap(bid, message))
        << "bid " << bid.x << "," << bid.y << " " << bid.width << "x" << bid.height << "; message "
        << message.x << "," << message.y << " " << message.width << "x" << message.height;
    for (const engine::Rect& r : {bid, message}) {
        EXPECT_GE(r.x, -0.5f);
        EXPECT_LE(r.xMax(), size.width + 0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.yMax(), size.height + 0.5f);
    }

    // To the human's first turn: its pop-up announces it.
    ASSERT_TRUE(Play(
        player, [&] { return player.HumanToAct(); }, 300))
        << player.Describe();
    ASSERT_TRUE(RunUntil([] { return Settled(PopUpWindowPlayerTurn::Instance()); }, 5));
    Take("turn");
    ASSERT_TRUE(RunUntil([] { return Gone(PopUpWindowPlayerTurn::Instance()); }, 5));
    // The turn's tutorial message is read first: the menu stands alone in its shot.
    while (tutorial->IsVisbile() && Click(tutorial->confirmButton)) Seconds(1);
    Seconds(1);

    OpenMenu();
    PopUpGameplayMenu* menu = PopUpGameplayMenu::Instance();
    const std::set<std::string> entries = Take("menu");
    for (const char* key : {"MenuTitle", "MenuBackToMenu", "MenuStartAgain", "MenuSurrender", "MenuReplay",
                            "MenuHelp", "MenuSettings"})
        EXPECT_TRUE(entries.count(LocalizationTable::Current().Get(key))) << language() << " " << key;
    AskAndCancel(menu->surrenderButton.get(), "SurrenderConfirmation", "surrender-question");
    OpenMenu();
    AskAndCancel(menu->startAgainButton.get(), "StartAgainConfirm", "start-again-question");

    // Help leaves the match for the menu's help window.
    OpenMenu();
    ASSERT_TRUE(Click(menu->helpButton));
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && Shown(Window<HelpWindow>()); }, 20));
    Seconds(1);
    Take("help");
}

std::string SizeName(ScreenSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

INSTANTIATE_TEST_SUITE_P(Languages, InGameMenuShotTest,
                         ::testing::Combine(::testing::Range(1, 13),
                                            ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 720},
                                                              ScreenSize{1920, 1080})),
                         [](const auto& info) {
                             std::string name = GlobalConsts::GetEnglishLanguageName(
                                 static_cast<::Language>(std::get<0>(info.param)));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + SizeName(std::get<1>(info.param));
                         });

}  // namespace
