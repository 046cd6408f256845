/*
 * Drives the achievement notices of a HUD panel frame by frame. A fake achievements source raises
 * its unlock event, and the tests read the panel's slots to see which notice stands where, how it
 * moves and fades, and when it is gone. The fixture hands the source to the panel before the first
 * frame runs, and the last test shows what happens when no source is set. Timing checks compare
 * against the panel's own constants with tolerances given in steps of kDt.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/AchievementsPanel.h"
#include "match/hud/HudFixture.h"
#include "rules/LocalizationTable.h"

namespace {

// Both rule checks do nothing, so an unlock happens only when a test calls Unlock, which raises
// the event the panel listens to.
class Checks : public MatchAchievements {
  public:
    void CheckOnHumanEndTurn() override {}
    void CheckOnEndGame() override {}
    void Unlock(const std::string& id) {
        ComplexAchievementData data;
        data.ID = id;
        // The prefix is nine characters long, so substr(9) on a shown label gives the id back:
        // "Title of A_001" becomes "A_001".
        data.Title = "Title of " + id;
        data.Unlocked = true;
        OnAnchievementUnlocked.Raise(this, data);
    }
};

class AchievementsPanelTest : public HudTest {
  protected:
    AchievementsPanelTest() {
        // The current table is shared by all tests in the process, so the destructor clears it
        // again.
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"AchievementUnlocked", "Unlocked!"}}));
        checks = std::make_shared<Checks>();
        panel = BuildAchievementsPanel(canvas);
        panel->achievementsManager = checks;
        Frames(1);
    }
    ~AchievementsPanelTest() override { LocalizationTable::SetCurrent(nullptr); }

    // The id shown in each slot, "" for a free one.
    std::string Slots() const {
        // Four slots are joined by three bars: "A_007|||" is one notice in the first slot, "|||"
        // an empty panel.
        std::string out;
        for (int i = 0; i < AchievementsPanel::maxAchievementsAmountOnScreen; ++i) {
            AchievementView* view = panel->ViewInSlot(i);
            out += (i ? "|" : "") + (view ? view->descriptionLabel->text.substr(9) : std::string());
        }
        return out;
    }

    std::shared_ptr<Checks> checks;
    AchievementsPanel* panel;
};

TEST_F(AchievementsPanelTest, ANoticeSaysUnlockedWithTheTitleAndSlidesFromAboveToItsPlace) {
    checks->Unlock("A_001");
    // No frame runs between the unlock and this look, so raising the event must itself place the
    // notice.
    AchievementView* view = panel->ViewInSlot(0);
    ASSERT_NE(view, nullptr) << "the first notice is placed at once";
    EXPECT_EQ(view->titleLabel->text, "Unlocked!");
    EXPECT_EQ(view->descriptionLabel->text, "Title of A_001");
    auto* rect = view->GetComponent<engine::ui::RectTransform>();
    // Kept for the second notice, whose resting place is two spacings plus one notice height below
    // the top.
    const float height = rect->size().y;
    EXPECT_GT(rect->anchoredPosition().y, 0) << "starts above the panel's top";
    Seconds(AchievementView::MoveDuration + 0.1f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -AchievementsPanel::slotSpacing);
    EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 1);

    checks->Unlock("A_002");
    // The second notice may have to wait for the next pass of the loop before it starts to slide,
    // so both times are added.
    Seconds(AchievementsPanel::displayerLoopWaitTime + AchievementView::MoveDuration + 0.1f);
    AchievementView* second = panel->ViewInSlot(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y,
                    -AchievementsPanel::slotSpacing * 2 - height)
        << "the second stacks below the first";
}

TEST_F(AchievementsPanelTest, SixAtOnceShowFourAndTheRestTakeTheSlotsAsTheyFree) {
    for (int i = 1; i <= 6; ++i) checks->Unlock("A_00" + std::to_string(i));
    // Frame by frame: when and where each notice first shows, and when it goes.
    struct Seen {
        // The times of the first and the last frame in which the notice was seen; -1 means not
        // seen yet.
        float from = -1, to = -1;
        int slot = -1;
    };
    std::map<std::string, Seen> seen;
    float t = 0;
    float fadingAlpha = 1;
    // The slots are read before the frame is run, so frame 0 shows the state right after the six
    // unlocks.
    for (int frame = 0; frame <= 200; ++frame, t += kDt) {
        int shown = 0;
        for (int i = 0; i < AchievementsPanel::maxAchievementsAmountOnScreen; ++i) {
            AchievementView* view = panel->ViewInSlot(i);
            if (view == nullptr) continue;
            ++shown;
            Seen& s = seen[view->descriptionLabel->text.substr(9)];
            if (s.from < 0) s = {t, -1, i};
            s.to = t;
            // Keeps the last alpha read from slot 0 in this window. If nothing were read it would
            // stay 1 and the fading check below would fail.
            if (s.slot == 0 && t > 2.5f && t < 2.9f) fadingAlpha = view->canvasGroup->alpha;
        }
        EXPECT_LE(shown, AchievementsPanel::maxAchievementsAmountOnScreen);
        if (frame == 40) {
            EXPECT_EQ(panel->QueuedCount(), 2u) << "two wait while four show";
        }
        Frames(1);
    }
    ASSERT_EQ(seen.size(), 6u);
    const float lives =
        AchievementView::MoveDuration + AchievementView::FullVisibleTime + AchievementView::FadeDuration;
    for (int i = 1; i <= 4; ++i) {
        const Seen& s = seen["A_00" + std::to_string(i)];
        EXPECT_EQ(s.slot, i - 1);
        // A_003 is due at 2 * 0.5 = 1 second. Half a frame of tolerance means it must appear in
        // exactly the expected frame.
        EXPECT_NEAR(s.from, (i - 1) * AchievementsPanel::displayerLoopWaitTime, kDt / 2)
            << "half a second apart";
        EXPECT_GE(s.to - s.from, lives - kDt / 2) << "slides, stays and fades";
        EXPECT_LE(s.to - s.from, lives + 3 * kDt);
    }
    EXPECT_LT(fadingAlpha, 0.9f) << "the first fades out before it goes";
    const Seen& fifth = seen["A_005"];
    EXPECT_EQ(fifth.slot, 0) << "the fifth takes the first slot that frees";
    // Strictly later, so the fifth never shares the slot with the first notice.
    EXPECT_GT(fifth.from, seen["A_001"].to);
    EXPECT_LE(fifth.from, seen["A_001"].to + AchievementsPanel::displayerLoopWaitTime + kDt / 2)
        << "at the next pass of the loop";
    EXPECT_EQ(seen["A_006"].slot, 1) << "the sixth follows in the next slot that frees";
    EXPECT_FALSE(panel->DisplayerLoopRunning()) << "the loop ends with the queue empty";
    EXPECT_EQ(Slots(), "|||");
    EXPECT_EQ(panel->gameObject()->childCount(), 0u) << "every notice is destroyed after its show";

    checks->Unlock("A_007");
    EXPECT_EQ(Slots(), "A_007|||") << "a later unlock starts the loop again";
}

TEST_F(AchievementsPanelTest, AGonePanelNoLongerListens) {
    EXPECT_TRUE(checks->OnAnchievementUnlocked.HasSubscribers());
    // The frame after Destroy lets the removal take effect before the subscription is checked.
    engine::Destroy(panel->gameObject());
    Frames(1);
    EXPECT_FALSE(checks->OnAnchievementUnlocked.HasSubscribers());
    checks->Unlock("A_001");
}

TEST_F(AchievementsPanelTest, WithoutAManagerSetItHearsTheMatchChecks) {
    auto current = std::make_shared<Checks>();
    MatchAchievements::SetCurrent(current);
    // The fixture's panel listens to its own checks, so the unlock raised on current has to reach
    // this second panel.
    AchievementsPanel* own = BuildAchievementsPanel(canvas);
    Frames(1);
    current->Unlock("A_010");
    ASSERT_NE(own->ViewInSlot(0), nullptr);
    EXPECT_EQ(own->ViewInSlot(0)->descriptionLabel->text, "Title of A_010");
    MatchAchievements::SetCurrent(nullptr);
    Frames(1);
    current->Unlock("A_011");  // the panel keeps the checks it heard alive
}

}  // namespace
