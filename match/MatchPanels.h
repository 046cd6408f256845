#pragma once

#include <functional>
#include <string>
#include <vector>

#include "match/hud/ExpansionCardType.h"
#include "match/hud/HintMessageType.h"
#include "rules/Card.h"
#include "rules/Enums.h"

// What the match driver asks of the match scene's pop-ups and panels beside the players column, the
// banner and the bid panel: the card row, the expected actions, the choice of a player, the results, the
// turn and surrender pop-ups, the in-game menu, the last-round notice, the tutorial and hints, the
// shared message pop-up and the achievement checks. The scene fills it from the panels it holds; each
// default answers as an absent panel does (nothing shown, nothing visible).
class MatchPanels {
  public:
    using CloseHandler = std::function<void(bool userConfirmedAction)>;
    virtual ~MatchPanels() = default;

    // Card row.
    virtual void CardsRefresh(bool isCardSelectionOperationExpected) {
        (void)isCardSelectionOperationExpected;
    }
    virtual void CardsSetSelectableCardsState(bool selectable, bool expansionCardsSelectable) {
        (void)selectable, (void)expansionCardsSelectable;
    }
    virtual void CardsShowNewCardAnimation() {}
    virtual void CardsShowBigCard(int cardIndex, bool fromReplay) { (void)cardIndex, (void)fromReplay; }
    virtual void CardsShowExpansionCard(ExpansionCardType type) { (void)type; }
    virtual void CardsHidePresentedCard(bool cardSelected) { (void)cardSelected; }
    virtual void CardsHighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration) {
        (void)selectedActionSetId, (void)shipUsed, (void)duration;
    }
    virtual bool CardsIsAnyCardPresented() const { return false; }
    virtual bool CardsIsNewCardAnimationProceeding() const { return false; }
    virtual void CardsSetExpansionCardsPanelVisible(bool visible) { (void)visible; }
    // The action-set chooser counts as an open pop-up while shown.
    virtual bool ChooseActionsIsWindowVisible() const { return false; }

    // Expected actions.
    virtual bool ExpectedActionsIsVisible() const { return false; }
    virtual void ExpectedActionsShowAndSetupWindow(const ActionsList& actions, PlayerColor color,
                                                   bool interactable) {
        (void)actions, (void)color, (void)interactable;
    }
    virtual void ExpectedActionsSetupWindow(const ActionsList& actions, PlayerColor color,
                                            bool interactable) {
        (void)actions, (void)color, (void)interactable;
    }
    virtual void ExpectedActionsCloseWindow() {}

    // Choice of a player (destroy, settlers).
    virtual bool ChoosePlayerIsVisible() const { return false; }
    virtual void ChoosePlayerShowWindowAndSetupPlayersToChoose(const std::vector<int>& playerIds) {
        (void)playerIds;
    }
    virtual void ChoosePlayerClose() {}

    // Results.
    virtual bool EndGameIsVisible() const { return false; }
    virtual void EndGamePresentEndGamePanel(int gameIndex) { (void)gameIndex; }
    virtual void EndGameShowSetResult() {}
    virtual void EndGameHideEndPanelGame() {}

    // Turn and surrender pop-ups, in-game menu, last-round notice.
    virtual void PlayerTurnShow(int playerId, CloseHandler onClose) { (void)playerId, (void)onClose; }
    virtual bool SurrenderIsVisible() const { return false; }
    virtual void SurrenderShow(int playerId, CloseHandler onClose) { (void)playerId, (void)onClose; }
    virtual bool MenuIsVisible() const { return false; }
    virtual void MenuShow(bool multiplayerGame, bool replayAvailable, bool surrenderAvailable) {
        (void)multiplayerGame, (void)replayAvailable, (void)surrenderAvailable;
    }
    virtual void MenuClose() {}
    virtual void MenuButtonRefresh(bool animated) { (void)animated; }
    virtual void LastRoundShow() {}
    virtual void LastRoundHide() {}

    // Tutorial and hints.
    virtual bool TutorialCheckIfThereIsAnyMessageToShow() { return false; }
    virtual void TutorialHideCurrentMessage() {}
    virtual bool TutorialAreAllTutorialMessagesShowed() const { return true; }
    virtual void HintPresentHintWindow(HintMessageType hintType) { (void)hintType; }
    virtual bool HintPresentHintWindowWithLastDisplayedHint() { return false; }
    virtual void HintCloseWindow() {}
    virtual void HintClearHistory() {}

    // The shared message pop-up: the texts are display texts.
    virtual bool MessageIsVisible() const { return false; }
    virtual void MessageShow(const std::string& message, const std::string& title, CloseHandler onClose) {
        (void)message, (void)title, (void)onClose;
    }
    virtual void MessageClose() {}

    // Achievements.
    virtual void AchievementsCheckOnHumanEndTurn() {}
    virtual void AchievementsCheckOnEndGame() {}
};
