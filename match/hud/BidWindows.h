#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "match/hud/HudView.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine::ui

// A bid window of its own. The scene keeps it, but the bid goes through the bid and order panel.
class BidWindow : public engine::Component {
  public:
    engine::Ref<engine::ui::CanvasGroup> BidWindowCanvasGroup;
    engine::Ref<engine::ui::Text> PlayerNameLabel, CurrentBidLevelLabel;
    engine::Ref<engine::ui::Button> DecreaseBidLevelButton, IncreaseBidLevelButton;
    engine::Event<BidWindow*, int, int> OnBidClicked;

    void PresentBidWindow(const HudPlayerView& playerInfo);
    void OnIncreaseBidLevelClicked();
    void OnDecreaseBidLevelClicked();
    void OnConfirmBidLevelClicked();
    int CurrentBidLevel() const { return currentBidLevel; }

  private:
    void refresh();
    void setShown(bool shown);
    int currentBidLevel = 0;
    std::optional<HudPlayerView> currentPlayer;
};

class PlayerBidResultColumnView : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> PlayerNameLabel, PlaceLabel, MoneyBidLabel, CostValueLabel;
    void Setup(const HudPlayerView& playerInfo, int place, int moneyBid, int costValue);
};

// The bid results as a table, winner first; the scene keeps it, nothing opens it.
class EndBidWindow : public engine::Component {
  public:
    engine::Ref<engine::ui::CanvasGroup> EndBidWindowCanvasGroup;
    engine::Ref<engine::GameObject> playersBidResultsContainer;
    std::function<PlayerBidResultColumnView*(engine::GameObject*)> playerBidResultColumnTemplate;
    engine::Event<EndBidWindow*> OnCloseEndBidWindow;

    // The players in turn order (the winner first) and their bids by player id (-1: none).
    void PresentBidResults(const std::vector<HudPlayerView>& playersInOrder,
                           const std::vector<int>& bidsById);
    void ShowWindow();
    void CloseWindow();
    bool IsWindowVisbile() const;
    const std::vector<engine::Ref<PlayerBidResultColumnView>>& Columns() const {
        return playersBidResultsColumns;
    }

  private:
    std::vector<engine::Ref<PlayerBidResultColumnView>> playersBidResultsColumns;
};
