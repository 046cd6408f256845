/*
 * Checks how the results window orders and fills its rows, first the tie-break rule alone and then
 * the panel on a played game. WalkTieBreaks takes rows in place order and says which of coins,
 * troops and regions to show and highlight; the panel tests read the same facts back from the
 * drawn rows. Most of those tests play a game to its end, present the panel, step time and read
 * rows, tabs and buttons, with SetResult overwriting the results where exact numbers matter. A row
 * in a list may be inactive, so list size and active count are separate checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/EndGamePanelBuild.h"
#include "match/hud/MatchGameFixture.h"
#include "match/hud/PlayerResultHeader.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

// ---- the walk alone ----

TieBreakEntry E(int points, int money, int troops, int regions, bool surrendered = false) {
    TieBreakEntry e;
    e.totalVPs = points;
    e.money = money;
    e.troopsOnBoard = troops;
    e.ownedRegions = regions;
    e.surrendered = surrendered;
    return e;
}

// Shown cells and highlights as text: "m" coins shown, "M" shown and highlighted; likewise t and r.
std::string Cells(const TieBreakCells& c) {
    std::string s;
    if (c.moneyVisible) s += c.moneyHighlight ? "M" : "m";
    if (c.troopsVisible) s += c.troopsHighlight ? "T" : "t";
    if (c.regionsVisible) s += c.regionsHighlight ? "R" : "r";
    return s.empty() ? "-" : s;
}

struct WalkCase {
    const char* name;
    std::vector<TieBreakEntry> rows;
    std::vector<std::string> cells;
};

TEST(TieBreakWalk, ShowsTheCellsDownToTheCriterionThatPartsNeighbours) {
    // A row is compared with the one above and then the one below, and a surrendered neighbour
    // adds nothing. Rows must be level on points first; then coins, troops and regions are shown
    // in turn until one differs, and that one is highlighted in both rows. With 5 coins and 9
    // troops against 5 coins and 7 troops the result is mT twice: coins shown, troops shown and
    // highlighted, regions left out.
    const WalkCase cases[] = {
        {"no tie", {E(20, 1, 1, 1), E(18, 1, 1, 1)}, {"-", "-"}},
        {"points tie, coins differ", {E(20, 5, 9, 4), E(20, 3, 9, 4)}, {"M", "M"}},
        {"coins tie, troops differ", {E(20, 5, 9, 4), E(20, 5, 7, 4)}, {"mT", "mT"}},
        {"troops tie, regions differ", {E(20, 5, 9, 4), E(20, 5, 9, 3)}, {"mtR", "mtR"}},
        {"fully tied", {E(20, 5, 9, 4), E(20, 5, 9, 4)}, {"mtr", "mtr"}},
        {"surrendered neighbour", {E(20, 5, 9, 4), E(20, 3, 9, 4, true)}, {"-", "-"}},
        {"surrendered below a real tie",
         {E(20, 5, 9, 4), E(20, 3, 9, 4), E(20, 3, 9, 4, true)},
         {"M", "M", "-"}},
        // The middle row parts from the top on coins and ties with the bottom on everything: the walk
        // with the one below keeps the coins highlight and adds the other two cells, unhighlighted.
        {"three tied on points", {E(20, 6, 9, 4), E(20, 5, 9, 4), E(20, 5, 9, 4)}, {"M", "Mtr", "mtr"}},
        // Both walks reach the regions: the one below decides their highlight.
        {"regions: below overwrites above",
         {E(20, 5, 9, 2), E(20, 5, 9, 4), E(20, 5, 9, 4)},
         {"mtR", "mtr", "mtr"}},
        {"regions: below sets the highlight",
         {E(20, 5, 9, 4), E(20, 5, 9, 4), E(20, 5, 9, 2)},
         {"mtr", "mtR", "mtR"}},
        {"a single player", {E(20, 5, 9, 4)}, {"-"}},
    };
    for (const WalkCase& c : cases) {
        const std::vector<TieBreakCells> out = WalkTieBreaks(c.rows);
        ASSERT_EQ(out.size(), c.cells.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(Cells(out[i]), c.cells[i]) << c.name << " row " << i;
    }
    EXPECT_TRUE(WalkTieBreaks({}).empty());
}

// ---- the panel on a real game ----

class EndGamePanelTest : public MatchGameTest {
  protected:
    // The language is set before the panel is built, and one frame lets its components start
    // before a test uses them. The subscription counts closings, which the last test reads.
    EndGamePanelTest() {
        Localization::SetLanguage("English");
        panel = BuildEndGamePanel(canvas);
        Frames(1);
        panel->OnEndGamePanelClosed.Subscribe([this](EndGamePanel* sender) {
            EXPECT_EQ(sender, panel);
            ++closed;
        });
    }
    ~EndGamePanelTest() override { LocalizationTable::SetCurrent(nullptr); }

    PlayerResultDataView& Row(std::size_t i) { return *panel->playersGameResultDataViewList.at(i); }
    PlayerResultDataView& SetRow(std::size_t i) { return *panel->playersSetResultDataViewList.at(i); }
    // Reads the drawn cells back in the notation of Cells, so both groups of tests use the same
    // strings. Taking 32 from an ASCII lower-case letter gives its capital: 109 for m becomes 77
    // for M.
    static std::string Shown(PlayerResultDataView& row) {
        auto cell = [](PlayerResultDrawObject& c, char on) -> std::string {
            if (!c.gameObject()->activeSelf()) return "";
            return std::string(1, c.Highlighted() ? static_cast<char>(on - 32) : on);
        };
        std::string s = cell(*row.moneyDrawObject, 'm') + cell(*row.troopsOnBoardDrawObject, 't') +
                        cell(*row.ownedRegionsDrawObject, 'r');
        return s.empty() ? "-" : s;
    }
    bool Active(const engine::Ref<engine::ui::Button>& b) const { return b->gameObject()->activeSelf(); }
    bool NoResult() const { return panel->NoResultYetObject->activeSelf(); }
    std::size_t ActiveRows(const std::vector<engine::Ref<PlayerResultDataView>>& rows) const {
        std::size_t n = 0;
        for (const auto& r : rows) n += r->gameObject()->activeSelf();
        return n;
    }

    EndGamePanel* panel;
    int closed = 0;
};

TEST_F(EndGamePanelTest, OneGameRowsInPlaceOrderWithTieBreaksAndTheWinnerGlow) {
    NewGame(4);
    PlayToTheEnd();
    // Two on 20 points parted by coins, then two fully tied on 12 sharing third place.
    SetResult(0, 0, 2, 20, 3, 9, 4);
    // The arguments are game, player, place, points, then the tie-break values with coins first.
    // Borin, player 1, has 5 coins to Aldric's 3 and holds place 1, so that row must come first
    // although Aldric is player 0.
    SetResult(0, 1, 1, 20, 5, 9, 4);
    SetResult(0, 2, 3, 12, 2, 6, 3);
    SetResult(0, 3, 3, 12, 2, 6, 3);
    panel->PresentEndGamePanel(0);
    Seconds(0.6f);

    EXPECT_TRUE(panel->IsVisbile());
    EXPECT_FALSE(panel->TabsContainer->activeSelf()) << "one game: the title instead of the tabs";
    EXPECT_TRUE(panel->WindowTitleObject->activeSelf());
    EXPECT_TRUE(Active(panel->startAgainButton)) << "the set has ended";
    EXPECT_FALSE(Active(panel->nextGameButton));
    EXPECT_FALSE(NoResult());
    ASSERT_EQ(panel->playersGameResultDataViewList.size(), 4u);

    // Rows 0 and 1 part on coins, so both show M and nothing further. Rows 1 and 2 differ in
    // points and add no cells. Rows 2 and 3 agree on everything, so the three cells appear without
    // a highlight.
    const char* names[] = {"Borin", "Aldric", "Cedric", "Elowen"};
    const char* places[] = {"I", "II", "III", "III"};
    const char* cells[] = {"M", "M", "mtr", "mtr"};
    const char* totals[] = {"20", "20", "12", "12"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(i).playerResultHeader->nameLabel->text, names[i]) << i;
        EXPECT_EQ(Row(i).PlaceLabel->text, places[i]) << i;
        EXPECT_EQ(Row(i).TotalPointsLabel->text, totals[i]) << i;
        EXPECT_EQ(Shown(Row(i)), cells[i]) << i;
        EXPECT_EQ(Row(i).playerResultHeader->WinnerGlowOn(), i == 0) << i;
    }
    EXPECT_EQ(Row(0).moneyDrawObject->valueLabel->text, "5");
    // The coin icon takes the colour of the row's player, and its glow follows the highlight: on
    // for M in row 0, off for m in row 2.
    EXPECT_EQ(Row(0).moneyDrawObject->iconImage->color,
              GlobalConsts::GetColorFromPlayerColor(PlayerColor::Green));
    EXPECT_TRUE(Row(0).moneyDrawObject->iconGlowImage->gameObject()->activeSelf());
    EXPECT_FALSE(Row(2).moneyDrawObject->iconGlowImage->gameObject()->activeSelf());
    EXPECT_EQ(panel->playersSetResultDataViewList.size(), 0u) << "set rows are made on first use";
}

TEST_F(EndGamePanelTest, SharedFirstPlaceGlowsOnEveryRowAndASurrenderedPlayerShowsNoCells) {
    NewGame(3);
    PlayToTheEnd();
    // The flag is set before presenting, so the rows are filled with it in place. Player 2 has the
    // same 15 points but 2 coins against 4; if that tie counted, row 1 would read Mtr instead of
    // mtr.
    game->players[2]->Surrendered = true;
    SetResult(0, 0, 1, 15, 4, 8, 3);
    SetResult(0, 1, 1, 15, 4, 8, 3);
    SetResult(0, 2, 3, 15, 2, 1, 1);
    panel->PresentEndGamePanel(0);
    Frames(2);
    EXPECT_EQ(Row(0).PlaceLabel->text, "I");
    EXPECT_EQ(Row(1).PlaceLabel->text, "I");
    EXPECT_TRUE(Row(0).playerResultHeader->WinnerGlowOn());
    EXPECT_TRUE(Row(1).playerResultHeader->WinnerGlowOn());
    EXPECT_FALSE(Row(2).playerResultHeader->WinnerGlowOn());
    EXPECT_EQ(Shown(Row(0)), "mtr");
    EXPECT_EQ(Shown(Row(1)), "mtr") << "its tie with the surrendered player below shows nothing more";
    EXPECT_EQ(Shown(Row(2)), "-");
    ASSERT_TRUE(Row(0).tieBreaksBand && Row(2).tieBreaksBand);
    EXPECT_TRUE(Row(0).tieBreaksBand->gameObject()->activeSelf());
    EXPECT_FALSE(Row(2).tieBreaksBand->gameObject()->activeSelf()) << "no empty band without cells";
    EXPECT_EQ(Row(2).backgroundImage->color, GlobalConsts::GetBackgroundColorForSurrenderedState(true));
    EXPECT_EQ(Row(0).backgroundImage->color, engine::Color::White());
}

TEST_F(EndGamePanelTest, ThreeGameSetAfterGameOne) {
    // Two players and a set of three games, hence four tabs: indexes 0 to 2 are games and 3 is the
    // set.
    NewGame(2, 3);
    PlayToTheEnd();
    SetResult(0, 0, 1, 17, 3, 5, 2);
    SetResult(0, 1, 2, 11, 1, 5, 2);
    panel->PresentEndGamePanel(0);
    Frames(2);
    EXPECT_TRUE(panel->TabsContainer->activeSelf());
    EXPECT_FALSE(panel->WindowTitleObject->activeSelf());
    EXPECT_TRUE(Active(panel->nextGameButton));
    EXPECT_FALSE(Active(panel->startAgainButton));
    ASSERT_EQ(panel->tabsButtons.size(), 4u);
    const bool clickable[] = {false, true, true, true};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(panel->tabsButtons[i]->interactable(), clickable[i]) << i;

    panel->OnTabClicked(2);  // game 3: not played yet
    EXPECT_TRUE(NoResult());
    EXPECT_EQ(ActiveRows(panel->playersGameResultDataViewList), 0u);
    EXPECT_EQ(panel->ShownTab(), 2);

    panel->OnTabClicked(3);  // the set
    EXPECT_FALSE(NoResult());
    EXPECT_EQ(ActiveRows(panel->playersGameResultDataViewList), 0u) << "showing one kind hides the other";
    ASSERT_EQ(panel->playersSetResultDataViewList.size(), 2u);
    // The list holds the base row type, while the per-game points belong to the set row, so this
    // unchecked cast relies on the list being filled with set rows. Games without a result show
    // two dashes and add nothing to the total, which stays 17.
    auto& first = static_cast<PlayerSetResultDataView&>(SetRow(0));
    EXPECT_EQ(first.playerResultHeader->nameLabel->text, "Aldric");
    ASSERT_EQ(first.gamesPointsResults.size(), 3u);
    EXPECT_EQ(first.gamesPointsResults[0]->text, "17");
    EXPECT_EQ(first.gamesPointsResults[1]->text, "--");
    EXPECT_EQ(first.gamesPointsResults[2]->text, "--");
    EXPECT_EQ(first.TotalPointsLabel->text, "17");
    EXPECT_FALSE(panel->tabsButtons[3]->interactable());
    EXPECT_TRUE(panel->tabsButtons[0]->interactable());

    panel->OnTabClicked(0);
    EXPECT_EQ(ActiveRows(panel->playersGameResultDataViewList), 2u);
    EXPECT_EQ(ActiveRows(panel->playersSetResultDataViewList), 0u);
}

TEST_F(EndGamePanelTest, GamesWithoutResultsShowTheNoResultObject) {
    // Opened during game 2 of a set: nothing for game 2 yet, then the set standings.
    NewGame(2, 3);
    PlayToTheEnd();
    ASSERT_TRUE(game->StartNewGameInSet());
    panel->PresentEndGamePanel(1);
    panel->ShowSetResult();
    Frames(2);
    EXPECT_FALSE(NoResult());
    EXPECT_FALSE(Active(panel->nextGameButton)) << "game 2 is running";
    EXPECT_FALSE(Active(panel->startAgainButton));

    // Game 1 is running, 2 has not started, and 3, -1 and 99 lie outside the set's indexes 0 to 2.
    // They end in the same empty view instead of an error, and showing game 0 afterwards proves
    // that the panel leaves that view again.
    for (int gameId : {1, 2, 3, -1, 99}) {
        panel->ShowGameResult(gameId);
        EXPECT_TRUE(NoResult()) << gameId;
        EXPECT_EQ(ActiveRows(panel->playersGameResultDataViewList), 0u) << gameId;
    }
    panel->ShowGameResult(0);
    EXPECT_FALSE(NoResult());
}

TEST_F(EndGamePanelTest, WithoutAGameStateNothingIsShownAndNothingBreaks) {
    panel->PresentEndGamePanel(0);
    Frames(2);
    EXPECT_TRUE(NoResult());
    panel->ShowSetResult();
    EXPECT_TRUE(NoResult());
    EXPECT_TRUE(panel->playersGameResultDataViewList.empty());
}

TEST_F(EndGamePanelTest, ButtonsReportAndOnlyClosingHidesAndReportsOnce) {
    NewGame(2);
    PlayToTheEnd();
    std::vector<std::string> events;
    panel->OnNextGameClicked.Subscribe([&](EndGamePanel* s) { events.push_back(s == panel ? "next" : "?"); });
    panel->OnRestartGameClicked.Subscribe(
        [&](EndGamePanel* s) { events.push_back(s == panel ? "restart" : "?"); });
    panel->OnBackToMenuClicked.Subscribe(
        [&](EndGamePanel* s) { events.push_back(s == panel ? "menu" : "?"); });

    panel->Close();
    Seconds(1);
    EXPECT_EQ(closed, 0) << "closing a hidden panel raises nothing";

    panel->PresentEndGamePanel(0);
    Seconds(0.6f);
    engine::ui::PointerEventData click;
    panel->startAgainButton->OnPointerClick(click);
    // A single game leaves the next-game button inactive, so its handler is called directly. The
    // subscribers check the sender too and record a question mark for a wrong one.
    panel->OnNextGameButtonClicked();
    panel->OnBackToMenuButtonClicked();
    EXPECT_EQ(events, (std::vector<std::string>{"restart", "next", "menu"}));
    Seconds(1);
    EXPECT_TRUE(panel->IsVisbile()) << "the buttons leave the panel to the driver";

    // The second click falls while the first is still closing and must not count. The two waits,
    // 0.2 s and then 0.7 s in all, bracket the end of the animation.
    panel->bakcgroundClickDetector->OnPointerClick(click);
    panel->bakcgroundClickDetector->OnPointerClick(click);
    Seconds(0.2f);
    EXPECT_EQ(closed, 0) << "reported when the close animation has run";
    Seconds(0.5f);
    EXPECT_FALSE(panel->IsVisbile());
    EXPECT_EQ(closed, 1);

    panel->PresentEndGamePanel(0);
    Seconds(0.6f);
    // Showing the map closes the panel too. HideEndPanelGame follows at once, yet the count rises
    // just from 1 to 2, so overlapping requests give one report.
    panel->OnShowMapButtonClicked();
    panel->HideEndPanelGame();
    Seconds(1);
    EXPECT_EQ(closed, 2);
}

}  // namespace
