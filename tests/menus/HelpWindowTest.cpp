/*
 * Drives the help window through the real menu, with clicks, keys, pad buttons, wheel and direct
 * calls, and checks what ends up on screen. The window holds one current index: a help page, the
 * feedback page after them, or -1 for the title page. Nearly every test starts from OpenHelp,
 * changes that index, then lets frames run so that the fades end before it looks at pages, tabs or
 * scroll position. The last tests start the tutorial from the window and measure tab captions on a
 * 4:3 screen in several languages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollFocus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/MainCanvasManager.h"
#include "menus/HelpWindow.h"
#include "menus/OptionsFixture.h"
#include "menus/ScrollIndicator.h"
#include "rules/GlobalConsts.h"
#include "rules/NewGameData.h"
#include "services/LogsSender.h"

namespace {

// A page counts as shown only when its object is active and its alpha is exactly 1, so tests run
// enough frames for a fade to end before they call Visible.
class HelpWindowTest : public OptionsTest {
  protected:
    // Uses EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value. A
    // missing window therefore gives a failure and a null result, and callers repeat the check
    // with ASSERT_NE before they use the pointer.
    HelpWindow* OpenHelp() {
        OpenMenu();
        auto* window = Find<HelpWindow>();
        EXPECT_NE(window, nullptr);
        if (window != nullptr) Open(window);
        return window;
    }
    // Takes a zero-based index, while the button names count from one: "Tab 3" is index 2. A tab
    // without an image or a sprite gives an empty name, so it counts as not lit instead of
    // crashing the test.
    static std::string TabSprite(HelpWindow* w, int i) {
        auto* image = w->tabs[static_cast<std::size_t>(i)]->gameObject()->GetComponent<engine::ui::Image>();
        return image && image->sprite() ? image->sprite()->name : "";
    }
    // Adds one for each tab with the lit sprite. Tests pair it with TabSprite: one says the right
    // tab is lit, a count of 1 says no other tab stayed lit.
    static int LitTabs(HelpWindow* w) {
        int lit = 0;
        for (std::size_t i = 0; i < w->tabs.size(); ++i)
            lit += TabSprite(w, static_cast<int>(i)) == "slider_01";
        return lit;
    }
    // A full press: the key is down for one frame and up for the next. Running a frame after the
    // release lets a second call with the same key count as a new press and not as a key still
    // held.
    void Key(engine::KeyCode key) {
        engine->input().QueueKey(key, true);
        Frames(1);
        engine->input().QueueKey(key, false);
        Frames(1);
    }
    // The same press and release as Key, for a button of controller 0.
    void Pad(engine::ControllerButton button) {
        engine->input().QueueControllerButton(0, button, true);
        Frames(1);
        engine->input().QueueControllerButton(0, button, false);
        Frames(1);
    }
    // The page on screen: active and opaque.
    static bool Visible(engine::ui::CanvasGroup* g) { return g->gameObject()->activeSelf() && g->alpha == 1; }
};

TEST_F(HelpWindowTest, EightPagesAndTheFeedbackPageByIndex) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    // Nine tabs serve eight pages: tabs 0 to 7 open helpContent at the same index, and tab 8 opens
    // the feedback page.
    ASSERT_EQ(w->helpContent.size(), 8u);
    ASSERT_EQ(w->tabs.size(), 9u);
    struct Case {
        int index;
        engine::ui::CanvasGroup* page;
    };
    // The values sit on both sides of each border: 0 and 7 are the first and last help page, 8 is
    // the feedback page, and -1 and 9 fall just outside and give the title page.
    const Case cases[] = {
        {-5, w->titleContentCanvasGroup.get()}, {-1, w->titleContentCanvasGroup.get()},
        {0, w->helpContent[0].get()},           {3, w->helpContent[3].get()},
        {7, w->helpContent[7].get()},           {8, w->feedbackWindowCanvasGroup.get()},
        {9, w->titleContentCanvasGroup.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(w->getCanvasGroupForIndex(c.index), c.page);
    }
    // A page asked for outside the pages shows the title page.
    w->OnTabClicked(2);
    // The tests run at 60 frames a second, so 30 frames are half a second, enough for the old page
    // to fade out and the new one to fade in.
    Frames(30);
    EXPECT_EQ(w->currentContetIndex(), 2);
    // The index kept afterwards is -1, not 42: a request out of range is turned into the title
    // page's own index and does not linger as a bad value.
    w->switchToContent(42, true);
    Frames(30);
    EXPECT_EQ(w->currentContetIndex(), -1);
    EXPECT_TRUE(Visible(w->titleContentCanvasGroup.get()));
    EXPECT_FALSE(w->helpContent[2]->gameObject()->activeSelf());
}

// A page taller than the pane: the wheel over any part of it scrolls it on, and the bar beside it shows
// how much is in view and where.
TEST_F(HelpWindowTest, ALongPageScrollsUnderTheWheelAndItsBarFollows) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    // Index 7 is the last help page, and the test relies on it being taller than the pane. The
    // check on the thumb below stops the test if it is not.
    w->OnTabClicked(7);
    Frames(60);
    auto* bar = engine->FindObjectOfType<ScrollIndicator>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->thumb->gameObject()->activeInHierarchy()) << "the page goes on past the pane";
    auto* content = w->mainContentWindowScrollView->content.get();
    ASSERT_NE(content, nullptr);
    // Both positions are read once the page has come to rest, so that later differences come from
    // the wheel alone.
    const float before = content->anchoredPosition().y, thumbBefore = bar->thumb->anchoredPosition().y;
    // Corner 0 is the lower left and corner 2 the upper right. Their mean x is the middle of the
    // pane, and adding 80 to the lower y puts the pointer just inside the bottom edge.
    engine::Vector2 corners[4];
    w->mainContentWindowRectTransform->GetWorldCorners(corners);
    // Over the text, which takes no clicks itself.
    const engine::Vector2 over{(corners[0].x + corners[2].x) / 2, corners[0].y + 80};
    // The move gets a frame of its own, so the pointer is already over the pane when the wheel
    // turns.
    engine->input().QueueMouseMove(over);
    Frames(1);
    // A negative wheel value scrolls on down the page. The content then moves up, so its y grows,
    // while the thumb moves down and its y falls.
    engine->input().QueueWheel({0, -3});
    Frames(20);
    EXPECT_GT(content->anchoredPosition().y, before + 20) << "the page moved up";
    EXPECT_LT(bar->thumb->anchoredPosition().y, thumbBefore - 1) << "the thumb moved down";
}

// By keys and pad alone: a tab opens its page, right goes into it, the arrows, Page Down, Home and the d-pad
// scroll it with the ring round it, and left goes back to the tabs.
TEST_F(HelpWindowTest, AFocusedPageScrollsByKeysAndPadAndLeftLeadsBackToTheTabs) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    auto* events = engine::ui::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // Seven presses end on tab 6, not tab 7: the first one only puts the focus on tab 0, and the
    // other six move it one tab each.
    for (int i = 0; i < 7; ++i) Key(engine::KeyCode::DownArrow);  // the first arrow brings the focus in
    ASSERT_EQ(events->currentSelectedGameObject(), w->tabs[6]->gameObject());
    // The eighth press reaches tab 7. Moving the focus does not open the page, Return does.
    Key(engine::KeyCode::DownArrow);
    Key(engine::KeyCode::Return);
    Frames(30);
    ASSERT_EQ(w->currentContetIndex(), 7);
    auto* page = w->mainContentWindowScrollView->GetComponent<engine::ui::ScrollFocus>();
    ASSERT_NE(page, nullptr);
    Key(engine::KeyCode::RightArrow);
    ASSERT_TRUE(page->isSelected()) << "right from the tabs reaches the page";
    engine::GameObject* ring = w->mainContentWindowRectTransform->gameObject()->FindChild("Focus Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf()) << "the focused page shows it";
    Shot("help_page_focused_1280x720");
    auto* content = w->mainContentWindowScrollView->content.get();
    // Position of the page before any scrolling. Home has to bring it back here, whatever this
    // value is.
    const float top = content->anchoredPosition().y;
    float y = top;
    // The order matters, since each step starts where the one before it stopped. Home comes after
    // two moves down, so it has a distance to cover, and the d-pad then starts from the top with
    // room to scroll.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool down;  // on down the page, else back at its top
    } steps[] = {
        {"down arrow", [&] { Key(engine::KeyCode::DownArrow); }, true},
        {"page down", [&] { Key(engine::KeyCode::PageDown); }, true},
        {"home", [&] { Key(engine::KeyCode::Home); }, false},
        {"d-pad down", [&] { Pad(engine::ControllerButton::DpadDown); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        // A step down must move the page more than 20 past the previous step's position, so a tiny
        // drift does not pass. A step back is compared with the first position, within half a
        // unit.
        if (s.down)
            EXPECT_GT(content->anchoredPosition().y, y + 20) << s.what;
        else
            EXPECT_NEAR(content->anchoredPosition().y, top, 0.5f) << s.what;
        EXPECT_TRUE(page->isSelected()) << s.what;
        y = content->anchoredPosition().y;
    }
    Key(engine::KeyCode::LeftArrow);
    // Which tab gets the focus back is left open: the object has to be a button and share its
    // parent with tab 0.
    engine::GameObject* back = events->currentSelectedGameObject();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetComponent<engine::ui::Button>(), nullptr);
    EXPECT_EQ(back->parent(), w->tabs[0]->gameObject()->parent()) << "a tab again";
    EXPECT_FALSE(ring->activeSelf());
}

TEST_F(HelpWindowTest, ATabShowsItsPageWithFadesAndTheShownTabDoesNothing) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    // The title page has no tab of its own, so none may be lit while it shows.
    EXPECT_EQ(LitTabs(w), 0);
    EXPECT_TRUE(Visible(w->titleContentCanvasGroup.get()));
    Shot("help_title_1280x720");
    Click("Tab 3");
    EXPECT_EQ(TabSprite(w, 2), "slider_01");
    EXPECT_EQ(LitTabs(w), 1);
    Frames(6);  // 0.1 s: the old page is fading out
    // Strictly between 0 and 1 shows that a fade is under way: a page switched at once would
    // already be at 0, and one not yet started would be at 1.
    EXPECT_GT(w->titleContentCanvasGroup->alpha, 0);
    EXPECT_LT(w->titleContentCanvasGroup->alpha, 1);
    // The page leaving stops taking input as soon as the fade begins, not when it ends, so nothing
    // on it can be clicked while it disappears.
    EXPECT_FALSE(w->titleContentCanvasGroup->interactable);
    Frames(30);
    EXPECT_FALSE(w->titleContentCanvasGroup->gameObject()->activeSelf());
    EXPECT_TRUE(Visible(w->helpContent[2].get()));
    // All help pages share one scroll view, whose content is pointed at the page shown. If it kept
    // the old page, wheel, keys and bar would act on an object nobody sees.
    EXPECT_EQ(w->mainContentWindowScrollView->content.get(),
              w->helpContent[2]->GetComponent<engine::ui::RectTransform>());
    // The tab of the page shown: nothing moves.
    w->helpContent[2]->alpha = 0.99f;  // a marker a new fade would overwrite
    Click("Tab 3");
    Frames(30);
    EXPECT_FLOAT_EQ(w->helpContent[2]->alpha, 0.99f);
    EXPECT_EQ(w->currentContetIndex(), 2);
}

TEST_F(HelpWindowTest, ReopeningAfterAPageShowsTheTitlePageAtOnceWithNoTabLit) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    Click("Tab 4");
    Frames(30);
    ASSERT_EQ(w->currentContetIndex(), 3);
    Click("Back");
    Settle();
    // No extra frames run between this call and the checks. The window must come up with the title
    // page already opaque and the old page off, not fade over from page 3.
    Open(w);
    EXPECT_EQ(w->currentContetIndex(), -1);
    EXPECT_EQ(LitTabs(w), 0);
    EXPECT_TRUE(Visible(w->titleContentCanvasGroup.get()));
    EXPECT_FALSE(w->helpContent[3]->gameObject()->activeSelf());
}

TEST_F(HelpWindowTest, TheFeedbackEntryOpensTheFeedbackPageOnce) {
    OpenMenu();
    auto* w = Find<HelpWindow>();
    ASSERT_NE(w, nullptr);
    // Goes through the navigator, as opposed to a click on the last tab, so it tests the request
    // that is left for the window to pick up when it opens.
    navigator->SwitchToFeedback(nullptr);
    Settle();
    Frames(30);
    // The window used up the request when it opened, so asking again gives false. If the request
    // stayed set, the reopening at the end of this test would land on feedback again and not on
    // the title page.
    EXPECT_FALSE(w->SwitchToFeedback()) << "the flag is used once";
    EXPECT_EQ(w->currentContetIndex(), 8);
    EXPECT_TRUE(Visible(w->feedbackWindowCanvasGroup.get()));
    // The feedback page replaces the whole scrolling pane and not just one page in it, so the
    // pane's own group must be off, as well as the title page.
    EXPECT_FALSE(w->mainContentWindowCanvasGroup->gameObject()->activeSelf());
    EXPECT_FALSE(w->titleContentCanvasGroup->gameObject()->activeSelf());
    EXPECT_EQ(TabSprite(w, 8), "slider_01");
    EXPECT_EQ(LitTabs(w), 1);
    Shot("help_feedback_1280x720");
    // Back to a help page: the pane returns, scrolled to its start.
    w->mainContentWindowScrollView->content->SetAnchoredPosition({0, 300});
    // Page 0 gets an offset too, because the scroll view's content may be another page at this
    // moment. The 0 expected later can then only come from the switch resetting the page it shows.
    w->helpContent[0]->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 450});
    Click("Tab 1");
    Frames(40);
    EXPECT_TRUE(Visible(w->mainContentWindowCanvasGroup.get()));
    EXPECT_TRUE(Visible(w->helpContent[0].get()));
    EXPECT_FALSE(w->feedbackWindowCanvasGroup->gameObject()->activeSelf());
    EXPECT_EQ(w->helpContent[0]->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y, 0);
    // Opened again from the main menu: the title page.
    Click("Back");
    Settle();
    Open(w);
    EXPECT_EQ(w->currentContetIndex(), -1);
}

TEST_F(HelpWindowTest, ThePaneWidthFollowsTheScreenRatio) {
    struct Case {
        const char* what;
        float ratio;
        float anchor;
    };
    // The expected anchors follow 0.98 - 0.25 * (ratio - 4/3), never above 0.98. For 16:10 that is
    // 0.98 - 0.25 * 0.26667 = 0.91333. For 5:4 the line would give about 1.0008, so the upper
    // limit applies.
    const Case cases[] = {
        {"5:4", 1.25f, 0.98f},       {"4:3", 4.0f / 3.0f, 0.98f},
        {"16:10", 1.6f, 0.9133333f}, {"16:9", 16.0f / 9.0f, 0.8688889f},
        {"2:1", 2.0f, 0.8133333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(HelpWindow::ContentPaneMaxAnchorX(c.ratio), c.anchor, 1e-5f);
    }
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->mainContentWindowRectTransform->anchorMax().x, 0.8688889f, 1e-4f);
    // Kept to show that the new ratio changes only the x of the anchor and leaves its y alone.
    const float top = w->mainContentWindowRectTransform->anchorMax().y;
    // A change of resolution recomputes it, through the canvas manager's event.
    engine->screen().SetSize(1024, 768);
    // The new size, 1024 by 768, is 4:3, so the anchor has to go to 0.98. The event is raised by
    // hand here, which makes the window recompute without waiting for the manager.
    auto* manager = Find<MainCanvasManager>();
    ASSERT_NE(manager, nullptr);
    manager->OnMainCanvasReferenceResolutionChanged.Raise(manager);
    EXPECT_FLOAT_EQ(w->mainContentWindowRectTransform->anchorMax().x, 0.98f);
    EXPECT_FLOAT_EQ(w->mainContentWindowRectTransform->anchorMax().y, top);
    // The distance of the right edge from its anchor is position plus size times (1 - pivot). With
    // position 10, size -20 and pivot 0.5 it is 10 - 10 = 0, so the edge lies on the anchor and
    // the anchor alone sets the width.
    const engine::Vector2 size = w->mainContentWindowRectTransform->sizeDelta();
    const engine::Vector2 at = w->mainContentWindowRectTransform->anchoredPosition();
    EXPECT_FLOAT_EQ(at.x + size.x * (1 - w->mainContentWindowRectTransform->pivot().x), 0) << "max offset 0";
}

TEST_F(HelpWindowTest, TheTutorialAfterAnOnlineGameIsALocalGameOnMapOneAgainstTwoEasyPlayers) {
    // Everything is first set to the opposite of what the tutorial needs: all messages seen, an
    // online game, map 5. The later checks would otherwise pass on default values.
    for (int i = 0; i < GlobalPrefs::TutorialMessagesCount; ++i) GlobalPrefs::SetTutorialMessageAsShowed(i);
    NewGameData::Instance().MultiplayerGame = true;
    NewGameData::Instance().MapNumber = 5;
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    Click("Play Tutorial");
    // Checked before the game scene loads, because the match marks message 0 as seen once it
    // opens.
    for (int i = 0; i < GlobalPrefs::TutorialMessagesCount; ++i)
        EXPECT_FALSE(GlobalPrefs::WasTutorialMessageShowed(i)) << i;
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    // The match opens on the tutorial's first message, the rest waiting their turn.
    EXPECT_TRUE(GlobalPrefs::WasTutorialMessageShowed(0));
    for (int i = 1; i < GlobalPrefs::TutorialMessagesCount; ++i)
        EXPECT_FALSE(GlobalPrefs::WasTutorialMessageShowed(i)) << i;
    const NewGameData& data = NewGameData::Instance();
    EXPECT_FALSE(data.MultiplayerGame);
    EXPECT_EQ(data.MapNumber, 1);
    GameState* game = GameState::GameStateInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->NumberOfPlayers(), 3);
    // Each comparison adds 0 or 1. Two easy players and one human make up all three, so no other
    // type of player can be among them.
    int easy = 0, humans = 0;
    for (const auto& player : game->Players()) {
        easy += player->PlayerType() == PlayerType::AIEasy;
        humans += player->PlayerType() == PlayerType::Human;
    }
    EXPECT_EQ(easy, 2);
    EXPECT_EQ(humans, 1);
    EXPECT_FALSE(game->MultiplayerGame());
}

// On a 4:3 screen the languages with the longest tab titles wrap some in two lines; each caption stays on the
// tab art's face (its rim takes the top 9 of its 72, rim and shadow the bottom 13), whole and unbroken.
class HelpTabsTest : public HelpWindowTest, public ::testing::WithParamInterface<Language> {
  protected:
    // The size is set ahead of the base SetUp so that what it builds starts at 4:3. The language
    // comes after it but before OpenHelp, so the menu opens with its captions in that language.
    void SetUp() override {
        width = 1024;
        height = 768;
        HelpWindowTest::SetUp();
        GlobalPrefs::Language(GetParam());
        Localization::SetLanguage(GlobalConsts::GetEnglishLanguageName(GetParam()));
    }
};

TEST_P(HelpTabsTest, TwoLineCaptionsStayOnTheTabsFace) {
    HelpWindow* w = OpenHelp();
    ASSERT_NE(w, nullptr);
    Frames(3);
    int twoLines = 0;
    for (const auto& tab : w->tabs) {
        auto* caption = tab->gameObject()->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(caption, nullptr);
        // The rim and shadow sizes are in units of the tab art, while the corners are in world
        // units, so the margins are multiplied by the canvas scale. At a scale of 0.5 the rim of 9
        // would count as 4.5.
        const float scale = caption->GetComponent<engine::ui::RectTransform>()->rootCanvas()->scaleFactor();
        engine::Vector2 face[4], box[4];
        tab->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(face);
        caption->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(box);
        const auto& block = caption->block();
        // Takes the text as centred vertically in its box and works out its real extent from the
        // block's height. A box from 100 to 160 with a block 40 high gives text from 110 to 150.
        const float middle = (box[0].y + box[2].y) / 2;
        const float top = middle + block.height / 2, bottom = middle - block.height / 2;
        SCOPED_TRACE(caption->text + " size " + std::to_string(caption->fontSizeUsed()) + " scale " +
                     std::to_string(scale) + " tab " + std::to_string(face[2].y - face[0].y) + " box " +
                     std::to_string(box[2].y - box[0].y) + " block " + std::to_string(block.height));
        twoLines += block.lines.size() == 2;
        // Text that was cut off or split inside a word could also fit the tab's face, so the
        // position checks alone are not enough.
        EXPECT_FALSE(block.truncated);
        EXPECT_FALSE(block.brokeWord);
        EXPECT_LE(top, face[2].y - 9 * scale + 0.5f) << "below the rim";
        EXPECT_GE(bottom, face[0].y + 13 * scale - 0.5f) << "above the rim and the shadow";
    }
    // With only one-line captions the loop would pass without testing the wrapped case, so each of
    // these languages must produce at least one.
    EXPECT_GT(twoLines, 0) << "the case that matters is here";
    // The keys reach the title page too, with its ring inside the 4:3 screen.
    Key(engine::KeyCode::DownArrow);
    Key(engine::KeyCode::RightArrow);
    EXPECT_TRUE(w->mainContentWindowScrollView->GetComponent<engine::ui::ScrollFocus>()->isSelected());
    Shot("help_title_focused_" + GlobalConsts::GetEnglishLanguageName(GetParam()) + "_1024x768");
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores, so the English language names are used and not the native ones.
INSTANTIATE_TEST_SUITE_P(Longest, HelpTabsTest,
                         ::testing::Values(Language::Polish, Language::Russian, Language::French),
                         [](const auto& info) { return GlobalConsts::GetEnglishLanguageName(info.param); });

}  // namespace
