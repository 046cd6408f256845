/*
 * Tests the window where the seats of a new match are set up, from its first-run defaults to the
 * match that starts. Open reaches it through the maps window; the tests then mostly call the
 * handlers of the window and its rows directly and read the result from the rows, the stored
 * preferences or NewGameData. Preferences meant to fill the rows must be stored before Open.
 * Without a stored human name a name prompt comes up over the window, so tests that start that way
 * close it first.
 */
#include <set>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "rules/GlobalConsts.h"

namespace {

// Row is public because the steps in the legality test call it through a PlayersTest reference,
// which the class made by TEST_F could not do with a protected member.
class PlayersTest : public MenuSceneTest {
  public:
    // Confirms the maps window as it comes up, without choosing anything there, and settles after
    // each switch so that the next call meets a finished window.
    void Open() {
        Launch();
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(maps));
        Settle();
        maps->OnConfirmButtonClicked();
        Settle();
        ASSERT_TRUE(Shown(players));
    }
    // An index past the end throws and so fails the test. Rows move up when one before them is
    // removed, so an index names a place in the list and not a lasting row.
    PlayerListElement* Row(std::size_t i) const { return players->players.at(i).get(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& r : players->players) out.push_back(r->PlayerName());
        return out;
    }
    // Call it before Open, since the window fills its rows from the stored list.
    void StorePreferred(const NewGameData::PlayersList& list) { GlobalPrefs::SetPlayersPreferredData(&list); }
};

TEST_F(PlayersTest, FirstRunOffersTheDefaultHumanAndAComputerAndAsksForTheName) {
    Open();
    ASSERT_EQ(players->players.size(), 2u);
    EXPECT_EQ(Row(0)->PlayerType(), PlayerType::Human);
    EXPECT_EQ(Row(0)->PlayerName(), "Player");
    EXPECT_EQ(Row(0)->PlayerColor(), PlayerColor::Blue);
    EXPECT_EQ(Row(1)->PlayerType(), PlayerType::AIEasy);
    // Which colour the computer gets is left open; it only has to differ from the human's.
    EXPECT_NE(Row(1)->PlayerColor(), PlayerColor::Blue);
    // The last name of its colour's gender list.
    const bool male = GlobalConsts::GetGenderForPlayerColor(Row(1)->PlayerColor());
    // The male list has indices 0 to 3 and the other one 0 to 2, so the last name is at 3 or 2.
    EXPECT_EQ(Row(1)->PlayerName(), GlobalConsts::GetAIPlayerName(male ? 3 : 2, male));
    ASSERT_TRUE(InputPopUpWindow::Instance()->IsVisbile());
    EXPECT_EQ(InputPopUpWindow::Instance()->TitleLabel->text, "Enter your name");
    // Confirmed empty: the default name.
    InputPopUpWindow::Instance()->OnConfirmButtonClicked();
    EXPECT_EQ(Row(0)->PlayerName(), "Player");
}

