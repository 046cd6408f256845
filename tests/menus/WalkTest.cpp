#include <algorithm>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/Toggle.h"

namespace {

// New game, map 5 with the mountain rules, seats human, Easy, Medium and Hard, Confirm: once with the
// mouse, once with the keys alone, once with a controller alone. Each reaches the match with that setup
// and stores it as the preferred one.
class WalkTest : public MenuSceneTest {
  public:
    void ExpectTheGameStarted() {
        ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
        const NewGameData& data = NewGameData::Instance();
        EXPECT_EQ(data.MapNumber, 5);
        EXPECT_TRUE(data.MountainsExpansionRules);
        EXPECT_FALSE(data.GoodTokens);
        EXPECT_FALSE(data.MultiplayerGame);
        ASSERT_TRUE(data.PlayersData);
        std::vector<PlayerType> types;
        for (const auto& seat : *data.PlayersData) types.push_back(seat.PlayerType);
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, (std::vector<PlayerType>{PlayerType::Human, PlayerType::AIEasy, PlayerType::AIMedium,
                                                  PlayerType::AIHard}));
        // The match holds that game; the preferred setup is the list in display order.
        ASSERT_NE(GameState::GameStateInstance(), nullptr);
        EXPECT_EQ(GlobalPrefs::MapPreferred(), 5);
        EXPECT_TRUE(GlobalPrefs::MountainsPreferred());
        const auto preferred = GlobalPrefs::GetPlayersPreferredData();
        ASSERT_EQ(preferred.size(), 4u);
        EXPECT_EQ(preferred[0].PlayerType, PlayerType::Human);
        EXPECT_EQ(preferred[1].PlayerType, PlayerType::AIEasy);
        EXPECT_EQ(preferred[2].PlayerType, PlayerType::AIMedium);
        EXPECT_EQ(preferred[3].PlayerType, PlayerType::AIHard);
        EXPECT_EQ(preferred[0].PlayerName, "Ann");
    }
    PlayerListElement* Row(std::size_t i) const { return players->players.at(i).get(); }
    int Centred() const { return maps->CenteredCard() ? maps->CenteredCard()->MapNumber() : 0; }
    // Tab until the object is selected (at most once round the window).
    bool TabTo(engine::GameObject* target) {
        for (int i = 0; i < 60 && Selected() != target; ++i) Key(engine::KeyCode::Tab);
        return Selected() == target;
    }
};

TEST_F(WalkTest, ByMouse) {
    Launch();
    Click("New Game");
    Settle();
    ASSERT_TRUE(Shown(maps));
    // A click on a side card brings it to the centre; four steps to the right reach map 5.
    for (int step = 0; step < 4; ++step) {
        const int before = Centred();
        // The card to the right of the centre.
        std::vector<engine::Rect> cards;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame())
            if (r.name == "Card") cards.push_back(r.rect);
        std::sort(cards.begin(), cards.end(), [](auto& a, auto& b) { return a.x < b.x; });
        const auto right = std::find_if(cards.begin(), cards.end(),
                                        [](const engine::Rect& r) { return r.center().x > width / 2 + 150; });
        ASSERT_NE(right, cards.end());
        ClickAt(right->center());
        Seconds(1.2);
        ASSERT_EQ(Centred(), before + 1);
        ASSERT_TRUE(Shown(maps)) << "a side card does not confirm";
    }
    ClickText("Mountain rules");
    Click("Confirm");
    Settle();
    ASSERT_TRUE(Shown(players));
    // First run: the name prompt asks for the human's name.
    ASSERT_TRUE(InputPopUpWindow::Instance()->IsVisbile());
    InputPopUpWindow::Instance()->inputField->SetText("Ann");
    Seconds(0.5);
    Click("Confirm");  // the prompt's OK, the front one
    Seconds(0.6);
    ASSERT_EQ(players->players.size(), 2u);
    EXPECT_EQ(Row(0)->PlayerName(), "Ann");
    Click("Add Player");
    Click("Add Player");
    Frames(2);
    ASSERT_EQ(players->players.size(), 4u);
    Click("Next Type", 2);  // the third row: Easy -> Medium
    Click("Next Type", 3);  // the fourth row: Easy -> Hard, in two steps
    Click("Next Type", 3);
    EXPECT_EQ(Row(2)->PlayerType(), PlayerType::AIMedium);
    EXPECT_EQ(Row(3)->PlayerType(), PlayerType::AIHard);
    Click("Confirm");
    ExpectTheGameStarted();
}

