/*
 * Tests the achievements window on two levels. The rule that picks the New tab's entries and the
 * one that picks the rows kept drawn are static, so they run on plain tables of numbers; the rest
 * opens the window in the menu scene. Scene tests unlock achievements under a clock they set
 * themselves, because the unlock date decides what the New tab lists, and then read the rows, the
 * counter and the tab buttons. Wheel, touch and key events are queued, so frames have to pass
 * before their effect can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/TarqAtlasesCollector.h"
#include "menus/AchievementsWindow.h"
#include "menus/OptionsFixture.h"
#include "menus/ScrollIndicator.h"
#include "rules/GlobalConsts.h"
#include "rules/SpriteAtlases.h"
#include "services/AchievementsManager.h"

namespace {

using Type = AchievementsWindow::AchievementType;
// Milliseconds in 64 bits: the 1000 days used below come to 86.4 billion, more than 32 bits hold.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// ---- the New tab's rule ----

struct NewTabCase {
    const char* name;
    std::vector<std::int64_t> agesMs;    // of the unlocked achievements, in id order
    std::vector<std::int64_t> listedMs;  // the ages listed, in the tab's order
};

// An entry is listed when it is younger than 14 days or among the five most recent. The limit is
// exclusive: the sixth most recent is dropped at exactly 14 days and listed at a minute less.
// Where only three are recent, at 0, 1 and 2 days, those of 50 and 60 days fill the list up to
// five.
TEST(AchievementsNewTab, ListsTheLastFortnightAndAtLeastTheFiveMostRecent) {
    const std::int64_t now = 400 * kDay;
    std::vector<std::int64_t> longAgo;
    for (int i = 0; i < 20; ++i) longAgo.push_back((30 + i) * kDay);
    const NewTabCase cases[] = {
        {"nothing unlocked", {}, {}},
        {"seven within 14 days",
         {3 * kDay, 0, 13 * kDay, kDay, 6 * kDay, 2 * kDay, 10 * kDay},
         {0, kDay, 2 * kDay, 3 * kDay, 6 * kDay, 10 * kDay, 13 * kDay}},
        {"twenty long ago", longAgo, {30 * kDay, 31 * kDay, 32 * kDay, 33 * kDay, 34 * kDay}},
        {"exactly 14 days, among the five most recent",
         {14 * kDay, kDay, 40 * kDay},
         {kDay, 14 * kDay, 40 * kDay}},
        {"exactly 14 days, sixth most recent",
         {14 * kDay, kDay, 2 * kDay, 3 * kDay, 4 * kDay, 5 * kDay},
         {kDay, 2 * kDay, 3 * kDay, 4 * kDay, 5 * kDay}},
        {"a minute short of 14 days, sixth most recent",
         {14 * kDay - 60000, kDay, 2 * kDay, 3 * kDay, 4 * kDay, 5 * kDay},
         {kDay, 2 * kDay, 3 * kDay, 4 * kDay, 5 * kDay, 14 * kDay - 60000}},
        {"three recent among old ones",
         {50 * kDay, 2 * kDay, 60 * kDay, 0, 70 * kDay, kDay, 80 * kDay, 90 * kDay},
         {0, kDay, 2 * kDay, 50 * kDay, 60 * kDay}},
    };
    for (const NewTabCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ComplexAchievementData> unlocked;
        // Ids follow the position, starting from 1, and not the age, so entries go in unsorted by
        // date and the rule has to order them itself.
        for (std::size_t i = 0; i < c.agesMs.size(); ++i) {
            ComplexAchievementData data;
            data.ID = AchievementsManager::GetAchievementIDForNumber(static_cast<int>(i) + 1);
            data.Unlocked = true;
            data.UnlockDate = now - c.agesMs[i];
            unlocked.push_back(data);
        }
        std::vector<std::int64_t> listed;
        // Turned back into ages, so one comparison covers both the choice and the order.
        for (const ComplexAchievementData& data : AchievementsWindow::NewTabEntries(unlocked, now))
            listed.push_back(now - data.UnlockDate);
        EXPECT_EQ(listed, c.listedMs);
    }
}

// ---- the rows kept drawn ----

TEST(AchievementsListCulling, KeepsTheRowsInViewAndTwoOnEitherSide) {
    struct Case {
        const char* name;
        float offset, view, pitch;
        int count;
        std::pair<int, int> kept;
    };
    const Case cases[] = {
        {"at the top", 0, 1000, 100, 75, {0, 12}},
        {"scrolled by 20 rows and a half", 2050, 1000, 100, 75, {18, 33}},
        {"at the end", 6500, 1000, 100, 75, {63, 75}},
        {"pulled past the top", -300, 1000, 100, 75, {0, 9}},
        {"fewer rows than the view holds", 0, 1000, 100, 3, {0, 3}},
        {"no rows", 0, 1000, 100, 0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AchievementsListCulling::KeptRows(c.offset, c.view, c.pitch, c.count), c.kept) << c.name;
}

// ---- the window in the menu scene ----

class AchievementsWindowTest : public OptionsTest {
  protected:
    // Far enough from zero that the oldest unlock in these tests, 48 days back, still has a
    // positive date.
    static constexpr std::int64_t kStart = 1000 * kDay;

    void SetUp() override {
        OptionsTest::SetUp();
        // The atlases as the program installs them, for the rows' icons.
        atlases = SpriteAtlases::CurrentShared();
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
        clock.Set(At(kStart));
    }
    // The base class is torn down first, while the collector's atlases are still current; only
    // then do the atlases found at the start come back.
    void TearDown() override {
        OptionsTest::TearDown();
        SpriteAtlases::SetCurrent(atlases);
    }
    // The wall-clock time at which the game clock reads `ms`.
    static engine::WallClock::TimePoint At(std::int64_t ms) {
        return std::chrono::time_point_cast<engine::WallClock::TimePoint::duration>(
            GlobalConsts::TimeCountStartDate() + std::chrono::milliseconds(ms));
    }
    // Unlocks achievement `number` `ageDays` before the clock's present reading.
    void UnlockDaysAgo(int number, double ageDays) {
        clock.Set(At(kStart - static_cast<std::int64_t>(ageDays * kDay)));
        GlobalPrefs::UnlockAchievement(AchievementsManager::GetAchievementIDForNumber(number));
        clock.Set(At(kStart));
    }
    // Returns null, with a failure recorded, if the scene has no window. ASSERT cannot be used in
    // a function that returns a value, so callers check again and stop there themselves.
    AchievementsWindow* OpenWindow() {
        OpenMenu();
        auto* window = Find<AchievementsWindow>();
        EXPECT_NE(window, nullptr);
        if (window != nullptr) Open(window);
        return window;
    }
    static std::string Counter(AchievementsWindow* w) { return w->achievementsCounter->text; }
    // Skips references whose row is gone and returns null if no row has the id.
    static AchievementListElement* RowFor(const std::vector<engine::Ref<AchievementListElement>>& list,
                                          const std::string& id) {
        for (const auto& row : list)
            if (row && row->AchievementID() == id) return row.get();
        return nullptr;
    }
    static std::vector<std::string> Ids(const std::vector<engine::Ref<AchievementListElement>>& list) {
        std::vector<std::string> ids;
        for (const auto& row : list) ids.push_back(row->AchievementID());
        return ids;
    }
    // Reads activeSelf and not the state in the hierarchy, so rows on a tab page that is switched
    // off still count.
    static std::size_t ActiveRows(engine::ui::RectTransform* container) {
        std::size_t n = 0;
        engine::GameObject* o = container->gameObject();
        for (std::size_t i = 0; i < o->childCount(); ++i) n += o->GetChild(i)->activeSelf();
        return n;
    }

    // Holds the wall clock for the life of the fixture; SetUp moves it to kStart before the test
    // body runs.
    engine::ScopedWallClock clock{engine::WallClock::TimePoint{}};
    std::shared_ptr<const SpriteAtlases> atlases;
};

TEST_F(AchievementsWindowTest, TheMainMenuButtonOpensTheWindowAndBackReturns) {
    OpenMenu();
    Click("Achievements");
    Settle();
    auto* window = Find<AchievementsWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shown(window));
    Click("Back");
    Settle();
    EXPECT_FALSE(Shown(window));
    EXPECT_TRUE(Shown(navigator->mainMenu.get()));
}

// All has a row for each of the 75 achievements, locked or not, while the other two lists hold
// unlocked ones only and so start empty.
TEST_F(AchievementsWindowTest, WithNothingUnlockedEveryTabCountsZeroAndNewIsEmpty) {
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->allAchievementsList.size(), 75u);
    EXPECT_EQ(ActiveRows(w->allAchievementsListContainerTransform.get()), 75u);
    EXPECT_TRUE(w->unlockedAchievementsList.empty());
    EXPECT_TRUE(w->newAchievementsList.empty());
    EXPECT_EQ(ActiveRows(w->newAchievementsListContainerTransform.get()), 0u);
    for (Type tab : {Type::All, Type::Unlocked, Type::New}) {
        w->switchTab(tab);
        EXPECT_EQ(Counter(w), "0/75") << static_cast<int>(tab);
    }
}

TEST_F(AchievementsWindowTest, EachTabShowsItsPageAndCount) {
    // Twelve unlocked: three this week, nine over a month ago; the New tab holds the three and the two
    // most recent of the others.
    UnlockDaysAgo(40, 1);
    UnlockDaysAgo(2, 3);
    UnlockDaysAgo(75, 6);
    // Number n is 30 + n days old, from 40 days for 10 to 48 for 18, so 10 and 11 are the two that
    // fill the New tab up to five.
    for (int n = 10; n < 19; ++n) UnlockDaysAgo(n, 30 + n);
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Counter(w), "12/75");
    // Unlocked runs in id order whatever the order of unlocking; New, below, runs from the most
    // recent to the oldest.
    EXPECT_EQ(Ids(w->unlockedAchievementsList),
              (std::vector<std::string>{"A_002", "A_010", "A_011", "A_012", "A_013", "A_014", "A_015",
                                        "A_016", "A_017", "A_018", "A_040", "A_075"}));
    EXPECT_EQ(Ids(w->newAchievementsList),
              (std::vector<std::string>{"A_040", "A_002", "A_075", "A_010", "A_011"}));
    struct Expected {
        Type tab;
        engine::GameObject* page;
        engine::ui::Button* button;
        const char* counter;
    };
    // New counts the entries it lists, the other two tabs count all that are unlocked, hence 5
    // beside 12.
    const Expected cases[] = {
        {Type::New, w->NewPanel.get(), w->newTabButton.get(), "5/75"},
        {Type::Unlocked, w->UnlockedPanel.get(), w->unlockedTabButton.get(), "12/75"},
        {Type::All, w->AllPanel.get(), w->allTabButton.get(), "12/75"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(static_cast<int>(e.tab));
        w->switchTab(e.tab);
        Frames(2);
        EXPECT_EQ(Counter(w), e.counter);
        for (engine::GameObject* page : {w->AllPanel.get(), w->UnlockedPanel.get(), w->NewPanel.get()})
            EXPECT_EQ(page->activeSelf(), page == e.page) << page->name();
        for (engine::ui::Button* button :
             {w->allTabButton.get(), w->unlockedTabButton.get(), w->newTabButton.get()}) {
            const bool chosen = button == e.button;
            auto* face = button->gameObject()->GetComponent<engine::ui::Image>();
            EXPECT_EQ(face->sprite(), chosen ? w->selectedTabSprite : w->normalTabSprite);
            const float grey = chosen ? 1.0f : AchievementsWindow::UnselectedTabGrey;
            // The normal colour is a setting of the button, while the tint is what its face is
            // drawn with, so each is checked for itself.
            EXPECT_FLOAT_EQ(button->colors.normalColor.r, grey);
            EXPECT_FLOAT_EQ(button->colors.normalColor.a, 1);
            EXPECT_FLOAT_EQ(face->tint().g, grey) << "shown at once, not at the next hover";
        }
    }
    // A press of the New tab does the same as the call.
    Click("Tab AchievementsTabNew");
    EXPECT_EQ(w->CurrentTab(), Type::New);
    EXPECT_EQ(Counter(w), "5/75");
}

TEST_F(AchievementsWindowTest, ALockedRowIsDimmedWithItsLockedIcon) {
    UnlockDaysAgo(1, 2);
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    const ComplexAchievementData locked = AchievementsManager::GetAchievementDataForAchievementID("A_002");
    const ComplexAchievementData open = AchievementsManager::GetAchievementDataForAchievementID("A_001");
    // If both icons were the same sprite, the icon checks below would prove nothing.
    ASSERT_NE(locked.IconSprite, locked.IconLockedSprite);
    AchievementListElement* lockedRow = RowFor(w->allAchievementsList, "A_002");
    AchievementListElement* openRow = RowFor(w->allAchievementsList, "A_001");
    ASSERT_NE(lockedRow, nullptr);
    ASSERT_NE(openRow, nullptr);
    EXPECT_EQ(lockedRow->titleLabel->text, locked.Title);
    EXPECT_EQ(lockedRow->descriptionLabel->text, locked.Description);
    EXPECT_EQ(lockedRow->icon->sprite().get(), locked.IconLockedSprite);
    EXPECT_FLOAT_EQ(lockedRow->titleLabel->color.a, 0.6f);
    EXPECT_FLOAT_EQ(lockedRow->descriptionLabel->color.a, 0.6f);
    // Alpha is levelled first, since the locked description has 0.6 and the open title 1; only the
    // hue is left to compare.
    EXPECT_EQ(lockedRow->descriptionLabel->color.WithAlpha(1), openRow->titleLabel->color.WithAlpha(1))
        << "the description takes the title's colour";
    EXPECT_EQ(lockedRow->backgroundImage->color, engine::Color(0.8f, 0.8f, 0.8f, 0.6f));
    EXPECT_EQ(lockedRow->icon->color, engine::Color(0.8f, 0.8f, 0.8f, 0.6f));
    EXPECT_EQ(openRow->icon->sprite().get(), open.IconSprite);
    EXPECT_FLOAT_EQ(openRow->titleLabel->color.a, 1);
    EXPECT_FLOAT_EQ(openRow->descriptionLabel->color.a, 1);
    EXPECT_EQ(openRow->backgroundImage->color, engine::Color::White());
}

// A returning window refreshes part of its state and keeps the rest. The All rows, the counter and
// All's scroll position are renewed, so A_003 turns bright and the count goes from 1 to 2. The
// chosen tab and the Unlocked rows stay, so that list still holds A_001 alone beside a counter of
// 2/75.
TEST_F(AchievementsWindowTest, EachShowingRefillsTheRowsFromFreshData) {
    UnlockDaysAgo(1, 2);
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    w->switchTab(Type::Unlocked);
    // Moved off the top so that the return to 0 at the end can be told from never having scrolled.
    w->allAchievementsListContainerTransform->SetAnchoredPosition({0, 900});
    Click("Back");
    Settle();
    // Unlocked while the window is away (in the program, a match in between rebuilds the scene).
    GlobalPrefs::UnlockAchievement("A_003");
    Open(w);
    AchievementListElement* row = RowFor(w->allAchievementsList, "A_003");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->icon->sprite().get(),
              AchievementsManager::GetAchievementDataForAchievementID("A_003").IconSprite);
    EXPECT_FLOAT_EQ(row->titleLabel->color.a, 1);
    EXPECT_EQ(row->backgroundImage->color, engine::Color::White());
    EXPECT_EQ(Counter(w), "2/75");
    EXPECT_EQ(w->CurrentTab(), Type::Unlocked) << "the tab stays as it was";
    EXPECT_TRUE(w->UnlockedPanel->activeSelf());
    EXPECT_EQ(Ids(w->unlockedAchievementsList), (std::vector<std::string>{"A_001"})) << "not rebuilt";
    EXPECT_FLOAT_EQ(w->allAchievementsListContainerTransform->anchoredPosition().y, 0)
        << "All back at its top";
}

// The whole list is longer than its view: the wheel and a finger's drag scroll it and its bar follows.
TEST_F(AchievementsWindowTest, TheLongListScrollsByWheelAndTouchDrag) {
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    engine::ui::RectTransform* content = w->allAchievementsListContainerTransform.get();
    auto* scroll = content->gameObject()->parent()->GetComponent<engine::ui::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The scene may hold several bars, so the right one is found by the ScrollRect it follows.
    ScrollIndicator* bar = nullptr;
    for (ScrollIndicator* b : engine->FindObjectsOfType<ScrollIndicator>())
        if (b->scroll.get() == scroll) bar = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->thumb->gameObject()->activeInHierarchy()) << "75 rows go on past the view";
    engine::Vector2 corners[4];
    scroll->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};

    const float top = content->anchoredPosition().y, thumbTop = bar->thumb->anchoredPosition().y;
    // The wheel acts on what lies under the pointer, so the pointer has to be over the list before
    // the wheel turns.
    engine->input().QueueMouseMove(centre);
    Frames(1);
    engine->input().QueueWheel({0, -3});
    Frames(20);
    // Scrolling down raises the content, so its y grows while the thumb's y falls.
    const float wheeled = content->anchoredPosition().y;
    EXPECT_GT(wheeled, top + 20) << "the list moved up";
    EXPECT_LT(bar->thumb->anchoredPosition().y, thumbTop - 1) << "the thumb moved down";

    // A finger drags the list up by 200 pixels, then lets go.
    engine->input().QueueTouch(1, engine::TouchPhase::Began, centre);
    Frames(1);
    // Ten moves of 20 pixels, one a frame, and the touch ends where the last of them left it, 200
    // up. The check further down asks for more than 150, which leaves some slack.
    for (int step = 1; step <= 10; ++step) {
        engine->input().QueueTouch(1, engine::TouchPhase::Moved, centre + engine::Vector2{0, 20.0f * step});
        Frames(1);
    }
    engine->input().QueueTouch(1, engine::TouchPhase::Ended, centre + engine::Vector2{0, 200});
    // Lets any movement left after the release run out, so that the offset read below matches the
    // rows on display.
    Frames(60);
    EXPECT_GT(content->anchoredPosition().y, wheeled + 150) << "the list followed the finger";

    // Only the rows near the view keep their parts on; the first row is far above it now.
    const float offset = content->anchoredPosition().y;
    auto* culling = scroll->GetComponent<AchievementsListCulling>();
    ASSERT_NE(culling, nullptr);
    // The expected range comes from the actual offset and view height, so the check holds wherever
    // the drag ended.
    const auto [first, last] = AchievementsListCulling::KeptRows(
        offset, scroll->GetComponent<engine::ui::RectTransform>()->rect().height, culling->rowPitch, 75);
    // Row first - 1 serves as an index next, so first must be above 0.
    ASSERT_GT(first, 0);
    // Tries both borders of the range from inside and from outside. last is one past the kept rows
    // and can be 75, which is no row, hence the cap at 74.
    for (int i : {0, first - 1, first, last - 1, std::min(last, 74)}) {
        AchievementListElement* row = w->allAchievementsList[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(row->titleLabel->gameObject()->activeInHierarchy(), i >= first && i < last) << i;
        EXPECT_TRUE(row->gameObject()->activeSelf()) << "the row keeps its place in the column";
    }
}

// By keys alone: down the tabs, Return chooses one, right goes into its list and Page Down scrolls it.
TEST_F(AchievementsWindowTest, TheKeysChooseATabAndScrollItsList) {
    AchievementsWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    auto* events = engine::ui::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // Press and release fall in separate frames, so that each call is seen as one complete
    // keystroke.
    const auto key = [this](engine::KeyCode k) {
        engine->input().QueueKey(k, true);
        Frames(1);
        engine->input().QueueKey(k, false);
        Frames(1);
    };
    key(engine::KeyCode::DownArrow);  // the first arrow brings the focus in
    ASSERT_EQ(events->currentSelectedGameObject(), w->allTabButton->gameObject());
    // The tabs stand in the order All, Unlocked, New: two steps down from All reach New, and two
    // up lead back.
    key(engine::KeyCode::DownArrow);
    key(engine::KeyCode::DownArrow);
    key(engine::KeyCode::Return);
    EXPECT_EQ(w->CurrentTab(), Type::New);
    key(engine::KeyCode::UpArrow);
    key(engine::KeyCode::UpArrow);
    // With nothing unlocked New is empty, so the test goes back to All, whose 75 rows give Page
    // Down something to scroll.
    key(engine::KeyCode::Return);
    ASSERT_EQ(w->CurrentTab(), Type::All);
    key(engine::KeyCode::RightArrow);
    auto* list = w->allAchievementsListContainerTransform->gameObject()->parent();
    EXPECT_EQ(events->currentSelectedGameObject(), list) << "right from the tabs reaches the list";
    const float top = w->allAchievementsListContainerTransform->anchoredPosition().y;
    key(engine::KeyCode::PageDown);
    Frames(10);
    EXPECT_GT(w->allAchievementsListContainerTransform->anchoredPosition().y, top + 100);
}

}  // namespace
