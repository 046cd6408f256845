/*
 * Runs the help window's tabs and page changes. A click marks the tab and starts switchRoutine,
 * which takes the old page out and then brings the new one in, with currentContetIndex_ recording
 * the page chosen last. Tab numbers match positions in helpContent, the number just past its end
 * means the feedback page, and other values fall back to the title page. The pane's right edge
 * follows the screen's shape, set at each enabling and whenever the canvas's reference resolution
 * changes.
 */
#include "menus/HelpWindow.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "frame/FrameArt.h"
#include "frame/GlobalPrefs.h"
#include "frame/MainCanvasManager.h"
#include "frame/SceneLoader.h"
#include "frame/ui/TweenUI.h"
#include "rules/NewGameData.h"
#include "services/AnalyticsHelper.h"

using engine::Ref;
using engine::ui::CanvasGroup;

// Wider screens get a smaller anchor: at 16:9 the ratio is 1.778, which is 0.444 over 4:3, so the
// result is 0.98 - 0.111 = 0.869. At 4:3 or narrower it stays 0.98.
float HelpWindow::ContentPaneMaxAnchorX(float ratio) {
    constexpr float fourThirds = 4.0f / 3.0f;  // 1.3333334 in single precision
    if (ratio > fourThirds) return 0.98f - (ratio - fourThirds) * 0.25f;
    return 0.98f;
}

void HelpWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    // The nearest manager above this window is taken. With none the pointer stays null, and
    // OnEnable and OnDisable leave the resolution event alone.
    for (engine::Transform* t = transform().parent(); t != nullptr && mainCanvasManager_ == nullptr;
         t = t->parent()) {
        mainCanvasManager_ = t->gameObject()->GetComponent<MainCanvasManager>();
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        const int index = static_cast<int>(i);
        tabs[i]->onClick.Subscribe([this, index](engine::ui::Button*) { OnTabClicked(index); }, this);
    }
    if (playeTutorialButton) {
        playeTutorialButton->onClick.Subscribe([this](engine::ui::Button*) { OnPlayTutorialButtonClicked(); },
                                               this);
    }
}

void HelpWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    if (mainCanvasManager_ != nullptr) {
        mainCanvasManager_->OnMainCanvasReferenceResolutionChanged.Subscribe(
            [this](MainCanvasManager* sender) { OnMainCanvasReferenceResolutionChanged(sender); }, this);
    }
    setMainContentWindowWidthAnchorBasedOnScreenRatio();
    // Each showing goes back to the title page without a fade, whatever page was chosen before the
    // window closed.
    selectTab(TitlePageIndex);
    switchToContent(TitlePageIndex, false);
    if (switchToFeedback_) {
        switchToFeedback_ = false;
        const int feedback = static_cast<int>(helpContent.size());
        selectTab(feedback);
        switchToContent(feedback, true);
    }
}

void HelpWindow::OnDisable() {
    MainMenuWindowTemplate::OnDisable();
    if (mainCanvasManager_ != nullptr)
        mainCanvasManager_->OnMainCanvasReferenceResolutionChanged.UnsubscribeAll(this);
}

void HelpWindow::OnDestroy() {
    MainMenuWindowTemplate::OnDestroy();
}

void HelpWindow::OnTabClicked(int index) {
    selectTab(index);
    switchToContent(index, true);
}

// An index that no tab has, such as TitlePageIndex, gives every tab the unselected sprite.
void HelpWindow::selectTab(int index) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        auto* image = tabs[i]->gameObject()->GetComponent<engine::ui::Image>();
        if (image == nullptr) continue;
        image->SetSprite(FrameArt::Get("UIAtlas", static_cast<int>(i) == index ? "slider_01" : "texbox_02"));
    }
}

CanvasGroup* HelpWindow::getCanvasGroupForIndex(int index) const {
    const int pages = static_cast<int>(helpContent.size());
    if (index == pages) return feedbackWindowCanvasGroup.get();
    if (index >= 0 && index < pages) return helpContent[static_cast<std::size_t>(index)].get();
    return titleContentCanvasGroup.get();
}

void HelpWindow::switchToContent(int index, bool animated) {
    StartRoutine(switchRoutine(index, animated));
}

