/*
 * Queues achievement unlocks and shows them as sliding notices in a fixed set of screen slots. An
 * unlock event appends its data to the queue and, if needed, starts a routine that places one
 * notice per pass while data is waiting. Each notice then runs its own routine and ends by raising
 * its hide event, which brings control back to the panel to free the slot and destroy the object.
 * The slot array and the queue are the shared state, and the two builders at the end make the
 * objects from HUD widgets.
 */
#include "match/hud/AchievementsPanel.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/HudWidgets.h"
#include "rules/LocalizationTable.h"

using engine::Vector2;

// ---- AchievementView ----

void AchievementView::Setup(const ComplexAchievementData& data) {
    if (titleLabel) titleLabel->text = LocalizationTable::Current().Get("AchievementUnlocked");
    if (descriptionLabel) descriptionLabel->text = data.Title;
    if (icon) icon->SetSprite(HudArt::Share(data.IconSprite));
    // Parks the notice one own height above its anchor, so that Show has a distance to slide;
    // Setup therefore has to run before Show.
    if (auto* rect = GetComponent<engine::ui::RectTransform>())
        rect->SetAnchoredPosition({0, rect->size().y});
    if (canvasGroup) canvasGroup->alpha = 1;
}

void AchievementView::Show(Vector2 target, std::function<void(AchievementView*)> hideHandler) {
    // Subscribed before the routine starts, so the handler is in place whenever the hide event
    // comes.
    if (hideHandler) OnAchievementViewHide.Subscribe(std::move(hideHandler));
    StartRoutine(presentation(target));
}

// Runs the stages strictly one after another by awaiting each: 0.45 s of sliding, 1.6 s at rest
// and 0.9 s of fading, about 2.95 s in all. Without a canvas group the fade is skipped and the
// notice goes after about 2.05 s.
engine::Routine AchievementView::presentation(Vector2 target) {
    engine::Ref<engine::ui::RectTransform> rect(GetComponent<engine::ui::RectTransform>());
    co_await StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(
        rect, target, MoveDuration, engine::Ref<engine::Component>(this), engine::Ease::InOutCubic));
    co_await engine::WaitSeconds(FullVisibleTime);
    if (canvasGroup) {
        co_await StartRoutine(TweenUI::FadeCanvasGroupToAlpha(
            canvasGroup, 0, FadeDuration, engine::Ref<engine::Component>(this), engine::Ease::Linear));
    }
    co_await engine::EndOfFrame();
    // The panel's handler destroys this notice's object, so the raise has to stay the last step of
    // the routine.
    OnAchievementViewHide.Raise(this);
}

// ---- AchievementsPanel ----

void AchievementsPanel::Start() {
    if (!achievementsManager) achievementsManager = MatchAchievements::CurrentShared();
    // Subscribed with this panel as the owner, the key by which OnDestroy removes the handler; the
    // lambda holds a bare pointer to the panel and must not outlive it.
    achievementsManager->OnAnchievementUnlocked.Subscribe(
        [this](MatchAchievements* sender, const ComplexAchievementData& data) {
            OnAnchievementUnlocked(sender, data);
        },
        this);
    for (auto& view : achievementsViews) view = engine::Ref<AchievementView>();
}

void AchievementsPanel::OnDestroy() {
    if (achievementsManager) achievementsManager->OnAnchievementUnlocked.UnsubscribeAll(this);
}

void AchievementsPanel::OnAnchievementUnlocked(MatchAchievements*, const ComplexAchievementData& data) {
    // The data is queued before the loop starts, since the loop ends at once on an empty queue.
    // The flag keeps a second loop from running beside the first, which would place notices at
    // double pace.
    achievemtnsToDisplayData.push_back(data);
    if (!displayerLoopRunning) StartRoutine(displayerLoop());
}

void AchievementsPanel::OnAchievementViewHide(AchievementView* sender) {
    // Emptying the slot lets a later pass reuse it. A null sender matches only slots that are
    // already empty and destroys nothing.
    for (auto& view : achievementsViews) {
        if (view.get() == sender) view = engine::Ref<AchievementView>();
    }
    if (sender != nullptr) engine::Destroy(sender->gameObject());
}

// Gives null both for a slot number out of range and for a slot without a notice.
AchievementView* AchievementsPanel::ViewInSlot(int slot) const {
    if (slot < 0 || slot >= maxAchievementsAmountOnScreen) return nullptr;
    return achievementsViews[static_cast<std::size_t>(slot)].get();
}

