/*
 * Checks the map selection window between the main menu and the player list: which card is
 * centred, what a click or key does to it, and what gets written into the new game. Each test
 * enters through Open, which launches the game, switches to the window and notes the picker's
 * state in the first frames before letting everything settle. A click on a side card only moves it
 * to the centre, and a click on the centred card confirms it and leads on to the players window.
 * Choices land in the shared NewGameData at once, while stored preferences stay untouched.
 */
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/ui/HorizontalPicker.h"

namespace {

class MapsTest : public MenuSceneTest {
  public:
    void Open() {
        Launch();
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(maps));
        ASSERT_TRUE(RunUntil([this] { return Shown(maps); }, 2));
        Frames(2);
        // The window's first frames: the preferred map is at the centre already, without animation.
        firstFrameCentre = maps->CenteredCard() ? maps->CenteredCard()->MapNumber() : 0;
        // Taken before Settle on purpose: afterwards a card that scrolled into place could not be
        // told from one that was there from the start.
        firstFrameState = maps->mapsPicker->state();
        Settle();
        ASSERT_TRUE(Shown(maps));
    }
    // Map numbers start at 1 and the list at 0, so Card(3) reads index 2. A number outside the
    // list makes at() throw.
    MapListElement* Card(int map) const { return maps->maps.at(static_cast<std::size_t>(map - 1)).get(); }
    int firstFrameCentre = 0;
    // Starts as a value the tests do not expect, as does the centre above with 0, so an Open that
    // stops early cannot pass for a picker at rest.
    PickerState firstFrameState = PickerState::Dragging;
};

TEST_F(MapsTest, ThePreferredMapIsCentredAtOnce) {
    // A stored 5 is used as it is, while 9 and -3 lie outside the seven maps and fall back to the
    // first. The 0 stands for nothing stored: the preference is not written in that pass.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {5, 5}, {9, 1}, {-3, 1}};  // stored -> centred
    for (const auto& [stored, centred] : cases) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        if (stored != 0) GlobalPrefs::MapPreferred(stored);
        Open();
        EXPECT_EQ(firstFrameCentre, centred);
        // The centre is compared a second time after settling, so the card must also have stayed
        // where it was.
        EXPECT_EQ(maps->CenteredCard()->MapNumber(), centred);
        EXPECT_EQ(firstFrameState, PickerState::Snaped);
        ASSERT_EQ(maps->maps.size(), 7u);
    }
}

TEST_F(MapsTest, ASideCardComesToTheCentreAndTheCentredCardConfirms) {
    Open();
    maps->OnMapClicked(Card(3));
    // Longer than Settle, so the picker has time to scroll the card in.
    Seconds(1.2);
    EXPECT_EQ(maps->CenteredCard(), Card(3));
    EXPECT_TRUE(Shown(maps));
    // Moving a card to the centre must not choose it yet; the map number changes only with the
    // second click.
    EXPECT_NE(NewGameData::Instance().MapNumber, 3);
    maps->OnMapClicked(Card(3));
    Settle();
    EXPECT_TRUE(Shown(players));
    EXPECT_EQ(NewGameData::Instance().MapNumber, 3);
    // The link is what brings Back from the player list to this window.
    EXPECT_EQ(players->previousWindow.get(), maps);
}

TEST_F(MapsTest, MapsFourToSevenCarryTheNewRulesMarker) {
    Open();
    for (int map = 1; map <= 7; ++map) EXPECT_EQ(Card(map)->newRulesContainer->activeSelf(), map >= 4) << map;
}

TEST_F(MapsTest, DescriptionsNeverShrinkBelowTheLanguagesMinimum) {
    const std::vector<std::pair<Language, int>> cases = {{Language::English, 16},
                                                         {Language::Japanese, 18},
                                                         {Language::ChineseSimplified, 18},
                                                         {Language::ChineseTraditional, 18},
                                                         {Language::Korean, 16}};
    Open();
    for (const auto& [language, minimum] : cases) {
        // The stored language and the active localization are set together, and Refresh then makes
        // the card apply them; the window stays open throughout.
        GlobalPrefs::Language(language);
        Localization::SetLanguage(GlobalConsts::GetEnglishLanguageName(language));
        Card(2)->Refresh();
        EXPECT_EQ(Card(2)->mapDescriptionLabel->effectiveMinSize(), minimum) << static_cast<int>(language);
    }
    // The active language is not part of the scene, so it is set back for whatever runs next.
    Localization::SetLanguage("English");
}