// Adding is possible below five rows; confirming needs at least two rows with a human among them.
TEST_F(PlayersTest, LegalityDrivesTheAddAndConfirmButtons) {
    Open();
    InputPopUpWindow::Instance()->Close();
    struct Case {
        const char* what;
        std::function<void(PlayersTest&)> change;
        bool add, confirm;
    };
    // The steps build on each other, so their order matters: 2 rows, the human switched away and
    // back, 5 rows, still 5 after a refused sixth, then 1. Inserting or moving a step changes what
    // the later ones start from.
    const std::vector<Case> cases = {
        {"two rows with a human", [](PlayersTest&) {}, true, true},
        {"the only human made a computer",
         [](PlayersTest& t) { t.Row(0)->OnChangePlayerTypeButtonClicked(true); }, true, false},
        {"and back to human", [](PlayersTest& t) { t.Row(0)->OnChangePlayerTypeButtonClicked(false); }, true,
         true},
        {"five rows",
         [](PlayersTest& t) {
             // Two rows plus three make five, the most the list takes.
             for (int i = 0; i < 3; ++i) t.players->OnAddPlayerButtonClicked();
         },
         false, true},
        {"a sixth is refused", [](PlayersTest& t) { t.players->OnAddPlayerButtonClicked(); }, false, true},
        {"down to one row",
         [](PlayersTest& t) {
             // Each removal moves the next row up to index 1, so four calls there take five rows
             // down to one and leave the human at index 0.
             for (int i = 0; i < 4; ++i) t.Row(1)->OnPlayerRemoveButtonClicked();
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        // Lets the window bring its buttons up to date with the changed list before they are read.
        Frames(2);
        EXPECT_EQ(players->addPlayerButton->interactable(), c.add);
        EXPECT_EQ(players->confirmButton->interactable(), c.confirm);
        EXPECT_LE(players->players.size(), 5u);
    }
    // Return on an illegal list does nothing.
    Key(engine::KeyCode::Return);
    // Leaves time for a window or scene change to show itself; without the wait the checks below
    // could pass too early.
    Settle();
    EXPECT_TRUE(Shown(players));
    EXPECT_EQ(Scene(), "MainMenu");
    // Names never change with types.
    EXPECT_EQ(Row(0)->PlayerName(), "Player");
}

// NextType is static and needs no scene. Going up runs Human, easy, medium, hard and back to
// Human; going down reverses it. AITest lies outside the cycle and enters it at Human going up and
// at hard going down.
TEST_F(PlayersTest, TypeCycles) {
    using T = PlayerType;
    const std::vector<std::tuple<T, bool, T>> cases = {
        {T::Human, true, T::AIEasy},     {T::AIEasy, true, T::AIMedium},  {T::AIMedium, true, T::AIHard},
        {T::AIHard, true, T::Human},     {T::Human, false, T::AIHard},    {T::AIEasy, false, T::Human},
        {T::AIMedium, false, T::AIEasy}, {T::AIHard, false, T::AIMedium}, {T::AITest, true, T::Human},
        {T::AITest, false, T::AIHard},
    };
    for (const auto& [from, up, to] : cases)
        EXPECT_EQ(PlayerListElement::NextType(from, up), to) << static_cast<int>(from) << " " << up;
}

TEST_F(PlayersTest, FaceClicksCycleFreeColoursAndComputersTakeUnusedNames) {
    Open();
    InputPopUpWindow::Instance()->Close();
    // Two rows plus three use up all five colours, which the first half of the test depends on.
    for (int i = 0; i < 3; ++i) players->OnAddPlayerButtonClicked();
    ASSERT_EQ(players->players.size(), 5u);
    // All five colours in use: a face click changes nothing.
    const PlayerColor before = Row(1)->PlayerColor();
    const std::string name = Row(1)->PlayerName();
    Row(1)->OnPlayerIconButtonClicked();
    EXPECT_EQ(Row(1)->PlayerColor(), before);
    EXPECT_EQ(Row(1)->PlayerName(), name);
    // Names are all different.
    const auto names = Names();
    // A set drops duplicates, so the sizes agree only if no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // One colour free: the face jumps to it; a computer takes a name of that colour's gender no row has.
    const PlayerColor freed = Row(4)->PlayerColor();
    // The colour is read before the removal, since the row goes with it. Taking the last row
    // leaves the other indices alone, and with a single free colour the next click has just one
    // possible result.
    Row(4)->OnPlayerRemoveButtonClicked();
    Frames(1);
    Row(2)->OnPlayerIconButtonClicked();
    EXPECT_EQ(Row(2)->PlayerColor(), freed);
    const bool male = GlobalConsts::GetGenderForPlayerColor(freed);
    bool ofGender = false;
    // Tries the whole list of that gender, four male names or three others, as any name no row
    // holds is a right answer.
    for (int i = 0; i < (male ? 4 : 3); ++i)
        ofGender = ofGender || GlobalConsts::GetAIPlayerName(i, male) == Row(2)->PlayerName();
    EXPECT_TRUE(ofGender) << Row(2)->PlayerName();
    const auto after = Names();
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), after.size());
}

TEST_F(PlayersTest, RandomLineUpsHaveOneHumanFirstAndComputersOfAnyLevel) {
    Open();
    InputPopUpWindow::Instance()->Close();
    Row(0)->SetPlayerName("Ann");
    // The name is set on the row and in the stored data, so the check for "Ann" holds whichever of
    // the two the button uses.
    GlobalPrefs::SetHumanPlayerPreferredData({"Ann", PlayerColor::Red, PlayerType::Human});
    std::set<std::size_t> counts;
    std::set<PlayerType> levels;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        // Fixed seeds make the line-ups repeat from run to run. A single one can miss a size or a
        // level, so both are gathered over all thirty and compared at the end.
        engine::Random::Seed(seed);
        players->OnRandomButtonClicked();
        Frames(1);
        ASSERT_GE(players->players.size(), 2u);
        ASSERT_LE(players->players.size(), 5u);
        counts.insert(players->players.size());
        EXPECT_EQ(Row(0)->PlayerType(), PlayerType::Human);
        EXPECT_EQ(Row(0)->PlayerName(), "Ann");
        for (std::size_t i = 1; i < players->players.size(); ++i) {
            EXPECT_NE(Row(i)->PlayerType(), PlayerType::Human);
            levels.insert(Row(i)->PlayerType());
        }
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{2, 3, 4, 5}));
    // Exact equality also rules out AITest, which a random line-up must not contain.
    EXPECT_EQ(levels, (std::set<PlayerType>{PlayerType::AIEasy, PlayerType::AIMedium, PlayerType::AIHard}));
}

