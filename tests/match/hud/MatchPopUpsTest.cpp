/*
 * Checks the match screen's pop-ups, menu button, last-round notice and turn countdown by building
 * a widget on the test canvas, letting a frame pass and then stepping time with Frames and
 * Seconds. Many checks sit just before and just after the moment something is due, so the lengths
 * of the waits are part of what is tested. Results are caught in local lists and counters filled
 * by callbacks and event handlers. The countdown tests raise the events of a fake timer facade by
 * hand. Language, localization table and active facade are set through static calls, so the
 * fixtures set or clear them around a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/LastRoundNotificationPanel.h"
#include "match/hud/MatchGameFixture.h"
#include "match/hud/PlayerAvatar.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/PlayerResultHeader.h"
#include "match/hud/RoundTimer.h"
#include "rules/LocalizationTable.h"

namespace {

// The language is set again for each test because GoogleTest builds a new fixture object per test,
// and the surrender test leaves it at Polish. The destructor drops the current localization table
// so that it does not carry over into the next test.
class MatchPopUpsTest : public MatchGameTest {
  protected:
    MatchPopUpsTest() { Localization::SetLanguage("English"); }
    ~MatchPopUpsTest() override { LocalizationTable::SetCurrent(nullptr); }
    engine::ui::PointerEventData click;
};

// ---- the turn pop-up ----

TEST_F(MatchPopUpsTest, TurnPopUpClosesItselfAtOnePointSixFiveSecondsAndReportsOnce) {
    PopUpWindowPlayerTurn* popUp = BuildPopUpWindowPlayerTurn(canvas);
    Frames(1);
    EXPECT_EQ(PopUpWindowPlayerTurn::Instance(), popUp);
    NewGame(2);
    // Keeping the values in a list checks two things at once: comparing with {false} fails on a
    // wrong answer as well as on a second report.
    std::vector<bool> reports;
    popUp->Show(*game->players[1], [&](bool confirmed) { reports.push_back(confirmed); });
    EXPECT_EQ(popUp->playerNameLabel->text, "Borin");
    EXPECT_EQ(popUp->playerAvatar->PlayerColor(), PlayerColor::Green);
    EXPECT_FALSE(popUp->playerIconImage->enabled()) << "the face stands in for the icon";
    // The two waits bracket the closing time: at 1.6 s nothing may have been reported, and at 1.6
    // + 0.1 = 1.7 s the 1.65 s limit has passed.
    Seconds(1.6f);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(popUp->IsVisbile());
    Seconds(0.1f);
    EXPECT_EQ(reports, std::vector<bool>{false});
    // The report comes when closing begins. This further second lets the fade end, after which the
    // face is cleared and the count must still be one.
    Seconds(1);
    EXPECT_FALSE(popUp->IsVisbile());
    EXPECT_EQ(popUp->playerAvatar->PlayerColor(), PlayerColor::NoColor) << "the face goes with the fade";
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(MatchPopUpsTest, TurnPopUpTappedEarlyReportsOnceAndTheDelayedCloseDoesNothing) {
    PopUpWindowPlayerTurn* popUp = BuildPopUpWindowPlayerTurn(canvas);
    Frames(1);
    NewGame(2);
    // The three taps fall before the automatic close at 1.65 s, the last by only 0.15 s. One
    // pop-up serves them all, so a close left over from one pass would show up in the next.
    for (float tapAt : {0.2f, 0.8f, 1.5f}) {
        // The callback refers to this counter, which lives for one pass only; the wait at the end
        // of the pass lets a late close arrive while the counter still exists.
        int reports = 0;
        popUp->Show(*game->players[0], [&](bool confirmed) {
            EXPECT_FALSE(confirmed);
            ++reports;
        });
        Seconds(tapAt);
        popUp->bakcgroundClickDetector->OnPointerClick(click);
        // The second tap comes in the same frame, while the pop-up is already closing, and must
        // not report again.
        popUp->bakcgroundClickDetector->OnPointerClick(click);
        EXPECT_EQ(reports, 1) << tapAt;
        // Raycasts are released as soon as closing starts, not when the fade has ended, so a
        // fading pop-up no longer blocks what lies under it.
        EXPECT_FALSE(popUp->popUpCanvasGroup->blocksRaycasts) << tapAt;
        // Even after the earliest tap this reaches 0.2 + 2.5 = 2.7 s, well past the delayed close
        // at 1.65 s.
        Seconds(2.5f);
        EXPECT_EQ(reports, 1) << tapAt;
        EXPECT_FALSE(popUp->IsVisbile()) << tapAt;
    }
    popUp->OnCancelButtonClicked();  // hidden: nothing to close
    EXPECT_FALSE(popUp->IsVisbile());
}

// ---- the surrender pop-up ----

TEST_F(MatchPopUpsTest, SurrenderPopUpNamesThePlayerAndStaysUntilClosed) {
    PopUpWindowPlayerSurrender* popUp = BuildPopUpWindowPlayerSurrender(canvas);
    Frames(1);
    EXPECT_EQ(PopUpWindowPlayerSurrender::Instance(), popUp);
    NewGame(3);
    std::vector<bool> reports;
    popUp->Show(*game->players[2], [&](bool confirmed) { reports.push_back(confirmed); });
    EXPECT_EQ(popUp->TitleLabel->text, "Cedric has given up");
    EXPECT_EQ(popUp->playerView->nameLabel->text, "Cedric");
    // Five seconds is about three times the turn pop-up's 1.65 s, which shows that this one has no
    // automatic close.
    Seconds(5);
    EXPECT_TRUE(popUp->IsVisbile());
    // The confirm button reports true, whereas the turn pop-up reports false for a tap and for its
    // own timeout.
    popUp->ConfirmButton->OnPointerClick(click);
    Seconds(1);
    EXPECT_FALSE(popUp->IsVisbile());
    EXPECT_EQ(reports, std::vector<bool>{true});

    Localization::SetLanguage("Polish");
    // The empty callback shows that a caller need not ask for the result. The two checks below
    // look only for the inserted name and for a leftover placeholder, so the wording of the
    // translation may change without breaking the test.
    popUp->Show(*game->players[0], {});
    EXPECT_NE(popUp->TitleLabel->text.find("Aldric"), std::string::npos) << popUp->TitleLabel->text;
    EXPECT_EQ(popUp->TitleLabel->text.find("{0}"), std::string::npos);
}

// ---- the menu ----

struct MenuCase {
    // The three flags stand in the order in which Show takes them.
    bool multiplayer, replay, surrender;
};

TEST_F(MatchPopUpsTest, MenuShowsItsButtonsByTheDriversFlags) {
    PopUpGameplayMenu* menu = BuildPopUpGameplayMenu(canvas);
    Frames(1);
    EXPECT_EQ(PopUpGameplayMenu::Instance(), menu);
    // The passes share one menu, so a state set by one has to be undone by the next: start-again
    // is hidden in the second pass and back in the third, replay is disabled in the third and
    // enabled in the fourth.
    for (const MenuCase c :
         {MenuCase{false, true, true}, MenuCase{true, true, true}, MenuCase{false, false, true},
          MenuCase{false, true, false}, MenuCase{true, false, false}}) {
        menu->Show(c.multiplayer, c.replay, c.surrender);
        Seconds(0.6f);
        EXPECT_TRUE(menu->IsVisbile());
        // Multiplayer removes the start-again button altogether, while the replay and surrender
        // flags leave their buttons in place and only make them not interactable.
        EXPECT_EQ(menu->startAgainButton->gameObject()->activeSelf(), !c.multiplayer)
            << "no start-again online";
        EXPECT_EQ(menu->replayButton->interactable(), c.replay);
        EXPECT_EQ(menu->surrenderButton->interactable(), c.surrender);
        EXPECT_TRUE(menu->backToMainMenuButton->interactable());
        menu->Close();
        Seconds(0.6f);
    }
}

TEST_F(MatchPopUpsTest, EachMenuButtonRaisesItsEventAndCloses) {
    PopUpGameplayMenu* menu = BuildPopUpGameplayMenu(canvas);
    Frames(1);
    std::vector<std::string> events;
    // Makes a handler that records its label, or "?" when the sender is not this menu. The label
    // is captured by value because the handler outlives the call to note; the list is captured by
    // reference so that the handlers share it.
    auto note = [&](const char* what) {
        return [&events, menu, what](void* sender) { events.push_back(sender == menu ? what : "?"); };
    };
    menu->OnBackToMenuClicked.Subscribe(note("menu"));
    menu->OnRestartGameClicked.Subscribe(note("restart"));
    menu->OnSurrenderClicked.Subscribe(note("surrender"));
    menu->OnReplayClicked.Subscribe(note("replay"));
    menu->OnHelpClicked.Subscribe(note("help"));
    menu->OnSettingsClicked.Subscribe(note("settings"));
    // This order decides the expected list below. It differs from the order of subscription, so a
    // button wired to the wrong event shows up as a wrong label.
    const engine::Ref<engine::ui::Button> buttons[] = {menu->backToMainMenuButton, menu->startAgainButton,
                                                       menu->surrenderButton,      menu->replayButton,
                                                       menu->helpButton,           menu->settingsButton};
    for (const auto& button : buttons) {
        // A click closes the menu, so it is opened afresh for each button, with flags that leave
        // all six usable.
        menu->Show(false, true, true);
        Seconds(0.6f);
        button->OnPointerClick(click);
        Seconds(0.6f);
        EXPECT_FALSE(menu->IsVisbile()) << button->gameObject()->name();
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"menu", "restart", "surrender", "replay", "help", "settings"}));

    // With the replay flag off the click must add nothing, so the list stays at the six entries of
    // the loop.
    menu->Show(false, false, false);
    Seconds(0.6f);
    menu->replayButton->OnPointerClick(click);
    EXPECT_EQ(events.size(), 6u) << "a button that is not interactable ignores the click";
}

// ---- the menu button ----

class MenuButtonTest : public MatchPopUpsTest {
  protected:
    // The button is built before a game exists; tests that need one start it themselves, and the
    // last test of this fixture relies on there being none.
    MenuButtonTest() {
        button = BuildMenuButton(canvas);
        Frames(1);
    }
    float GlowAlpha() const { return button->glowImage->color.a; }
    MenuButton* button;
};

TEST_F(MenuButtonTest, ShowsTheRoundOfTheRoundsWithItsGauge) {
    NewGame(5);
    StartGame();
    button->Refresh(false);
    EXPECT_EQ(button->roundNumberLabel->text, "1/7");
    // The gauge shows the current round as a share of the total, so it already stands at 1/7 in
    // the first round and is full in the last, not after it.
    EXPECT_FLOAT_EQ(button->timerImage->fillAmount(), 1.0f / 7);

    // The number of rounds depends on the number of players: five play 7 rounds, two play 13. The
    // same button must pick up the new total.
    NewGame(2);
    PlayToTheEnd();
    button->Refresh(false);
    EXPECT_EQ(button->roundNumberLabel->text, "13/13");
    EXPECT_FLOAT_EQ(button->timerImage->fillAmount(), 1.0f);
}

TEST_F(MenuButtonTest, AnAnimatedRefreshFadesTheNewRoundInAndDoesNothingInTheSameRound) {
    NewGame(2);
    StartGame();
    // A plain refresh puts round 1 on the button, which gives the animated refreshes below
    // something to compare the current round with.
    button->Refresh(false);
    ASSERT_EQ(button->roundNumberLabel->text, "1/13");
    button->Refresh(true);
    // Two frames give a wrongly started glow or tween the time to show itself.
    Frames(2);
    EXPECT_EQ(GlowAlpha(), 0) << "same round: no glow";
    EXPECT_EQ(engine.tweens().CountOn(button->gameObject()), 0) << "same round: no gauge tween";

    // With two players, two turns complete the first round; the assertion confirms it before the
    // animation is judged.
    PlayTurn();
    PlayTurn();
    ASSERT_EQ(game->RoundNumber(), 2);
    button->Refresh(true);
    // The waits add up from the refresh. At 0.5 s the glow is full and the old text still stands,
    // at 1.1 s the text has changed while the gauge is on its way from 1/13 to 2/13, at 2.1 s the
    // gauge has arrived, and at 2.7 s the glow is gone. Changing one wait shifts the checks after
    // it.
    Seconds(0.5f);
    EXPECT_NEAR(GlowAlpha(), 1, 0.01f);
    EXPECT_EQ(button->roundNumberLabel->text, "1/13") << "the old text fades out first";
    Seconds(0.6f);
    EXPECT_EQ(button->roundNumberLabel->text, "2/13");
    EXPECT_LT(button->timerImage->fillAmount(), 2.0f / 13);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(button->timerImage->fillAmount(), 2.0f / 13) << "the gauge takes 2 s";
    EXPECT_NEAR(button->roundNumberLabel->color.a, 1, 0.01f);
    Seconds(0.6f);
    EXPECT_NEAR(GlowAlpha(), 0, 0.01f);

    int clicks = 0;
    // Only a click whose sender is the MenuButton itself is counted, not one that passes on the
    // inner button pressed below.
    button->OnMenuButtonClicked.Subscribe([&](MenuButton* sender) { clicks += sender == button; });
    button->button->OnPointerClick(click);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuButtonTest, WithoutAGameStateNothingChanges) {
    // The marker is a text no refresh would write, so finding it afterwards shows that neither the
    // plain nor the animated refresh touched the label.
    button->roundNumberLabel->text = "x";
    button->Refresh(false);
    button->Refresh(true);
    EXPECT_EQ(button->roundNumberLabel->text, "x");
}

// ---- the last-round notice ----

TEST_F(MatchPopUpsTest, LastRoundNoticeStartsHiddenAndSlides) {
    LastRoundNotificationPanel* notice = BuildLastRoundNotificationPanel(canvas);
    Frames(1);
    auto* rect = notice->GetComponent<engine::ui::RectTransform>();
    EXPECT_FALSE(notice->IsVisbile());
    EXPECT_EQ(rect->anchoredPosition(), notice->HiddenPosition());
    notice->Hide();
    Frames(2);
    EXPECT_EQ(rect->anchoredPosition(), notice->HiddenPosition()) << "hiding a hidden notice does nothing";
    notice->Show();
    // A second Show during the slide must neither restart it nor move its end; the notice still
    // arrives within the same 0.8 s.
    notice->Show();
    // The visible flag changes at once, while the position follows only when the slide is over.
    EXPECT_TRUE(notice->IsVisbile());
    Seconds(0.8f);
    EXPECT_EQ(rect->anchoredPosition(), notice->VisiblePosition());
    notice->Hide();
    Seconds(0.8f);
    EXPECT_FALSE(notice->IsVisbile());
    EXPECT_EQ(rect->anchoredPosition(), notice->HiddenPosition());
}

// ---- the turn countdown ----

class FakeTimer : public TurnTimerFacade {
  public:
    // Stands in for the real countdown: tests flip the two flags and raise the events themselves,
    // so no time has to pass for a tick.
    bool IsTurnTimerRunning() const override { return running; }
    bool IsSyncGame() const override { return live; }
    void Set(TurnTimerState state) {
        // The flag is updated before the event is raised, so a listener that asks
        // IsTurnTimerRunning from its handler gets the new state.
        running = state == TurnTimerState::Running;
        OnTurnTimerStateChanged.Raise(this, state);
    }
    bool running = false, live = true;
};

class RoundTimerTest : public MatchPopUpsTest {
  protected:
    RoundTimerTest() {
        // The facade is made active before the widget is built, so it is already there when the
        // widget first looks for one.
        TurnTimerFacade::SetActive(&facade);
        timer = BuildRoundTimer(canvas);
        Frames(1);
    }
    // The facade goes first: the widget, destroyed with the engine, no longer finds it.
    ~RoundTimerTest() override { TurnTimerFacade::SetActive(nullptr); }
    // Replaces the current game with a two-player one for which the countdown is shown, unlike the
    // offline game of NewGame. The board is made first because the game state is constructed with
    // it.
    void OnlineGame() {
        board = SyntheticMaps::CreateBoard({1});
        GameState::PlayersList list;
        for (int id = 0; id < 2; ++id) {
            list.push_back(std::make_unique<PlayerInfo>(kNames[id], PlayerInfo::GetPlayerColorFromIndex(id),
                                                        id, 14, PlayerType::Human));
        }
        game = std::make_unique<GameState>(std::move(list), board, false, 1, false, true);
        game->SetThisInstanceAsCurrent(nullptr);
    }
    bool Shown() const { return timer->gameObject()->activeSelf(); }

    FakeTimer facade;
    engine::Ref<RoundTimer> timer;
};

TEST_F(RoundTimerTest, HiddenWhileNoCountdownRunsAndShownWhileOneDoes) {
    EXPECT_FALSE(Shown());
    facade.Set(TurnTimerFacade::TurnTimerState::Running);
    EXPECT_TRUE(Shown());
    facade.Set(TurnTimerFacade::TurnTimerState::Off);
    EXPECT_FALSE(Shown());
}

struct TimeCase {
    // Seconds left, as the facade's time event passes them.
    float remaining;
    const char* text;
    bool red;
};

TEST_F(RoundTimerTest, ShowsMinutesAndSecondsRedFromTenSecondsDown) {
    OnlineGame();
    facade.Set(TurnTimerFacade::TurnTimerState::Running);
    // The default colour is taken from the widget, so the test only asks whether the label differs
    // from it and does not fix the shade of red.
    const engine::Color plain = timer->labelDefaultColor;
    // Seconds are cut, not rounded: 65.7 gives 1:05. The colour goes by the cut value too, so 10.5
    // counts as 10 and is already red, while 11.2 counts as 11 and is not.
    for (const TimeCase c :
         {TimeCase{180, "3:00", false}, TimeCase{65.7f, "1:05", false}, TimeCase{11.2f, "0:11", false},
          TimeCase{10.5f, "0:10", true}, TimeCase{9.9f, "0:09", true}, TimeCase{0.4f, "0:00", true}}) {
        facade.OnTimeElapsed.Raise(&facade, c.remaining);
        EXPECT_EQ(timer->timerLabel->text, c.text) << c.remaining;
        EXPECT_EQ(timer->timerLabel->color == plain, !c.red) << c.remaining;
        // The gauge uses the uncut time over a full turn of 180 s: 65.7 s left gives 1 - 0.365 =
        // 0.635.
        EXPECT_FLOAT_EQ(timer->timerImage->fillAmount(), 1 - c.remaining / 180) << c.remaining;
    }
    // The same whole second again changes nothing, not even the gauge.
    facade.OnTimeElapsed.Raise(&facade, 0.1f);
    // Both 0.4 and 0.1 are cut to second 0, so the gauge keeps the value of the earlier tick,
    // about 0.9978, and does not move on to 0.9994.
    EXPECT_FLOAT_EQ(timer->timerImage->fillAmount(), 1 - 0.4f / 180);
}

TEST_F(RoundTimerTest, IgnoresTheCountdownOutsideALiveOnlineGame) {
    NewGame(2);  // offline
    facade.Set(TurnTimerFacade::TurnTimerState::Running);
    facade.OnTimeElapsed.Raise(&facade, 42.0f);
    // 3:00 is what the label shows before a tick has been accepted, so it proves that the 42
    // seconds were ignored.
    EXPECT_EQ(timer->timerLabel->text, "3:00");
    OnlineGame();
    // Now the game is right but the facade says it is not in sync, which alone is enough to drop
    // the tick.
    facade.live = false;
    facade.OnTimeElapsed.Raise(&facade, 42.0f);
    EXPECT_EQ(timer->timerLabel->text, "3:00");
    // The same 42 seconds pass once both conditions hold, so it was the conditions and not the
    // value that held them back.
    facade.live = true;
    facade.OnTimeElapsed.Raise(&facade, 42.0f);
    EXPECT_EQ(timer->timerLabel->text, "0:42");
    facade.Set(TurnTimerFacade::TurnTimerState::Off);
    facade.OnTimeElapsed.Raise(&facade, 30.0f);
    EXPECT_EQ(timer->timerLabel->text, "0:42") << "a hidden countdown stays as it was";
}

}  // namespace
