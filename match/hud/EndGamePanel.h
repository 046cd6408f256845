#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/ui/PopUpWindow.h"
#include "rules/Enums.h"

class GameState;
class PlayerGameResult;
class PlayerInfo;
class PlayerResultHeader;
class PlayerVictoryPointsAndGoodsView;
class PlayerVictoryPointsView;
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

// One tie-break cell of a result row (coins, troops on the board or owned regions): the value beside
// its icon in the player's colour; highlighted it gets a ring round the value and a glow behind the icon.
class PlayerResultDrawObject : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> valueLabel;
    // The outline of the value: a ring drawn behind the label, on while highlighted.
    engine::Ref<engine::ui::Image> valueLabelOutline;
    engine::Ref<engine::ui::Image> iconImage, iconGlowImage;

    bool Highlighted() const;
    void SetHighlighted(bool highlighted);
    void Setup(PlayerColor playerColor, int value);
};

// A player's result: header, place as a Roman numeral, total points and the three tie-break cells.
class PlayerResultDataView : public engine::Component {
  public:
    engine::Ref<PlayerResultHeader> playerResultHeader;
    engine::Ref<engine::ui::Text> PlaceLabel, TotalPointsLabel;
    engine::Ref<PlayerResultDrawObject> moneyDrawObject, troopsOnBoardDrawObject, ownedRegionsDrawObject;
    engine::Ref<engine::ui::Image> backgroundImage;  // may be absent
    // The band behind the cells, shown only with one of them (may be absent).
    engine::Ref<engine::ui::Image> tieBreaksBand;

    // A missing record shows zeros.
    virtual void SetupLabels(const PlayerInfo& playerInfo, const PlayerGameResult* playerGameResult);
    void SetPlace(int place);
    void SetDrawObjectsVisible(bool moneyVisible, bool troopsOnBoardVisible, bool ownedRegionsVisible);
    void SetDrawObjectsHighlight(bool moneyHighlight, bool troopsOnBoardHighlight,
                                 bool ownedRegionsHighlight);
};

// The row of one game: points by source and the goods owned at its end.
class PlayerGameResultDataView : public PlayerResultDataView {
  public:
    engine::Ref<PlayerVictoryPointsAndGoodsView> playerGoodsAndVictoryPointsView;
    engine::Ref<PlayerVictoryPointsView> victoryPointsView;
    void SetupLabels(const PlayerInfo& playerInfo, const PlayerGameResult* playerGameResult) override;
};

// The row of the set: the total of each game, "--" for a game without a result yet.
class PlayerSetResultDataView : public PlayerResultDataView {
  public:
    std::vector<engine::Ref<engine::ui::Text>> gamesPointsResults;
    void SetupLabels(const PlayerInfo& playerInfo, const PlayerGameResult* playerGameResult) override;
};

// What the tie-break walk reads of a row, and what it decides for it.
struct TieBreakEntry {
    bool surrendered = false;
    int totalVPs = 0, money = 0, troopsOnBoard = 0, ownedRegions = 0;
};
struct TieBreakCells {
    bool moneyVisible = false, troopsVisible = false, regionsVisible = false;
    bool moneyHighlight = false, troopsHighlight = false, regionsHighlight = false;
    bool operator==(const TieBreakCells&) const = default;
};
// Rows in ranking order. A row shows the cells down to the criterion that parts it from a neighbour on
// equal points (the one below wins when both reach the regions); surrendered players neither show
// cells nor make their neighbours show any.
std::vector<TieBreakCells> WalkTieBreaks(const std::vector<TieBreakEntry>& rows);

// The results pop-up of a game and of a set, with its tabs and buttons; it leaves every action to the
// match driver.
//
// Usage (the driver):
//   endGamePanel->OnNextGameClicked.Subscribe([](EndGamePanel*) { /* next game of the set */ });
//   endGamePanel->OnEndGamePanelClosed.Subscribe([](EndGamePanel*) { /* refresh show-results */ });
//   endGamePanel->PresentEndGamePanel(state.GameNumber() - 1);   // at the end of a game
//   endGamePanel->ShowSetResult();             // opened during a running game of a set
//   endGamePanel->HideEndPanelGame();          // the next game starts or the set restarts
// It reads GameState::GameStateInstance() at every showing.
class EndGamePanel : public PopUpWindow {
  public:
    using RowTemplate = std::function<PlayerResultDataView*(engine::GameObject* container)>;

    engine::Ref<engine::ui::CanvasGroup> endGamePanelCanvasGroup;
    engine::Ref<engine::GameObject> TabsContainer;
    // One per game of a set, then the set's; the index in the list is the tab index.
    std::vector<engine::Ref<engine::ui::Button>> tabsButtons;
    engine::Ref<engine::GameObject> WindowTitleObject, NoResultYetObject;
    engine::Ref<engine::ui::RectTransform> PlayersResultsContainer;
    RowTemplate playerGameResultDataViewTemplate, playerSetResultDataViewTemplate;
    engine::Ref<engine::ui::Button> nextGameButton, startAgainButton;
    std::vector<engine::Ref<PlayerResultDataView>> playersGameResultDataViewList,
        playersSetResultDataViewList;

    engine::Event<EndGamePanel*> OnNextGameClicked, OnRestartGameClicked, OnBackToMenuClicked;
    engine::Event<EndGamePanel*> OnEndGamePanelClosed;

    void PresentEndGamePanel(int gameId);
    void ShowGameResult(int gameId);
    void ShowSetResult();
    void HideEndPanelGame();

    void OnTabClicked(int tabId);
    void OnNextGameButtonClicked();
    void OnStartAgainButtonClicked();
    void OnBackToMenuButtonClicked();
    void OnShowMapButtonClicked();
    void OnBackgroundClicked(engine::GameObject* background) override;
    void Close() override;

    // The tab that cannot be clicked (the one shown); -1 before any showing.
    int ShownTab() const { return shownTab_; }

  protected:
    void TearDown() override;

  private:
    void ensureRows(std::vector<engine::Ref<PlayerResultDataView>>& rows, const RowTemplate& make,
                    const GameState& state);
    void showPlayersResultsInViews(std::vector<engine::Ref<PlayerResultDataView>>& rows,
                                   const std::vector<PlayerInfo*>& playersInOrder,
                                   const std::vector<std::shared_ptr<PlayerGameResult>>* results);
    void highlightTab(int tabId);
    engine::Routine closeThenReport();

    int shownTab_ = -1;
    bool closing_ = false;
};
