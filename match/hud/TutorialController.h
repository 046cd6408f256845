#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/FullLocalizationDefinition.h"

class GameState;
class TutorialMessageView;

// The seven one-time tutorial messages and when each is due: the bid, the first, third and fifth
// rounds. A message is marked shown in the preferences the moment it appears; dismissing one checks
// for the next.
//
// Usage (the driver):
//   tutorial->OnCloseTutorialMessagePopUpWindow.Subscribe([] { /* showHintIfNeeded */ });
//   if (!tutorial->CheckIfThereIsAnyMessageToShow()) { /* a hint instead */ }
//   tutorial->HideCurrentMessage();   // end of a human turn, restart, before a replay
class TutorialController : public engine::Component {
  public:
    struct TutorialMessageData {
        std::string TitleLocalizationKey;
        std::vector<SpriteLocalizationDefinitionsPair> Paragrafs;
    };

    static constexpr int maxMessageIdInBid = 2;
    static constexpr int maxMessageIdInTurnBegining = 3;
    static constexpr int maxMessageIdInTurnEnd = 4;
    static constexpr int maxMessageIdCoinsInTurnBegining = 5;
    static constexpr int maxMessageIdZoomInTurnBegining = 6;
    static constexpr int beginingMessageRound = 1;
    static constexpr int coinsMessageRound = 3;
    static constexpr int hintMessageRound = 5;
    static constexpr int TutorialMessagesCount = 7;
    static constexpr int AmountOfTutorialMessages = 7;

    engine::Ref<TutorialMessageView> tutorialMessageView;
    engine::Event<> OnCloseTutorialMessagePopUpWindow;

    bool CheckIfThereIsAnyMessageToShow();
    bool AreAllTutorialMessagesShowed() const;
    void HideCurrentMessage();
    bool IsAnyTutorialMessageVisible() const { return showingMessageId != -1; }
    int ShowingMessageId() const { return showingMessageId; }
    const std::vector<TutorialMessageData>& Messages() const { return tutorialMessages; }

    // The message table, with its pictures from the UI atlas.
    static std::vector<TutorialMessageData> MakeMessages();

  protected:
    void Start() override;

  private:
    engine::Routine firstRun();
    const GameState* currentState() const;
    void showMessage(int id);
    void onMessageDismissed();
    static int firstUnshown(int from, int to);

    std::vector<TutorialMessageData> tutorialMessages;
    int showingMessageId = -1;
    bool gameStateFound_ = false;
};