TEST_F(PlayersTest, ConfirmStoresTheDisplayOrderAndHandsTheMatchAShuffle) {
    // All names differ, so the order of the seats can be read from the names alone.
    StorePreferred({{"Ann", PlayerColor::Red, PlayerType::Human},
                    {"Borin", PlayerColor::Green, PlayerType::AIEasy},
                    {"Freya", PlayerColor::Purple, PlayerType::AIMedium},
                    {"Dorian", PlayerColor::Blue, PlayerType::AIHard},
                    {"Greta", PlayerColor::Yellow, PlayerType::AIHard}});
    GlobalPrefs::SetHumanPlayerPreferredData({"Ann", PlayerColor::Red, PlayerType::Human});
    Open();
    EXPECT_FALSE(InputPopUpWindow::Instance()->IsVisbile());  // a stored name: no prompt
    const std::vector<std::string> shown = Names();
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann", "Borin", "Freya", "Dorian", "Greta"}));
    bool shuffled = false;
    // A shuffle can by chance return the order it was given, one time in 120 for five seats if all
    // orders are equally likely. Up to six seeds are tried, and the first changed order ends the
    // loop.
    for (std::uint32_t seed = 1; seed <= 6 && !shuffled; ++seed) {
        engine::Random::Seed(seed);
        players->OnConfirmButtonClicked();
        std::vector<std::string> seats;
        for (const auto& s : *NewGameData::Instance().PlayersData) seats.push_back(s.PlayerName);
        shuffled = seats != shown;
        // Sorted copies are compared so that the order doesn't matter, but a lost or doubled seat
        // still shows.
        std::vector<std::string> sorted = seats, expected = shown;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        std::vector<std::string> stored;
        for (const auto& s : GlobalPrefs::GetPlayersPreferredData()) stored.push_back(s.PlayerName);
        // Checked in every round: the shuffle must not reach the stored list, or the window would
        // open next time in another order.
        EXPECT_EQ(stored, shown);
        Frames(1);
    }
    EXPECT_TRUE(shuffled);
}

TEST_F(PlayersTest, BadStoredSeatsAreCutAndCleanedWithoutLosingTheWindow) {
    NewGameData::PlayersList bad;
    const std::string longName(10000, 'x');
    bad.push_back({longName, PlayerColor::Red, PlayerType::Human});
    // Colour 8 and type 9 name no known value, as a damaged store might hold.
    bad.push_back({"Same", static_cast<PlayerColor>(8), static_cast<PlayerType>(9)});
    bad.push_back({"Same", PlayerColor::Red, PlayerType::AIEasy});
    // Three seats plus four make seven, two more than the window takes.
    for (int i = 0; i < 4; ++i) bad.push_back({"More", PlayerColor::Green, PlayerType::AIHard});
    StorePreferred(bad);
    Open();
    ASSERT_LE(players->players.size(), 5u);
    ASSERT_GE(players->players.size(), 2u);
    EXPECT_LE(Row(0)->PlayerName().size(), 20u);  // clipped by the field
    EXPECT_NE(Row(1)->PlayerType(), static_cast<PlayerType>(9));
    // The unknown colour is shown as none at first; a real one is given only on confirming, which
    // the loop over the seats checks.
    EXPECT_EQ(Row(1)->PlayerColor(), PlayerColor::NoColor);
    // The list is legal (a human is there); the confirm gives the colourless row a free colour.
    ASSERT_TRUE(players->confirmButton->interactable());
    players->OnConfirmButtonClicked();
    for (const auto& seat : *NewGameData::Instance().PlayersData)
        EXPECT_NE(seat.PlayerColor, PlayerColor::NoColor);
    // The repaired seats must also be good enough for the match scene to load.
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
}

TEST_F(PlayersTest, ColourPopUpOffersOnlyTheFlaggedColoursAndAPickConfirms) {
    Launch();
    ColorSelectionPopUp* popUp = ColorSelectionPopUp::Instance();
    ASSERT_NE(popUp, nullptr);
    // Collects every answer, so a callback that comes twice or not at all shows in the count.
    std::vector<std::pair<bool, PlayerColor>> answers;
    // The flags follow the order of the colours: index 0 is Red and index 1 Green, so Red is
    // refused and Green can be picked.
    popUp->Show({false, true, true, false, false},
                [&answers](bool ok, PlayerColor c) { answers.emplace_back(ok, c); });
    Seconds(0.6);
    const auto& buttons = popUp->playerColorSelectionPanel->colorsButtons;
    ASSERT_EQ(buttons.size(), 5u);
    const std::vector<bool> expected = {false, true, true, false, false};
    for (std::size_t i = 0; i < 5; ++i) {
        // Button 0 carries colour value 1, hence the shift by one.
        EXPECT_EQ(buttons[i]->PlayerColor(), static_cast<PlayerColor>(i + 1));
        EXPECT_EQ(buttons[i]->Interactable(), expected[i]) << i;
    }
    Click("Color Button", 0);  // all in one row: the first drawn, then find Green by position
    engine::Vector2 green;
    std::vector<engine::Rect> rects;
    for (const engine::DrawRecord& r : engine->graphics().lastFrame())
        if (r.name == "Color Button") rects.push_back(r.rect);
    // Sorted from left to right so that the index matches the place in the row whatever the
    // drawing order; rects[1] is then Green.
    std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return a.x < b.x; });
    ASSERT_EQ(rects.size(), 5u);
    ClickAt(rects[1].center());
    Seconds(0.6);
    ASSERT_EQ(answers.size(), 1u);  // the red one is not interactable: the first click did nothing
    EXPECT_EQ(answers[0], std::make_pair(true, PlayerColor::Green));
    EXPECT_FALSE(popUp->IsVisbile());
}

}  // namespace
