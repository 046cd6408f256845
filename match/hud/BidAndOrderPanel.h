#pragma once

#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/ui/EdgePinedPanel.h"
#include "match/hud/BidOrderView.h"
#include "match/hud/HudView.h"

class Localize;
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// The base of the three controls under the circle: a player, his crest and three buttons.
class PlayerOrderControlsPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> playerLabel;
    std::vector<engine::Ref<engine::ui::Image>> playerCrestIconImages;
    engine::Ref<engine::ui::Button> confirmButton, decreaseButton, increaseButton;

    engine::Event<PlayerOrderControlsPanel*> OnConfirmClicked, OnIncreaseClicked, OnDecreaseClicked;

    virtual void SetupWithPlayer(const HudPlayerView* playerInfo, bool interactable);
    virtual void OnIncreaseButtonClicked();
    virtual void OnDecreaseButtonClicked();
    virtual void OnConfirmButtonClicked();

    int CurrentPlayerID() const { return currentPlayer ? currentPlayer->id : -1; }
    bool Interactable() const { return interactable; }

  protected:
    void Start() override;
    virtual void refreshLabelsAndButtons();

    std::optional<HudPlayerView> currentPlayer;
    bool interactable = false;
};

// The bid of the player asked: 0 up to his coins, and what he would keep.
class BidControlPanel : public PlayerOrderControlsPanel {
  public:
    engine::Ref<engine::ui::Text> playerMoneyLabel, currentBidLevelLabel;
    engine::Ref<engine::ui::Image> moneyRedGlow;

    void SetupWithPlayer(const HudPlayerView* playerInfo, bool interactable) override;
    void OnIncreaseButtonClicked() override;
    void OnDecreaseButtonClicked() override;
    void ResetBidLevel();
    void DisableBidSounds(bool disable);
    int CurrentBidLevel() const { return currentBidLevel; }

  protected:
    void refreshLabelsAndButtons() override;

  private:
    int currentBidLevel = 0;
};

class BidResultControlsPanel : public PlayerOrderControlsPanel {
  public:
    void SetOnlyHumanPlayerWonBid(bool value) { onlyHumanPlayerWonBid = value; }

  protected:
    void refreshLabelsAndButtons() override;

  private:
    bool onlyHumanPlayerWonBid = false;
};

class SelectFirstPlayerControlsPanel : public PlayerOrderControlsPanel {
  protected:
    void refreshLabelsAndButtons() override;
};

// The bid phase from the first bid to the choice of the starting player. It never changes the game:
// it reports the bid, the confirmed results and the chosen first player to the match driver.
class BidAndOrderPanel : public EdgePinedPanel {
  public:
    engine::Ref<Localize> windowTitleLabelLocalization;
    engine::Ref<BidOrderView> orderView;
    engine::Ref<BidControlPanel> bidControlPanel;
    engine::Ref<BidResultControlsPanel> bidResultControlPanel;
    engine::Ref<SelectFirstPlayerControlsPanel> selectingFirstPlayerControlPanel;

    engine::Event<BidAndOrderPanel*, int, int> OnBidLevelConfirmed;
    engine::Event<BidAndOrderPanel*, int> OnBidResultsConfirmed;
    engine::Event<BidAndOrderPanel*, int> OnSelectFirtPlayerConfirmed;

    bool BidResultConfirmedAsReaded = false;

    void PresentBidControl(const std::vector<HudPlayerView>& playersInBid, std::vector<int> bidValues,
                           const HudPlayerView* bidingPlayer, bool interactable,
                           bool moreThanOneHumanLocalPlayer);
    void PresentBidResults(const std::vector<HudPlayerView>& playersInBid, std::vector<int> bidValues,
                           const HudPlayerView& bidWinner, bool onlyHumanPlayerWonBid);
    void PresentSelectFirstPlayer(const std::vector<HudPlayerView>& playersInBid,
                                  const HudPlayerView& bidWinner, int suggestedFirstPlayerID,
                                  bool interactable);
    void SelectPlayerAsFirstWithAnimation(int playerID);
    void Show();
    void Hide();

  protected:
    void Start() override;

  private:
    void activateOnly(PlayerOrderControlsPanel* panel);
    void setTitle(const char* key);
    void onResultsConfirmed(int suggestedFirstPlayerID);
};

// The panel's widget tree in the flat style: title, circle and the three controls.
BidAndOrderPanel* BuildBidAndOrderPanel(engine::GameObject* canvas);