TEST_F(WalkTest, ByKeysAlone) {
    Launch();
    Key(engine::KeyCode::DownArrow);  // the selection shows on the first key
    ASSERT_EQ(Selected(), main->newGameButton->gameObject());
    Key(engine::KeyCode::Return);
    Settle();
    ASSERT_TRUE(Shown(maps));
    // The selection followed to the map window's first control; left and right turn the carousel.
    ASSERT_EQ(Selected(), maps->confirmButton->gameObject());
    for (int i = 0; i < 4; ++i) {
        Key(engine::KeyCode::RightArrow);
        Seconds(0.6);
    }
    ASSERT_EQ(Centred(), 5);
    ASSERT_EQ(Selected(), maps->confirmButton->gameObject());
    Key(engine::KeyCode::UpArrow);
    ASSERT_EQ(Selected(), maps->gameSettingsPanel->mountainsExpansionToggle->gameObject());
    Key(engine::KeyCode::Return);
    EXPECT_TRUE(maps->gameSettingsPanel->MountainsExpansion());
    Key(engine::KeyCode::DownArrow);
    Key(engine::KeyCode::Return);
    Settle();
    ASSERT_TRUE(Shown(players));
    // The name prompt: type into its field and confirm with Return.
    InputPopUpWindow* prompt = InputPopUpWindow::Instance();
    ASSERT_TRUE(prompt->IsVisbile());
    prompt->inputField->ActivateInputField();
    Frames(2);
    engine->input().QueueText("Ann");
    Frames(2);
    Key(engine::KeyCode::Return);
    Seconds(0.6);
    ASSERT_FALSE(prompt->IsVisbile());
    EXPECT_EQ(Row(0)->PlayerName(), "Ann");
    ASSERT_TRUE(TabTo(players->addPlayerButton->gameObject()));
    Key(engine::KeyCode::Return);
    Key(engine::KeyCode::Return);
    ASSERT_EQ(players->players.size(), 4u);
    ASSERT_TRUE(TabTo(Row(2)->playerTypeIncreaseButton->gameObject()));
    Key(engine::KeyCode::Return);
    ASSERT_TRUE(TabTo(Row(3)->playerTypeDecreaseButton->gameObject()));
    Key(engine::KeyCode::Return);  // Easy -> Human
    Key(engine::KeyCode::Return);  // Human -> Hard
    EXPECT_EQ(Row(3)->PlayerType(), PlayerType::AIHard);
    ASSERT_TRUE(TabTo(players->confirmButton->gameObject()));
    Key(engine::KeyCode::Return);
    ExpectTheGameStarted();
}

TEST_F(WalkTest, ByControllerAlone) {
    using B = engine::ControllerButton;
    Launch();
    Pad(B::DpadDown);
    ASSERT_EQ(Selected(), main->newGameButton->gameObject());
    Pad(B::A);
    Settle();
    ASSERT_TRUE(Shown(maps));
    for (int i = 0; i < 4; ++i) {
        Pad(B::DpadRight);
        Seconds(0.6);
    }
    ASSERT_EQ(Centred(), 5);
    Pad(B::DpadUp);
    Pad(B::A);
    EXPECT_TRUE(maps->gameSettingsPanel->MountainsExpansion());
    Pad(B::DpadDown);
    Pad(B::A);
    Settle();
    ASSERT_TRUE(Shown(players));
    // B closes the name prompt without its handler: the default name stays.
    ASSERT_TRUE(InputPopUpWindow::Instance()->IsVisbile());
    Pad(B::B);
    Seconds(0.6);
    ASSERT_FALSE(InputPopUpWindow::Instance()->IsVisbile());
    Row(0)->SetPlayerName("Ann");  // a pad types no names; the rest is by pad
    // From the start button: up reaches the add button, then the rows' controls.
    ASSERT_EQ(Selected(), nullptr);
    Pad(B::DpadUp);  // brings the selection in at the start button
    ASSERT_EQ(Selected(), players->confirmButton->gameObject());
    for (int i = 0; i < 8 && Selected() != players->addPlayerButton->gameObject(); ++i) Pad(B::DpadLeft);
    for (int i = 0; i < 8 && Selected() != players->addPlayerButton->gameObject(); ++i) Pad(B::DpadUp);
    ASSERT_EQ(Selected(), players->addPlayerButton->gameObject());
    Pad(B::A);
    Pad(B::A);
    ASSERT_EQ(players->players.size(), 4u);
    // Row 3 (third from the top): up from the add button reaches the last row first.
    auto moveTo = [&](engine::GameObject* target) {
        for (int i = 0; i < 24 && Selected() != target; ++i) {
            const engine::ui::Selectable* s =
                Selected() ? Selected()->GetComponent<engine::ui::Selectable>() : nullptr;
            if (s == nullptr) return false;
            const auto here = s->ScreenCentre(),
                       there = target->GetComponent<engine::ui::Selectable>()->ScreenCentre();
            if (std::abs(here.y - there.y) > 20)
                Pad(there.y > here.y ? B::DpadUp : B::DpadDown);
            else
                Pad(there.x > here.x ? B::DpadRight : B::DpadLeft);
        }
        return Selected() == target;
    };
    ASSERT_TRUE(moveTo(Row(2)->playerTypeIncreaseButton->gameObject()));
    Pad(B::A);
    ASSERT_TRUE(moveTo(Row(3)->playerTypeIncreaseButton->gameObject()));
    Pad(B::A);
    Pad(B::A);
    ASSERT_TRUE(moveTo(players->confirmButton->gameObject()));
    Pad(B::A);
    ExpectTheGameStarted();
}

}  // namespace