TEST_F(MapsTest, AnOpenDescriptionBlocksClicksOnTheMapUntilItIsClosedAndFaded) {
    Open();
    MapListElement* card = maps->CenteredCard();
    card->OnInfoButtonClicked();
    Seconds(0.2);  // half-way through the fade
    MainMenuWindowTemplate::forceToClickOnButton(card->mapButton.get());
    // The wait gives a wrongly accepted click time to switch windows, which the next check would
    // then see.
    Seconds(0.6);
    EXPECT_TRUE(Shown(maps));
    EXPECT_TRUE(card->IsDescriptionShown());
    EXPECT_FALSE(card->infoButton->gameObject()->activeSelf());
    EXPECT_TRUE(card->closeInfoButton->gameObject()->activeSelf());
    card->OnCloseInfoButtonClicked();
    Seconds(0.2);
    // Closing fades too. This click comes 0.2 s after the close and must be ignored; the one
    // further down comes at 0.8 s, when the fade is over, and must confirm the map.
    MainMenuWindowTemplate::forceToClickOnButton(card->mapButton.get());
    Seconds(0.3);
    EXPECT_TRUE(Shown(maps)) << "still fading";
    Seconds(0.3);
    MainMenuWindowTemplate::forceToClickOnButton(card->mapButton.get());
    Settle();
    EXPECT_TRUE(Shown(players));
    // Coming back: descriptions hidden, cards in map order, the centre as it was left.
    card->OnInfoButtonClicked();
    players->BackToPreviousWindow();
    Settle();
    EXPECT_FALSE(card->IsDescriptionShown());
    EXPECT_EQ(maps->CenteredCard(), card);
    for (int map = 1; map <= 7; ++map)
        EXPECT_EQ(maps->mapsPicker->Element(map - 1), Card(map)->GetComponent<engine::ui::RectTransform>());
}

TEST_F(MapsTest, TogglesWriteTheNewGameAtOnceEvenWhenThePlayerGoesBack) {
    Open();
    auto* options = maps->gameSettingsPanel.get();
    // Pairs each toggle with the field it writes, so one loop can flip a toggle and read the
    // matching field.
    const std::vector<std::pair<engine::ui::Toggle*, bool NewGameData::*>> toggles = {
        {options->goodsTokensToggle.get(), &NewGameData::GoodTokens},
        {options->threeGamesSetToggle.get(), &NewGameData::ThreeGamesSet},
        {options->mountainsExpansionToggle.get(), &NewGameData::MountainsExpansionRules}};
    for (const auto& [toggle, field] : toggles) {
        // Flips whatever the toggle showed. The two fields expected to be true at the end must
        // therefore have started off.
        toggle->SetIsOn(!toggle->isOn());
        EXPECT_EQ(NewGameData::Instance().*field, toggle->isOn());
    }
    maps->BackToPreviousWindow();
    Settle();
    EXPECT_TRUE(Shown(main));
    EXPECT_TRUE(NewGameData::Instance().GoodTokens);
    EXPECT_TRUE(NewGameData::Instance().MountainsExpansionRules);
    // Not stored until a game starts.
    EXPECT_FALSE(GlobalPrefs::GoodTokensPreferred());
}

TEST_F(MapsTest, ReturnConfirmsTheCentredMapAndALostConnectionOfflineDoesNothing) {
    Open();
    // No online game is running here, so the event must leave the window as it is.
    MultiplayerHelper::Instance().OnUserDisconnected.Raise();
    Frames(2);
    EXPECT_TRUE(Shown(maps));
    Key(engine::KeyCode::Return);
    Settle();
    EXPECT_TRUE(Shown(players));
    // With no preferred map stored, the centred card is map 1.
    EXPECT_EQ(NewGameData::Instance().MapNumber, 1);
}

}  // namespace
