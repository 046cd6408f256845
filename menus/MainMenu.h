#pragma once

#include <string>

#include "engine/Object.h"
#include "menus/MainMenuWindowTemplate.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
class TooltipTrigger;
struct PromotionInfoList;

// The small badge beside the online button: shown while the version service says online play is closed,
// with the state's short title and, as tooltip, its explanation.
class OnlineMultiplayerIssueBadge : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> textLabel;
    engine::Ref<TooltipTrigger> tooltipTrigger;

    void RefreshBadgeForCurrentOnlimeMultiplayerState();

  protected:
    void Awake() override;
};

// The home window: new offline game, continue the autosave, online play, exit; the news, other-games and
// online-issue badges. Escape asks for the exit confirmation; Return does nothing here.
class MainMenu : public MainMenuWindowTemplate {
  public:
    engine::Ref<MainMenuWindowTemplate> multiplayerLoginWindow;
    engine::Ref<MainMenuWindowTemplate> newGameWindow;
    engine::Ref<MainMenuWindowTemplate> helpWindow;
    engine::Ref<MainMenuWindowTemplate> achievementsWindow;
    engine::Ref<MainMenuWindowTemplate> multiplayerSavedRoomsWindow;
    engine::Ref<MainMenuWindowTemplate> creditsWindow;
    engine::Ref<MainMenuWindowTemplate> promotionWindow;
    engine::Ref<engine::ui::CanvasGroup> newsBagdeCanvasGroup;
    engine::Ref<engine::ui::Text> newsBadgeLabel;
    engine::Ref<engine::ui::Image> otherAppsSaleBadge;
    engine::Ref<engine::ui::Button> newGameButton, onlineGameButton, continueGameButton;
    engine::Ref<OnlineMultiplayerIssueBadge> onlineMultiplayerIssueBadge;
    engine::Ref<engine::ui::Button> newsGameButton, helpButton, achievementsButton, facebookButton,
        twitterButton, creditsButton, crossPromotionButton, exitButton;

    // The build settings of the three addresses; empty: not built with them, their buttons stay out.
    static inline std::string blogURL, facebookURL, twitterURL;

    void OnNewGameButtonClicked();
    void OnOnlineGameButtonClicked();
    void OnContinueButtonClicked();
    void OnNewsButtonClicked();
    void OnHelpButtonClicked();
    void OnAchievementsButtonClicked();
    void OnFacebookButtonClicked();
    void OnTwitterButtonClicked();
    void OnCreditsButtonClicked();
    void OnCrossPromotionButtonClicked();
    void OnOptionsButtonClicked();
    void OnExitButtonClicked() { showExitConfirmationPopUp(); }
    void showExitConfirmationPopUp();

    void OnUnreadNewsValueChanged(int unreadNewsAmount);
    void OnCrossPromotionInfoDownloaded(const PromotionInfoList* promotionInfo);
    void UpdateGameVersionRelatedControls();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void updateNewsBadge();
};
