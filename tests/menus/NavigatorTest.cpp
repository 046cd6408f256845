/*
 * Tests the navigator on the hand-built windows: which window each route opens, where Back leads
 * afterwards, and what happens while one window fades into the next. The rule behind most cases is
 * that a window remembers where it was opened from, and an empty link means the main menu. Route
 * tests are tables of steps with the window expected after each, run on the same set of windows.
 * Others step through a transition frame by frame or count warnings for windows that are not set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

using Step = std::function<void(MenuTest&)>;

struct LinkCase {
    std::string name;
    std::vector<std::pair<std::string, std::function<void(MenuTest&)>>> steps;  // expected window after each
};

class NavigatorLinkTest : public MenuTest {
  protected:
    void SetUp() override { Standard(); }
};

TEST_F(NavigatorLinkTest, LinkRulesAndBackRoutes) {
    // Makes a step from a pointer to member, so the table can name a window and the step looks it
    // up in the fixture when it runs.
    auto back = [](TestWindow* MenuTest::*w) { return [w](MenuTest& t) { (t.*w)->BackToPreviousWindow(); }; };
    // Going A to B links B to A. Going from B to A then links A to B and must drop B's link,
    // otherwise Back would run between the two for ever; so Back gives B and then the main menu.
    // The routes that only go back leave links alone: B, reopened from the main menu that way,
    // still returns to A. Opening B by the normal switch from the main menu empties its link
    // instead.
    const std::vector<LinkCase> cases = {
        {"from the main menu, Back returns to it",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Main Menu", back(&MenuTest::a)}}},
        {"A -> B -> A leaves no cycle",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Window B", [](MenuTest& t) { t.a->switchToWindow(t.b); }},
          {"Window A", [](MenuTest& t) { t.b->switchToWindow(t.a); }},
          {"Window B", back(&MenuTest::a)},
          {"Main Menu", back(&MenuTest::b)}}},
        {"a settings button links the settings back to its window",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Settings Window", [](MenuTest& t) { t.a->OnSettingsButtonClicked(); }},
          {"Window A", back(&MenuTest::settings)},
          {"Main Menu", back(&MenuTest::a)}}},
        {"back routes change no link",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Window B", [](MenuTest& t) { t.a->switchToWindow(t.b); }},
          {"Main Menu", [](MenuTest& t) { t.navigator->BakToMainMenuFromWindow(t.b); }},
          {"Window B", [](MenuTest& t) { t.navigator->BackFromWindowToWindow(t.main, t.b); }},
          {"Window A", back(&MenuTest::b)}}},
        {"the main menu empties a link set earlier",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Window B", [](MenuTest& t) { t.a->switchToWindow(t.b); }},
          {"Main Menu", [](MenuTest& t) { t.navigator->BakToMainMenuFromWindow(t.b); }},
          {"Window B", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.b); }},
          {"Main Menu", back(&MenuTest::b)}}},
        {"the back button presses Back",
         {{"Window A", [](MenuTest& t) { t.navigator->SwitchFromMainMenuToWindow(t.a); }},
          {"Main Menu",
           [](MenuTest& t) { MainMenuWindowTemplate::forceToClickOnButton(t.a->backButton.get()); }}}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The windows are shared by all cases, so links left by the one before are removed first.
        for (TestWindow* w : windows) w->previousWindow.reset();
        ASSERT_EQ(ActiveName(), "Main Menu");
        int index = 0;
        for (const auto& [expected, step] : c.steps) {
            SCOPED_TRACE(index++);
            step(*this);
            // A step only starts the switch; the active window is clear once the transition has
            // ended.
            Settle();
            EXPECT_EQ(ActiveName(), expected);
        }
        // Every case ends on the main menu, or goes back there.
        if (ActiveName() != "Main Menu") {
            // The case about unchanged links, for instance, ends on Window A.
            for (TestWindow* w : windows)
                if (w->gameObject()->activeSelf()) navigator->BakToMainMenuFromWindow(w);
            Settle();
        }
    }
}

TEST_F(NavigatorLinkTest, OneWindowActiveInEveryFrameAndInputOffFromTheFirstStep) {
    navigator->SwitchFromMainMenuToWindow(a);
    const auto* mainGroup = main->windowCanvasGroup.get();
    // Checked before any frame has run: input must be off as soon as the call returns, or a quick
    // second click could start another switch.
    EXPECT_FALSE(mainGroup->interactable);
    EXPECT_FALSE(mainGroup->blocksRaycasts);
    EXPECT_FALSE(main->backButton->IsInteractable());
    int frames = 0, withNone = 0;
    float alphaBefore = 1;
    bool sawFadeOut = false;
    // The limit keeps a transition that never ends from hanging the test; the time checks below
    // would then fail.
    while (navigator->IsInTransition() && frames < 100) {
        Frames(1);
        ++frames;
        const auto active = Active();
        ASSERT_LE(active.size(), 1u) << "frame " << frames;
        if (active.empty()) ++withNone;
        if (!active.empty() && active[0] == main) {
            // While it fades out the main menu may only get more transparent. The small tolerance
            // allows for rounding.
            EXPECT_LE(main->windowCanvasGroup->alpha, alphaBefore + 1e-5f);
            alphaBefore = main->windowCanvasGroup->alpha;
            // Seen in the middle range at least once, so the menu faded and did not just vanish.
            if (alphaBefore > 0.2f && alphaBefore < 0.8f) sawFadeOut = true;
        }
    }
    EXPECT_TRUE(sawFadeOut);
    // One frame may fall between hiding the old window and showing the new one.
    EXPECT_LE(withNone, 1);
    // Two 0.2 s fades and a few frames for the tween routines.
    EXPECT_GE(frames * kDt, 0.4f - 1e-4f);
    // At 0.05 s a frame, the two fades need at least 8 frames, and 16 are allowed.
    EXPECT_LE(frames * kDt, 0.8f);
    EXPECT_EQ(ActiveName(), "Window A");
    Frames(2);
    EXPECT_FLOAT_EQ(a->windowCanvasGroup->alpha, 1);
    EXPECT_TRUE(a->windowCanvasGroup->interactable);
}

TEST_F(NavigatorLinkTest, InputDuringATransitionDoesNothing) {
    navigator->SwitchFromMainMenuToWindow(a);
    Frames(1);
    // The main menu's buttons and keys are off while it fades.
    MainMenuWindowTemplate::forceToClickOnButton(main->confirmButton.get());
    // The key goes down in the middle of the transition, when the main menu is still fading.
    engine.input().QueueKey(engine::KeyCode::Return, true);
    Frames(1);
    engine.input().QueueKey(engine::KeyCode::Return, false);
    // The journal is empty, so neither the click nor the key reached a window.
    EXPECT_TRUE(ran.empty());
    Settle();
    EXPECT_EQ(ActiveName(), "Window A");
}

struct EntryCase {
    const char* name;
    std::function<void(MainMenuNavigator&)> call;
    std::string expected;
    // Expected of the help window in each case, also when settings open: only the feedback entry
    // may set it.
    bool feedback;
};

TEST_F(NavigatorLinkTest, LoaderEntriesOpenTheirWindowsAndBackGoesToTheMainMenu) {
    const std::vector<EntryCase> cases = {
        {"settings (1)", [](MainMenuNavigator& n) { n.SwitchToSettings(nullptr); }, "Settings Window", false},
        {"help (2)", [](MainMenuNavigator& n) { n.SwitchToHelp(nullptr); }, "Help Window", false},
        {"feedback (4)", [](MainMenuNavigator& n) { n.SwitchToFeedback(nullptr); }, "Help Window", true},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set to a known value before each entry, so a true value must come from the
        // call itself.
        help->feedback = false;
        c.call(*navigator);
        Settle();
        EXPECT_EQ(ActiveName(), c.expected);
        EXPECT_EQ(help->feedback, c.feedback);
        auto* shown = Active()[0];
        // With no source window given the link stays empty, and that sends Back to the main menu.
        EXPECT_FALSE(shown->previousWindow);
        shown->BackToPreviousWindow();
        Settle();
        EXPECT_EQ(ActiveName(), "Main Menu");
    }
}

TEST_F(NavigatorLinkTest, EntriesToWindowsTheSceneLacksKeepTheCurrentWindowAndWarn) {
    engine::LogCapture log;
    navigator->SwitchToMultiplayerRooms(nullptr);
    navigator->SwitchToLastOpenedRoom(nullptr);
    navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(nullptr));
    Settle();
    EXPECT_EQ(ActiveName(), "Main Menu");
    // Full opacity shows that no fade was started, not merely that the same window ended up
    // active.
    EXPECT_FLOAT_EQ(main->windowCanvasGroup->alpha, 1);
    // One warning for each of the three calls above.
    EXPECT_EQ(log.Warnings().size(), 3u);
}

TEST_F(NavigatorLinkTest, SettingsSourceLinksAndTheRoomLinksToTheMainMenu) {
    TestWindow* room = Window("Room Window");
    navigator->roomWindow = room;
    navigator->SwitchFromMainMenuToWindow(a);
    Settle();
    // Given a source, the settings remember it, unlike the entries called with null.
    navigator->SwitchToSettings(a);
    Settle();
    EXPECT_EQ(ActiveName(), "Settings Window");
    EXPECT_EQ(settings->previousWindow.get(), a);
    navigator->SwitchToLastOpenedRoom(settings);
    Settle();
    EXPECT_EQ(ActiveName(), "Room Window");
    // The room is opened from the settings but links to the main menu, so Back does not return
    // through the settings.
    EXPECT_EQ(room->previousWindow.get(), main);
}

TEST_F(NavigatorLinkTest, WindowWithoutSettingsWindowHidesItsSettingsButton) {
    // Both windows get a settings button, but only this one gets a window for it to open.
    TestWindow* with = Window("With");
    with->settingsButton = MakeButton("Settings", with->gameObject(), {0, 200});
    with->settingsWindow = settings;
    TestWindow* without = Window("Without");
    without->settingsButton = MakeButton("Settings", without->gameObject(), {0, 200});
    // Each window is opened once, because they are built inactive and the button is judged after
    // its window has been shown.
    navigator->SwitchFromMainMenuToWindow(with);
    Settle();
    navigator->BakToMainMenuFromWindow(with);
    Settle();
    navigator->SwitchFromMainMenuToWindow(without);
    Settle();
    // This window is hidden again by now. activeSelf reads the button's own flag, so the hidden
    // parent does not affect the result.
    EXPECT_TRUE(with->settingsButton->gameObject()->activeSelf());
    EXPECT_FALSE(without->settingsButton->gameObject()->activeSelf());
}

}  // namespace