engine::Routine HelpWindow::switchRoutine(int index, bool animated) {
    const int pages = static_cast<int>(helpContent.size());
    if (index > pages || index < 0) index = TitlePageIndex;
    if (index == currentContetIndex_) co_return;
    const bool paneVisible = index != pages;
    Ref<CanvasGroup> oldPage(getCanvasGroupForIndex(currentContetIndex_));
    Ref<CanvasGroup> newPage(getCanvasGroupForIndex(index));
    // Not awaited, so the pane fades out alongside the old page instead of before it.
    if (!paneVisible) StartRoutine(hidePage(mainContentWindowCanvasGroup, animated));
    // Recorded before the first wait, so a switch asked for during the fade starts from the new
    // page, and a second click on the same tab ends at the check above.
    currentContetIndex_ = index;
    co_await StartRoutine(hidePage(oldPage, animated));
    if (paneVisible) {
        if (mainContentWindowScrollView) {
            // Ends any scrolling left over from the old page, so it doesn't carry the new content
            // away from the origin it is set to below.
            mainContentWindowScrollView->StopMovement();
            if (newPage) {
                mainContentWindowScrollView->content =
                    newPage->gameObject()->GetComponent<engine::ui::RectTransform>();
                if (mainContentWindowScrollView->content)
                    mainContentWindowScrollView->content->SetAnchoredPosition({0, 0});
            }
        }
        StartRoutine(showPage(mainContentWindowCanvasGroup, animated));
    }
    co_await StartRoutine(showPage(newPage, animated));
}

engine::Routine HelpWindow::hidePage(Ref<CanvasGroup> page, bool animated) {
    if (!page) co_return;
    // Input is cut before the fade, so a page on its way out takes no clicks.
    page->interactable = false;
    page->blocksRaycasts = false;
    if (animated) {
        co_await StartRoutine(TweenUI::FadeOutCanvasGroup(
            page, PageFadeDuration, Ref<engine::Component>(this), engine::Ease::Linear));
    } else {
        co_await engine::EndOfFrame();
        // The page can be destroyed during the wait, so the Ref is tested again.
        if (page) page->alpha = 0;
    }
    if (page) page->gameObject()->SetActive(false);
}

engine::Routine HelpWindow::showPage(Ref<CanvasGroup> page, bool animated) {
    if (!page) co_return;
    page->gameObject()->SetActive(true);
    page->interactable = true;
    page->blocksRaycasts = true;
    if (animated) {
        co_await StartRoutine(TweenUI::FadeInCanvasGroup(page, PageFadeDuration, Ref<engine::Component>(this),
                                                         engine::Ease::Linear));
    } else {
        co_await engine::EndOfFrame();
        if (page) page->alpha = 1;
    }
}

void HelpWindow::setMainContentWindowWidthAnchorBasedOnScreenRatio() {
    if (!mainContentWindowRectTransform || engine::Screen::Height() <= 0) return;
    engine::ui::RectTransform& pane = *mainContentWindowRectTransform;
    const float ratio =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // Keep the left edge where it is while the right one moves to the new anchor.
    const engine::Vector2 pivot = pane.pivot(), size = pane.sizeDelta(), at = pane.anchoredPosition();
    // The size is relative to the anchors, so this is the left edge's distance from the left
    // anchor, which moving the right anchor doesn't change.
    const float offsetMinX = at.x - size.x * pivot.x;
    pane.SetAnchorMax({ContentPaneMaxAnchorX(ratio), pane.anchorMax().y});
    // Puts the right edge exactly on its anchor. With pivot 0.5, position 0 and size -20 the left
    // offset is 10, so the size becomes -10 and the position 10 - 5 = 5, which keeps the left
    // offset at 10.
    const float width = 0 - offsetMinX;
    pane.SetSizeDelta({width, size.y});
    pane.SetAnchoredPosition({offsetMinX + width * pivot.x, at.y});
}

void HelpWindow::OnMainCanvasReferenceResolutionChanged(MainCanvasManager*) {
    setMainContentWindowWidthAnchorBasedOnScreenRatio();
}

void HelpWindow::OnPlayTutorialButtonClicked() {
    GlobalPrefs::SetAllTutorialMessagesAsNotShowed();
    NewGameData& data = NewGameData::Instance();
    data.SetupDefaultGameData();
    // Set after the defaults are filled in, so they can't undo it. The data is the shared
    // instance, changed in place.
    data.MultiplayerGame = false;
    if (SceneLoader* loader = SceneLoader::Instance()) loader->LoadNewGame(data);
    AnalyticsHelper::LogStartTutorialEvent();
}
