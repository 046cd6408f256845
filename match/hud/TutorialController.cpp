/*
 * Chooses which tutorial message is due in the running game and drives the panel that shows it.
 * Start builds the message table and waits for a game state; until both are there, checks answer
 * false. A check maps phase and round to a message id, showMessage hands that table entry to the
 * view, and the view's dismissal callback clears the id and checks again. showingMessageId is the
 * lock between them: while it is not -1, no second message starts.
 */
#include "match/hud/TutorialController.h"

#include "frame/Analytics.h"
#include "frame/GlobalPrefs.h"
#include "match/hud/HudArt.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

namespace {

SpriteLocalizationDefinitionsPair Row(const char* sprite, std::vector<std::string> keys) {
    std::shared_ptr<engine::Sprite> picture;
    // Without a sprite name the picture stays null, which makes the view switch the row's image
    // off.
    if (sprite != nullptr)
        picture = HudArt::Share(SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, sprite));
    return SpriteLocalizationDefinitionsPair(std::move(picture),
                                             std::optional<std::vector<std::string>>(keys));
}

}  // namespace

std::vector<TutorialController::TutorialMessageData> TutorialController::MakeMessages() {
    // The position in this list is the message id. The id constants and the shown marks in the
    // preferences use the same numbers: 0 to 2 for the bid, 3 and 4 for round one, 5 for the
    // coins, 6 for the hints. Inserting or reordering entries would shift them all.
    return {
        {"HelpContentTitle_1",
         {Row(nullptr, {"Tutorial_P0_0_Message"}), Row("ic_user_region", {"Tutorial_P0_1_Message"}),
          Row("ic_user_continent", {"Tutorial_P0_2_Message"}),
          Row("ic_user_goods", {"Tutorial_P0_3_Message"})}},
        {"HelpContentTitle_2",
         {Row("ic_user_region", {"Tutorial_P1_0_Message"}),
          Row("ic_user_continent", {"Tutorial_P1_1_Message"})}},
        {"Tutorial_P2_Title",
         {Row(nullptr, {"Tutorial_P2_0_Message1"}), Row(nullptr, {"Tutorial_P2_0_Message2"})}},
        {"Tutorial_P3_Title",
         {Row(nullptr, {"Tutorial_P3_0_Message0", "Tutorial_P3_0_Message1"}),
          Row("listPointer", {"Tutorial_P3_0_Message2"}), Row("listPointer", {"Tutorial_P3_0_Message3"}),
          Row("listPointer", {"Tutorial_P3_0_Message4"})}},
        {"Tutorial_P4_Title",
         {Row("btn_confirm", {"Tutorial_P4_0_Message"}), Row("btn_undo", {"Tutorial_P4_1_Message"})}},
        {"Coins", {Row("ic_remis_money", {"Tutorial_cardCost", "HelpContent_P4_1_1"})}},
        {"tutorial_hint_title", {Row(nullptr, {"tutorial_zoom"}), Row(nullptr, {"tutorial_leftPanel"})}},
    };
}

void TutorialController::Start() {
    StartRoutine(firstRun());
}

engine::Routine TutorialController::firstRun() {
    tutorialMessages = MakeMessages();
    while (GameState::GameStateInstance() == nullptr) co_await engine::NextFrame();
    gameStateFound_ = true;
}

// Read at each check rather than kept: the driver may replace the game between checks.
const GameState* TutorialController::currentState() const {
    return gameStateFound_ ? GameState::GameStateInstance() : nullptr;
}

int TutorialController::firstUnshown(int from, int to) {
    // Both ends belong to the range: with 0 and 1 shown, (0, 2) gives 2, and once 2 is shown as
    // well it gives -1.
    for (int id = from; id <= to; ++id) {
        if (!GlobalPrefs::WasTutorialMessageShowed(id)) return id;
    }
    return -1;
}

bool TutorialController::CheckIfThereIsAnyMessageToShow() {
    const GameState* state = currentState();
    if (state == nullptr || showingMessageId != -1 || tutorialMessages.empty()) return false;
    int due = -1;
    if (state->GamePhase() == GamePhase::Bid) {
        due = firstUnshown(0, maxMessageIdInBid);
    } else if (state->GamePhase() == GamePhase::Action) {
        const PlayerInfo* current = state->CurrentPlayer();
        if (current == nullptr || current->PlayerType() != PlayerType::Human) return false;
        const int round = state->RoundNumber();
        const bool cardChoice = state->IsCardSelectionOperationExpected();
        if (round == beginingMessageRound) {
            // The opening message goes first; the closing one waits until that was shown and the
            // game expects neither an action nor a card choice.
            if (!GlobalPrefs::WasTutorialMessageShowed(maxMessageIdInTurnBegining)) {
                due = maxMessageIdInTurnBegining;
            } else if (!state->IsAnyActionExpected() && !cardChoice &&
                       !GlobalPrefs::WasTutorialMessageShowed(maxMessageIdInTurnEnd)) {
                due = maxMessageIdInTurnEnd;
            }
        } else if (round == coinsMessageRound) {
            if (!GlobalPrefs::WasTutorialMessageShowed(maxMessageIdCoinsInTurnBegining))
                due = maxMessageIdCoinsInTurnBegining;
        } else if (round == hintMessageRound && !cardChoice) {
            // The range starts at the coins message again, so a player who missed it in round
            // three gets it here before the hints.
            due = firstUnshown(maxMessageIdCoinsInTurnBegining, maxMessageIdZoomInTurnBegining);
        }
    }
    if (due < 0) return false;
    showMessage(due);
    return true;
}

void TutorialController::showMessage(int id) {
    showingMessageId = id;
    const TutorialMessageData& message = tutorialMessages[static_cast<std::size_t>(id)];
    if (tutorialMessageView) {
        tutorialMessageView->Show(message.Paragrafs,
                                  LocalizationTable::Current().Get(message.TitleLocalizationKey),
                                  [this] { onMessageDismissed(); });
    }
    // Marked before the test below, so showing id 6 itself satisfies it and logs the completion.
    GlobalPrefs::SetTutorialMessageAsShowed(id);
    if (GlobalPrefs::WasTutorialMessageShowed(maxMessageIdZoomInTurnBegining))
        Analytics::LogCompleteTutorialEvent();
}

void TutorialController::onMessageDismissed() {
    // Freed first, since the check refuses while an id is set. In the bid, closing message 0 opens
    // 1 and then 2; the close event comes only when nothing follows.
    showingMessageId = -1;
    if (!CheckIfThereIsAnyMessageToShow()) OnCloseTutorialMessagePopUpWindow.Raise();
}

bool TutorialController::AreAllTutorialMessagesShowed() const {
    return GlobalPrefs::WasTutorialMessageShowed(maxMessageIdZoomInTurnBegining);
}

void TutorialController::HideCurrentMessage() {
    // Closes through the view, so onMessageDismissed runs as after a click and may bring up the
    // next due message.
    if (showingMessageId != -1 && tutorialMessageView) tutorialMessageView->Hide();
}