engine::Routine AchievementsPanel::displayerLoop() {
    displayerLoopRunning = true;
    while (!achievemtnsToDisplayData.empty()) {
        placeAchievementView();
        // The wait also follows the last placement, while the flag is still set. An unlock 0.2 s
        // after that placement just joins the queue and is shown by the same loop 0.3 s later, so
        // the spacing between notices holds.
        co_await engine::WaitSeconds(displayerLoopWaitTime);
    }
    displayerLoopRunning = false;
}

// Takes the lowest free slot, so a gap near the top is filled before lower places. Every early
// return leaves the queue untouched, and the same data is tried again on the next pass.
void AchievementsPanel::placeAchievementView() {
    if (achievemtnsToDisplayData.empty() || !achievementViewTemplate) return;
    int slot = 0;
    while (slot < maxAchievementsAmountOnScreen && achievementsViews[static_cast<std::size_t>(slot)]) ++slot;
    if (slot == maxAchievementsAmountOnScreen) return;  // waits for a later pass
    AchievementView* view = achievementViewTemplate(gameObject());
    if (view == nullptr) return;
    achievementsViews[static_cast<std::size_t>(slot)] = engine::Ref<AchievementView>(view);
    view->Setup(achievemtnsToDisplayData.front());
    auto* rect = view->GetComponent<engine::ui::RectTransform>();
    const float height = rect != nullptr ? rect->size().y : 0;
    // Slots step down by the notice's height plus the spacing. With a height of 76 and a spacing
    // of 15, the targets are y = -15, -106, -197 and -288.
    view->Show({0, -slotSpacing - static_cast<float>(slot) * (slotSpacing + height)},
               [this](AchievementView* sender) { OnAchievementViewHide(sender); });
    // Removed only now, because Setup reads the data by reference from the front of the queue.
    achievemtnsToDisplayData.pop_front();
}

// ---- the widget tree ----

using namespace HudWidgets;
using engine::ui::TextAnchor;

AchievementView* BuildAchievementView(engine::GameObject* parent) {
    constexpr Vector2 kSize{380, 76};
    // Anchored to the parent's top centre and started 76 units up, the same resting place that
    // Setup computes from the rect's height.
    engine::GameObject* o = Node("Achievement View", parent, {0.5f, 1}, {0.5f, 1}, {0, kSize.y}, kSize);
    auto* view = o->AddComponent<AchievementView>();
    view->canvasGroup = o->AddComponent<engine::ui::CanvasGroup>();
    // Shadow, rim and face are created from back to front. The face is 8 units smaller than the
    // rim both ways, which leaves a wooden border of 4 units on each side.
    Panel("Shadow", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -4}, kSize, HudArt::kOutline.WithAlpha(0.35f), 14);
    Panel("Rim", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kSize, HudArt::kWood, 14);
    Panel("Face", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSize.x - 8, kSize.y - 8}, HudArt::kParchment, 11);
    Disc("IconRim", o, {0, 0.5f}, {40, 0}, 60, HudArt::kWoodDark);
    Disc("IconBack", o, {0, 0.5f}, {40, 0}, 54, HudArt::kGold);
    view->icon = Picture("Icon", o, {0, 0.5f}, {40, 0}, {44, 44}, "");
    view->titleLabel = Label("Title", o, {0, 0.5f}, {0, 0.5f}, {80, 13}, {284, 26}, 20,
                             TextAnchor::MiddleLeft, HudArt::kWoodDark, true);
    view->descriptionLabel = Label("Description", o, {0, 0.5f}, {0, 0.5f}, {80, -14}, {284, 26}, 18,
                                   TextAnchor::MiddleLeft, HudArt::kOutline);
    return view;
}

AchievementsPanel* BuildAchievementsPanel(engine::GameObject* canvas) {
    // The panel has no height of its own: it only marks the line, 96 units below the canvas top,
    // from which the slot offsets are measured.
    engine::GameObject* o = Node("Achievements Panel", canvas, {0.5f, 1}, {0.5f, 1}, {0, -96}, {380, 0});
    auto* panel = o->AddComponent<AchievementsPanel>();
    panel->achievementViewTemplate = [](engine::GameObject* parent) { return BuildAchievementView(parent); };
    return panel;
}
