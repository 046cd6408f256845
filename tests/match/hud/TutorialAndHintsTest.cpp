/*
 * Drives the tutorial messages, the hint bubble and the reflow of hint texts, and checks what
 * reaches the screen, the preference store, the analytics and the log. The first two fixtures
 * build their views on the match fixture's canvas and let simulated time pass, since a slide or a
 * fade needs frames to finish. Tutorial progress sits behind process-wide setters, so the fixture
 * installs its own store and analytics before it creates the controller and removes them at the
 * end. The reflow tests need no scene: they hand a made-up text metric to static functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "frame/Analytics.h"
#include "frame/GlobalPrefs.h"
#include "frame/ImageWithLabel.h"
#include "frame/Localization.h"
#include "frame/PrefsFixture.h"
#include "frame/ui/EdgePinedPanel.h"
#include "match/hud/HintPanel.h"
#include "match/hud/MatchGameFixture.h"
#include "match/hud/TutorialController.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/LocalizationTable.h"

namespace {

// Keeps the names of logged events in order and drops their parameters. It reports itself
// available, so code that asks first still sends its events here.
class CountingAnalytics : public AnalyticsService {
  public:
    bool IsAvailable() const override { return true; }
    std::string Status() const override { return "Available"; }
    void SetUserProperty(const std::string&, const std::string&) override {}
    void LogEvent(const std::string& name, const std::vector<Parameter>&) override { events.push_back(name); }
    std::vector<std::string> events;
};

// ---- the tutorial, on a preference store in memory ----

class TutorialTest : public MatchGameTest {
  protected:
    TutorialTest() {
        Localization::SetLanguage("English");
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetStore(store);
        GlobalPrefs::SetSecrets(TestSecrets());
        analytics = std::make_shared<CountingAnalytics>();
        AnalyticsService::SetCurrent(analytics);
        view = BuildTutorialMessageView(canvas);
        tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialController>();
        tutorial->tutorialMessageView = view;
        tutorial->OnCloseTutorialMessagePopUpWindow.Subscribe([this] { ++closes; });
        Frames(1);
    }
    // These are process-wide, so leaving them set would carry this test's store and events into
    // the next one.
    ~TutorialTest() override {
        AnalyticsService::SetCurrent(nullptr);
        GlobalPrefs::SetStore(nullptr);
        LocalizationTable::SetCurrent(nullptr);
    }
    // The message on screen once the one before has slid out and it has slid in, -1 for none.
    int OnScreen() {
        // 1.6 s is twice the 0.8 s the tests allow for a single slide: one message out, the next
        // one in.
        Seconds(1.6f);
        return view->IsVisbile() ? tutorial->ShowingMessageId() : -1;
    }
    void Dismiss() {
        engine::ui::PointerEventData click;
        view->confirmButton->OnPointerClick(click);
    }
    // Checks until nothing more is due, dismissing each message; the ids shown in order.
    std::vector<int> Run() {
        std::vector<int> shown;
        // Asks for the first message only. Later ones have to come from the controller itself
        // after a dismissal, so the returned list also tests the chaining.
        if (!tutorial->CheckIfThereIsAnyMessageToShow()) return shown;
        // Ten passes are more than the seven messages there are, and still end the loop if
        // messages kept coming.
        for (int guard = 0; guard < 10; ++guard) {
            const int id = OnScreen();
            if (id < 0) break;
            shown.push_back(id);
            Dismiss();
        }
        Seconds(0.8f);
        return shown;
    }
    void PlayUntilRound(int round) {
        while (game->RoundNumber() < round) PlayTurn();
    }

    std::shared_ptr<SpyStore> store;
    std::shared_ptr<CountingAnalytics> analytics;
    TutorialMessageView* view;
    TutorialController* tutorial;
    // Close events from the controller: messages dismissed one after another add one in all, at
    // the end of the chain.
    int closes = 0;
};

// Player 0 is the only human once seat 1 is given to a computer player. Run shows and dismisses
// whatever is due at each step, so an empty list proves that no message came early.
TEST_F(TutorialTest, AFreshInstallationShowsEachMessageAtItsMomentAndASecondMatchNone) {
    EXPECT_FALSE(tutorial->CheckIfThereIsAnyMessageToShow()) << "no game state yet";
    NewGame(2);
    game->players[1] = std::make_unique<PlayerInfo>("Borin", PlayerColor::Green, 1, 14, PlayerType::AIHard);
    Frames(1);
    EXPECT_EQ(Run(), (std::vector<int>{0, 1, 2})) << "the bid";
    EXPECT_EQ(closes, 1) << "told once, when nothing follows";
    EXPECT_EQ(store->GetInt("tutorialShowed2", 0), 1);

    StartGame();
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
    EXPECT_EQ(Run(), std::vector<int>{3}) << "the first human turn of round 1";
    EXPECT_EQ(Run(), std::vector<int>{}) << "the card is still to choose";
    ASSERT_TRUE(game->SelectCard(0, 0));
    EXPECT_EQ(Run(), std::vector<int>{}) << "actions still expected";
    // The chosen card leaves two actions to play or skip. Message 4 is due after both but before
    // the pass that ends the turn, so the check has to sit between them.
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    EXPECT_EQ(Run(), std::vector<int>{4}) << "the round-1 actions are done";
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(0)));

    PlayUntilRound(2);
    EXPECT_EQ(Run(), std::vector<int>{});
    PlayUntilRound(3);
    ASSERT_EQ(game->CurrentPlayer()->ID(), 0);
    EXPECT_EQ(Run(), std::vector<int>{5}) << "round 3";
    PlayUntilRound(5);
    EXPECT_EQ(Run(), std::vector<int>{}) << "round 5 waits for the card";
    // Read before message 6 appears, which ties the completion event below to the last message.
    EXPECT_TRUE(analytics->events.empty());
    ASSERT_TRUE(game->SelectCard(0, 0));
    EXPECT_EQ(Run(), std::vector<int>{6}) << "round 5, after the card";
    EXPECT_EQ(analytics->events, std::vector<std::string>{"tutorial_complete"});
    EXPECT_TRUE(tutorial->AreAllTutorialMessagesShowed());

    // A second match on the same installation.
    NewGame(2);
    EXPECT_EQ(Run(), std::vector<int>{});
    StartGame();
    EXPECT_EQ(Run(), std::vector<int>{});
}

// No check is made on the way to round 5, so message 5 is still unshown when the card is chosen
// and both become due together. The lower id goes first, 6 follows its dismissal, and the pair
// counts as one close.
TEST_F(TutorialTest, AGameResumedInRoundFiveShowsFiveThenSix) {
    for (int id = 0; id <= 4; ++id) GlobalPrefs::SetTutorialMessageAsShowed(id);
    NewGame(2);
    Frames(1);
    StartGame();
    PlayUntilRound(5);
    ASSERT_TRUE(game->SelectCard(0, 0));
    EXPECT_EQ(Run(), (std::vector<int>{5, 6}));
    EXPECT_EQ(closes, 1);
}

TEST_F(TutorialTest, TheMessageTableAndItsPanel) {
    const auto& messages = tutorial->Messages();
    ASSERT_EQ(messages.size(), 7u);
    const std::size_t rows[] = {4, 2, 2, 4, 2, 1, 2};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(messages[i].Paragrafs.size(), rows[i]) << i;
    EXPECT_EQ(messages[3].Paragrafs[0].GetReadyString(), "Take one card from the row. Then do its actions: ");
    EXPECT_EQ(messages[5].TitleLocalizationKey, "Coins");

    NewGame(2);
    Frames(1);
    // With 0 to 2 marked, message 3 is the next one due as soon as the game has started.
    for (int id = 0; id <= 2; ++id) GlobalPrefs::SetTutorialMessageAsShowed(id);
    StartGame();
    ASSERT_TRUE(tutorial->CheckIfThereIsAnyMessageToShow());
    // Because the flag is set on display and not on dismissal, a match left with the message open
    // does not show it again.
    EXPECT_EQ(store->GetInt("tutorialShowed3", 0), 1) << "marked the moment it is shown";
    EXPECT_FALSE(tutorial->CheckIfThereIsAnyMessageToShow()) << "one on screen at a time";
    Seconds(0.8f);
    EXPECT_EQ(view->titleLabel->text, "Your turn");
    ASSERT_EQ(view->paragrafs.size(), 4u);
    EXPECT_EQ(view->paragrafs[1]->label->text, "place new armies, ");
    // The image needs a sprite only where the paragraph has one to give.
    EXPECT_TRUE(view->paragrafs[1]->image->sprite() != nullptr ||
                view->paragrafs[1]->ImageSprite() == nullptr);

    // Hiding from code raises the close event just as the button does and resets the id to -1; the
    // repeated call below finds nothing to hide and raises none.
    tutorial->HideCurrentMessage();
    Seconds(0.8f);
    EXPECT_FALSE(view->IsVisbile());
    EXPECT_EQ(tutorial->ShowingMessageId(), -1);
    EXPECT_EQ(closes, 1);
    tutorial->HideCurrentMessage();  // nothing on screen
    EXPECT_EQ(closes, 1);
}

// While the bid's panel stands at the left edge, a message comes in from the right and stays clear of it;
// once that panel is gone the next comes in from the left again, each flush with its edge.
TEST_F(TutorialTest, AMessageKeepsClearOfTheBidPanel) {
    engine::GameObject* left = engine::GameObject::Create("BidStandIn", canvas);
    left->AddComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {360, 560});
    auto* bid = left->AddComponent<EdgePinedPanel>();
    bid->pinedEdge = EdgePinedPanel::PinedEdge::Left;
    view->keepClearOf = engine::Ref<EdgePinedPanel>(bid);
    NewGame(2);
    Frames(1);
    bid->SetIsVisbile(true);
    // Leftmost and rightmost x of a component. Corners 0 and 2 lie diagonally opposite, and min
    // and max make it irrelevant which of them is on the left.
    const auto screenX = [](engine::Component* c) {
        engine::Vector2 k[4];
        c->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(k);
        return std::pair{std::min(k[0].x, k[2].x), std::max(k[0].x, k[2].x)};
    };
    const float width = static_cast<float>(engine.graphics().width());
    struct Case {
        bool bidShown;
        int message;
        EdgePinedPanel::PinedEdge edge;
    };
    for (const Case& k :
         {Case{true, 0, EdgePinedPanel::PinedEdge::Right}, Case{false, 1, EdgePinedPanel::PinedEdge::Left},
          Case{true, 2, EdgePinedPanel::PinedEdge::Right}}) {
        // No frame has run since the last Dismiss, so the panel's new state is in place before the
        // next message slides in. Letting time pass in between could have the message choose its
        // edge by the old state.
        bid->SetIsVisbile(k.bidShown);
        // Only message 0 has to be asked for; 1 and 2 follow from the dismissals at the end of the
        // loop.
        if (k.message == 0) {
            ASSERT_TRUE(tutorial->CheckIfThereIsAnyMessageToShow());
        }
        EXPECT_EQ(OnScreen(), k.message);
        EXPECT_EQ(view->pinedEdge, k.edge) << k.message;
        const auto [x0, x1] = screenX(view);
        if (k.edge == EdgePinedPanel::PinedEdge::Right) {
            EXPECT_NEAR(x1, width, 0.5f) << k.message;
            EXPECT_GE(x0, screenX(bid).second) << k.message;
        } else {
            EXPECT_NEAR(x0, 0, 0.5f) << k.message;
        }
        Dismiss();
    }
}

// ---- the hint bubble ----

class HintTest : public MatchGameTest {
  protected:
    HintTest() {
        Localization::SetLanguage("English");
        hint = BuildHintPanel(canvas);
        Frames(1);
    }
    ~HintTest() override { LocalizationTable::SetCurrent(nullptr); }
    // Seconds from now until the bubble stops being visible, in frames of 1/20 s.
    float TimeShown() {
        float t = 0;
        while (hint->Visible() && t < 30) {
            Frames(1);
            t += kDt;
        }
        return t;
    }
    HintPanel* hint;
};

// A table whose texts have the asked length.
class SizedTexts : public LocalizationTable {
  public:
    std::string Get(const std::string& key) const override {
        if (key == "ChooseCardHint") return std::string(140, 'a');
        if (key == "EndTurnHint") return std::string(20, 'b');
        return key;
    }
};

// 120 more characters keep the bubble up 7.5 s longer: 10.4 s for 140 characters against 2.9 s for
// 20. The table has to be in place before the bubble is presented.
TEST_F(HintTest, ReadingTimeGrowsWithTheTextAndAddsTheFade) {
    LocalizationTable::SetCurrent(std::make_shared<SizedTexts>());
    EXPECT_TRUE(hint->PresentHintWindow(HintMessageType::ChooseCard));
    EXPECT_NEAR(TimeShown(), 10.4f, 0.06f);
    EXPECT_TRUE(hint->PresentHintWindow(HintMessageType::EndTurn));
    EXPECT_NEAR(TimeShown(), 2.9f, 0.06f);
    EXPECT_EQ(hint->LastDisplayedMessage(), HintMessageType::EndTurn);
    Seconds(0.5f);
    EXPECT_NEAR(hint->hintCanvasGroup->alpha, 0, 0.01f);
}

TEST_F(HintTest, ATapClosesAndAnUnknownTypeChangesNothing) {
    EXPECT_TRUE(hint->PresentHintWindow(HintMessageType::BuildCity));
    EXPECT_EQ(hint->hintTextLabel->text.find("{"), std::string::npos);
    Seconds(0.5f);
    EXPECT_NEAR(hint->hintCanvasGroup->alpha, 1, 0.01f);
    EXPECT_TRUE(hint->hintCanvasGroup->blocksRaycasts);
    // A tap stops visibility and raycast blocking at once, so what lies beneath can be clicked
    // again, while the alpha gets half a second to fade before it is read.
    hint->OnHintBodyClicked();
    EXPECT_FALSE(hint->Visible());
    EXPECT_FALSE(hint->hintCanvasGroup->blocksRaycasts);
    Seconds(0.5f);
    EXPECT_NEAR(hint->hintCanvasGroup->alpha, 0, 0.01f);

    const std::string before = hint->hintTextLabel->text;
    // Each pass has its own log capture, so the comparison proves exactly one error for each
    // refused call.
    for (HintMessageType type :
         {HintMessageType::NoMessage, static_cast<HintMessageType>(6), static_cast<HintMessageType>(99)}) {
        engine::LogCapture log;
        EXPECT_FALSE(hint->PresentHintWindow(type));
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"Zażądano nieznanego typu podpowiedzi."});
    }
    EXPECT_EQ(hint->hintTextLabel->text, before);
    EXPECT_FALSE(hint->Visible());
    // BuildCity survives the tap and the refused calls, which is why the reopening below succeeds.
    // Once the history is cleared there is nothing to reopen and the call returns false.
    EXPECT_EQ(hint->LastDisplayedMessage(), HintMessageType::BuildCity);

    EXPECT_TRUE(hint->PresentHintWindowWithLastDisplayedHint());
    EXPECT_TRUE(hint->Visible());
    hint->clearHistory();
    engine::LogCapture log;
    EXPECT_FALSE(hint->PresentHintWindowWithLastDisplayedHint());
}

TEST_F(HintTest, TypesForActionsAndExpansionCards) {
    EXPECT_EQ(HintPanel::GetHintMessageTypeForActionType(ActionType::NoAction), HintMessageType::NoMessage);
    EXPECT_EQ(HintPanel::GetHintMessageTypeForActionType(ActionType::MoveArmiesOverWater),
              HintMessageType::MoveArmiesOverWater);
    EXPECT_EQ(HintPanel::GetHintMessageTypeForActionType(ActionType::DestroyArmies),
              HintMessageType::DestroyArmies);
    EXPECT_EQ(HintPanel::GetHintMessageTypeForActionType(ActionType::SkipAction), HintMessageType::NoMessage);
    EXPECT_EQ(HintPanel::GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType::Builders),
              HintMessageType::BuildersCardLongDescription);
    EXPECT_EQ(HintPanel::GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType::Settlers),
              HintMessageType::SettlersCardLongDescription);
    // Started just before the unknown card, so the log holds that one error. The unknown type
    // still gets an answer, NoMessage, the same value as for actions without a hint.
    engine::LogCapture log;
    EXPECT_EQ(HintPanel::GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType::Unknown),
              HintMessageType::NoMessage);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Nieznany Typ karty rozszerzenia."});
    EXPECT_EQ(
        HintPanel::GetHintMessageStringForType(HintMessageType::MoveArmiesOverWater),
        "Choose one of your armies, then the region it moves to. Over water it may cross to another coast.");
}

// ---- the reflow, on a fake font: every character 10 wide, lines 20 high ----

engine::Vector2 Metric(const std::string& text) {
    // Decoding first makes the width follow characters and not bytes: a CJK character here takes
    // three bytes yet measures 10 like a Latin letter. The height stays 20 even for text with line
    // breaks.
    return {10.0f * static_cast<float>(engine::ui::DecodeUtf8(text).size()), 20};
}

struct ReflowCase {
    const char* name;
    std::string text, reflowed;
};

// The line width follows from the text's area: 400 x 20 in a 4 by 3 shape gives a side of
// sqrt(8000 x 4 / 3) = 103, and 400 / 103 rounds to 4 lines. For the nine characters of "Short
// one" it is 90 / 49, so 2 lines.
TEST(HintReflow, BreaksIntoAboutFourByThree) {
    const ReflowCase cases[] = {
        // 40 characters: 400 x 20, side 103, 4 lines of 10.
        {"spaces", "aaaa bbbb cccc dddd eeee ffff gggg hhhhh", "aaaa bbbb\ncccc dddd\neeee ffff\ngggg hhhhh"},
        {"two words make two lines", "Short one", "Short\none"},
        // 100 characters without a space: 6 lines of 16; cut while more than 18 remain, so 4 are left.
        {"no spaces", std::string(100, 'x'),
         std::string(16, 'x') + "\n" + std::string(16, 'x') + "\n" + std::string(16, 'x') + "\n" +
             std::string(16, 'x') + "\n" + std::string(16, 'x') + "\n" + std::string(16, 'x') + "\n" +
             std::string(4, 'x')},
        // Without spaces a line count of 1 keeps the single line.
        {"single line without spaces", "abcd", "abcd"},
        {"CJK without spaces",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
         "一二三四五六七八九十\n一二三四五六七八九十\n一二三四五六七八九十\n一二三四五六七八九十"},
        // The nearest space to 10 is past a long word: the next one after it is taken.
        {"a long word", "aaaaaaaaaaaaaaaaaaaaaaaa bb cc dd ee ff",
         "aaaaaaaaaaaaaaaaaaaaaaaa\nbb cc dd\nee ff"},
        {"empty", "", ""},
    };
    for (const ReflowCase& c : cases)
        EXPECT_EQ(HintPanel::MakeTextSquareSize(c.text, Metric), c.reflowed) << c.name;
}

// For "a b" the wide metric gives a side of about 327 and so 12 lines for 3 characters, which is 0
// characters a line; cutting by that length would never advance. The zero metric leaves no side to
// divide by. Both must return the text unchanged.
TEST(HintReflow, NeverLoopsOnATinyLineAndLeavesTheTextAsItIs) {
    // A metric that asks for more lines than characters: under one character a line.
    const auto tall = [](const std::string&) { return engine::Vector2{4000, 20}; };
    EXPECT_EQ(HintPanel::MakeTextSquareSize("a b", tall), "a b");
    const auto none = [](const std::string&) { return engine::Vector2{0, 0}; };
    EXPECT_EQ(HintPanel::MakeTextSquareSize("a b c", none), "a b c");
    // Carries no expectation: the overload for labels only has to return when handed null.
    HintPanel::MakeTextSquareSize(static_cast<engine::ui::Text*>(nullptr));
}

// The spaces stand at 2 and 5. From 3 the nearer is 2, from 4 it is 5, and the search runs both
// ways, as 0 gives 2 and 7 gives 5. Index 8, the length, and -1 lie outside the text and give -1,
// as does a text without the character.
TEST(HintReflow, ClosestCharacter) {
    const std::u32string text = U"ab cd ef";
    struct Case {
        int index, expected;
    };
    for (const Case c : {Case{0, 2}, Case{2, 2}, Case{3, 2}, Case{4, 5}, Case{5, 5}, Case{7, 5}, Case{8, -1},
                         Case{-1, -1}}) {
        EXPECT_EQ(HintPanel::findTheClosestCharIndexToIndex(text, c.index, U' '), c.expected) << c.index;
    }
    EXPECT_EQ(HintPanel::findTheClosestCharIndexToIndex(U"abcdef", 3, U' '), -1);
    EXPECT_EQ(HintPanel::findTheClosestCharIndexToIndex(U"", 0, U' '), -1);
}

}  // namespace
