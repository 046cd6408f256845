#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "menus/MainMenuWindowTemplate.h"

class MainCanvasManager;
namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

// The rules and hints as a row of tabs over one scrolling pane: a title page while no tab is chosen,
// the eight help pages, and the feedback page (index 8) standing outside the pane. It also starts the
// tutorial game.
class HelpWindow : public MainMenuWindowTemplate {
  public:
    static constexpr float PageFadeDuration = 0.2f;
    static constexpr int TitlePageIndex = -1;

    std::vector<engine::Ref<engine::ui::Button>> tabs;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> helpContent;
    engine::Ref<engine::ui::CanvasGroup> titleContentCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> feedbackWindowCanvasGroup;
    engine::Ref<engine::ui::RectTransform> mainContentWindowRectTransform;
    engine::Ref<engine::ui::ScrollRect> mainContentWindowScrollView;
    engine::Ref<engine::ui::CanvasGroup> mainContentWindowCanvasGroup;
    engine::Ref<engine::ui::Button> playeTutorialButton;

    // The next enabling opens the feedback page.
    void SetSwitchToFeedback(bool on) override { switchToFeedback_ = on; }
    bool SwitchToFeedback() const { return switchToFeedback_; }
    int currentContetIndex() const { return currentContetIndex_; }

    void OnTabClicked(int index);
    void selectTab(int index);
    // A frame-stepped page change; started on the window.
    void switchToContent(int index, bool animated);
    engine::ui::CanvasGroup* getCanvasGroupForIndex(int index) const;
    void setMainContentWindowWidthAnchorBasedOnScreenRatio();
    void OnMainCanvasReferenceResolutionChanged(MainCanvasManager* sender);
    void OnPlayTutorialButtonClicked();

    // The pane's horizontal maximum anchor for a screen of aspect ratio r (width / height).
    static float ContentPaneMaxAnchorX(float ratio);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine switchRoutine(int index, bool animated);
    engine::Routine hidePage(engine::Ref<engine::ui::CanvasGroup> page, bool animated);
    engine::Routine showPage(engine::Ref<engine::ui::CanvasGroup> page, bool animated);

    MainCanvasManager* mainCanvasManager_ = nullptr;
    int currentContetIndex_ = TitlePageIndex;
    bool switchToFeedback_ = false;
};
