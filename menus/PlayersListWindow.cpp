/*
 * Edits the seats of a new game as a list of rows and starts the match from them. A row changes
 * its own type and raises events; the window answers by updating its list, picking the next colour
 * and switching the add and confirm buttons. Opening the window keeps a legal list or refills it
 * from the stored preference, then tops it up to the minimum. Confirming gives colourless rows a
 * colour, copies the rows to NewGameData, saves them, shuffles them and hands them to the scene
 * loader. A separate settings window reports one seat's type and colour through an event.
 */
#include "menus/PlayersListWindow.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/SceneLoader.h"
#include "frame/ui/TarqInputField.h"
#include "match/hud/HudArt.h"
#include "match/hud/PlayerAvatar.h"
#include "menus/InputPopUpWindow.h"
#include "menus/PlayerColorChoice.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

using engine::ui::Button;

namespace {
std::string Localized(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

// Colours 1 to 5 can be played; NoColor and stored numbers outside the enum fail the test.
bool IsKnownColor(PlayerColor c) {
    return static_cast<int>(c) >= 1 && static_cast<int>(c) <= 5;
}
}  // namespace

// ---- PlayerListElement

void PlayerListElement::Awake() {
    if (removePlayerButton)
        removePlayerButton->onClick.Subscribe([this](Button*) { OnPlayerRemoveButtonClicked(); }, this);
    if (playerTypeIncreaseButton)
        playerTypeIncreaseButton->onClick.Subscribe(
            [this](Button*) { OnChangePlayerTypeButtonClicked(true); }, this);
    if (playerTypeDecreaseButton)
        playerTypeDecreaseButton->onClick.Subscribe(
            [this](Button*) { OnChangePlayerTypeButtonClicked(false); }, this);
    if (playerCharacterButton)
        playerCharacterButton->onClick.Subscribe([this](Button*) { OnPlayerIconButtonClicked(); }, this);
}

void PlayerListElement::OnDestroy() {
    // The subscriptions made in Awake capture this row, so they must go before it does.
    for (const auto& b :
         {removePlayerButton, playerTypeIncreaseButton, playerTypeDecreaseButton, playerCharacterButton})
        if (b) b->onClick.UnsubscribeAll(this);
}

std::string PlayerListElement::PlayerName() const {
    return playerNameInput ? playerNameInput->text() : std::string();
}

void PlayerListElement::SetPlayerName(const std::string& name) {
    if (playerNameInput) playerNameInput->SetText(name);
}

void PlayerListElement::SetPlayerColor(::PlayerColor color) {
    playerColor = color;
    if (!playerCharacterIconImage) return;
    playerCharacterIconImage->SetSprite(
        HudArt::Share(GlobalConsts::GetActivePlayerSptiteFromPlayerColor(color)));
    if (playerAvatar) playerAvatar->SetPlayerColor(color);
    const bool faceShown = playerAvatar && playerAvatar->PlayerColor() != ::PlayerColor::NoColor;
    playerCharacterIconImage->SetEnabled(!faceShown);
    if (playerCrestIconImage)
        playerCrestIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetCrestIconSptiteFromPlayerColor(color)));
    const engine::Color tint = GlobalConsts::GetColorFromPlayerColor(color);
    if (playerCharacterBackgroundFrameImage) playerCharacterBackgroundFrameImage->color = tint;
    if (nameBackgroundImage) nameBackgroundImage->color = tint;
    if (playerAIIconBackgroundImage) playerAIIconBackgroundImage->color = tint;
    if (playerAIIconImage)
        playerAIIconImage->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(color);
}

void PlayerListElement::SetPlayerType(::PlayerType type) {
    if (playerAIIconBackgroundImage) {
        playerAIIconBackgroundImage->gameObject()->SetActive(type != ::PlayerType::Human);
        if (playerAIIconImage)
            playerAIIconImage->SetSprite(HudArt::Share(GlobalConsts::GetAIIconForPlayerType(type)));
    }
    if (playerTypeLabel) playerTypeLabel->text = GlobalConsts::GetPlayerTypeName(type);
    // Stored before the event is raised, since the window's handler reads the type back to see
    // whether a human is left. The event goes out even if the type is the same as before.
    playerType = type;
    OnPlayerTypeChanged.Raise(this);
}

::PlayerType PlayerListElement::NextType(::PlayerType type, bool increase) {
    using T = ::PlayerType;
    // Stepping up from AIEasy gives AIMedium, AIHard and then Human; stepping down from Human
    // wraps to AIHard. A value outside the cycle enters it at one of its ends.
    switch (type) {
        case T::Human:
            return increase ? T::AIEasy : T::AIHard;
        case T::AIEasy:
            return increase ? T::AIMedium : T::Human;
        case T::AIMedium:
            return increase ? T::AIHard : T::AIEasy;
        case T::AIHard:
            return increase ? T::Human : T::AIMedium;
        default:
            return increase ? T::Human : T::AIHard;
    }
}

void PlayerListElement::OnChangePlayerTypeButtonClicked(bool increase) {
    SetPlayerType(NextType(playerType, increase));
}

void PlayerListElement::OnPlayerRemoveButtonClicked() {
    // Raised while the row still exists, so the window can find it in its list and drop it; the
    // object is destroyed afterwards.
    OnRemovePlayer.Raise(this);
    engine::Destroy(gameObject());
}

// ---- PlayersListWindow

void PlayersListWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    if (addPlayerButton)
        addPlayerButton->onClick.Subscribe([this](Button*) { OnAddPlayerButtonClicked(); }, this);
    if (randomButton) randomButton->onClick.Subscribe([this](Button*) { OnRandomButtonClicked(); }, this);
}

void PlayersListWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    // A list that is still legal from an earlier opening keeps its edits. Otherwise the stored
    // players replace it and the loop below fills up to two rows; with nothing stored that gives
    // one human and one AIEasy.
    if (!isCurrentPlayersListLegalForStartGame())
        setPlayerListFromList(GlobalPrefs::GetPlayersPreferredData());
    while (static_cast<int>(players.size()) < minPlayers && playerListElementPrefab) addNewPlayer();
    updateButtonsStatus();
}

bool PlayersListWindow::isAnyHumanOnPlayerList() const {
    for (const auto& row : players)
        if (row && row->PlayerType() == PlayerType::Human) return true;
    return false;
}

bool PlayersListWindow::isCurrentPlayersListLegalForStartGame() const {
    const int count = static_cast<int>(players.size());
    return count >= minPlayers && count <= maxPlayers && isAnyHumanOnPlayerList();
}

void PlayersListWindow::updateButtonsStatus() {
    if (addPlayerButton) addPlayerButton->SetInteractable(static_cast<int>(players.size()) < maxPlayers);
    // Confirm follows the list's legality, so anything that changes a row's type or the number of
    // rows has to end up here.
    if (confirmButton) confirmButton->SetInteractable(isCurrentPlayersListLegalForStartGame());
}

std::vector<bool> PlayersListWindow::availableColors(const PlayerListElement* except) const {
    // True means free. Rows coloured 2 and 5 give true, true, false, true, true, false. A row with
    // NoColor takes nothing, and the row passed as except doesn't block its own colour.
    std::vector<bool> flags(6, true);
    for (const auto& row : players) {
        if (!row || row.get() == except) continue;
        const int c = static_cast<int>(row->PlayerColor());
        if (c >= 1 && c <= 5) flags[static_cast<std::size_t>(c)] = false;
    }
    return flags;
}

PlayerColor PlayersListWindow::randomFreeColor(const std::vector<bool>& flags) const {
    std::vector<PlayerColor> free;
    // Expects six flags indexed by colour value and skips index 0, so NoColor comes back only when
    // all five are taken.
    for (int c = 1; c <= 5; ++c)
        if (flags[static_cast<std::size_t>(c)]) free.push_back(static_cast<PlayerColor>(c));
    if (free.empty()) return PlayerColor::NoColor;
    // The upper bound is exclusive: with colours 1, 3 and 4 free, the index runs from 0 to 2.
    return free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

std::string PlayersListWindow::getUniqueAIPlayerNameForColor(PlayerColor color,
                                                             const PlayerListElement* except) const {
    // The colour decides which list of names is used, so a row needs its colour before it asks for
    // a name.
    const bool male = GlobalConsts::GetGenderForPlayerColor(color);
    const int count = male ? GlobalConsts::AiMaleNamesCount : GlobalConsts::AiFemaleNamesCount;
    // Searches from the last name down to index 0 and takes the first that no other row bears,
    // names typed by the user included. With ten names and the last one in use, index 8 is
    // returned. If none is left, the shared default name is returned, which may then appear twice.
    for (int i = count - 1; i >= 0; --i) {
        const std::string candidate = GlobalConsts::GetAIPlayerName(i, male);
        bool taken = false;
        for (const auto& row : players)
            if (row && row.get() != except && row->PlayerName() == candidate) taken = true;
        if (!taken) return candidate;
    }
    return GlobalConsts::GetDefaultAIPlayerName(male);
}

// Makes a row and gives it colour, type and name before it joins the list. Without a factory or
// container, or if the factory returns null, the list stays as it was, so callers can't count on a
// new row.
void PlayersListWindow::addNewPlayer() {
    if (!playerListElementPrefab || !playersListContainer) return;
    PlayerListElement* row = playerListElementPrefab(playersListContainer.get());
    if (row == nullptr) return;
    // New rows go right before the add button, which stays last.
    if (addPlayerButton && addPlayerButton->gameObject()->transform().parent() != nullptr) {
        engine::GameObject* container = playersListContainer.get();
        for (std::size_t i = 0; i < container->childCount(); ++i)
            if (container->GetChild(i) == addPlayerButton->gameObject()) {
                row->gameObject()->SetSiblingIndex(i);
                break;
            }
    }
    const std::vector<bool> flags = availableColors();
    // A random free colour comes first as the fallback; a human row swaps it for the preferred one
    // below if these same flags show that as free.
    row->SetPlayerColor(randomFreeColor(flags));
    // The new row isn't in the list yet. It starts out as Human by default, so adding it earlier
    // would make this test succeed on the row itself and no human seat would be set up.
    if (isAnyHumanOnPlayerList()) {
        row->SetPlayerType(PlayerType::AIEasy);
        row->SetPlayerName(getUniqueAIPlayerNameForColor(row->PlayerColor(), row));
    } else {
        const NewGameData::PlayerData human = GlobalPrefs::GetHumanPlayerPreferredData();
        row->SetPlayerName(human.PlayerName);
        row->SetPlayerType(PlayerType::Human);
        const int preferred = static_cast<int>(human.PlayerColor);
        if (preferred >= 1 && preferred <= 5 && flags[static_cast<std::size_t>(preferred)])
            row->SetPlayerColor(human.PlayerColor);
        // A stored name equal to the localized default counts as not chosen yet, so the player is
        // asked for one. The answer comes back through OnNamePopUpClosed.
        if (row->PlayerName() == Localized("HumanName")) {
            if (InputPopUpWindow* prompt = InputPopUpWindow::Instance())
                prompt->Show(
                    InputPopUpWindow::ContentType::Name, "...",
                    [this](bool confirmed, const std::string& name) { OnNamePopUpClosed(confirmed, name); },
                    Localized("EnterYourName"));
        }
    }
    players.emplace_back(row);
    // Subscribed after the setup above, so setting the first type doesn't call the window; the
    // update at the end covers it.
    row->OnRemovePlayer.Subscribe([this](PlayerListElement* r) { OnRemovePlayer(r); }, this);
    row->OnSelectPlayer.Subscribe([this](PlayerListElement* r) { OnSelectPlayer(r); }, this);
    row->OnPlayerTypeChanged.Subscribe([this](PlayerListElement* r) { OnPlayerTypeChanged(r); }, this);
    updateButtonsStatus();
}

void PlayersListWindow::OnAddPlayerButtonClicked() {
    if (static_cast<int>(players.size()) < maxPlayers) addNewPlayer();
}

void PlayersListWindow::removeRow(PlayerListElement* row, bool destroy) {
    // Empty references are swept out along with the given row, since they would still count
    // towards the number of seats.
    std::erase_if(players, [row](const engine::Ref<PlayerListElement>& r) { return !r || r.get() == row; });
    if (destroy && row != nullptr) engine::Destroy(row->gameObject());
}

void PlayersListWindow::OnRemovePlayer(PlayerListElement* row) {
    // Not destroyed here: the row that raised the event destroys itself once the handlers return.
    removeRow(row, false);
    updateButtonsStatus();
}

void PlayersListWindow::OnSelectPlayer(PlayerListElement* row) {
    if (row == nullptr) return;
    const std::vector<bool> flags = availableColors();  // the row's own colour counts as taken
    const int own = static_cast<int>(row->PlayerColor());
    // Looks upward from the current colour, then wraps round to 1. A row with colour 4, while 5
    // and 1 are taken, moves to 2. A row with NoColor starts at 1, and if nothing is free the row
    // keeps what it has.
    int next = 0;
    for (int c = own + 1; c <= 5 && next == 0; ++c)
        if (c >= 1 && flags[static_cast<std::size_t>(c)]) next = c;
    for (int c = 1; c < own && next == 0; ++c)
        if (flags[static_cast<std::size_t>(c)]) next = c;
    if (next == 0) return;
    row->SetPlayerColor(static_cast<PlayerColor>(next));
    // The name list depends on the colour, so a computer player is renamed with each change, even
    // over a typed name. A human keeps theirs.
    if (row->PlayerType() != PlayerType::Human)
        row->SetPlayerName(getUniqueAIPlayerNameForColor(row->PlayerColor(), row));
}

void PlayersListWindow::OnPlayerTypeChanged(PlayerListElement*) {
    updateButtonsStatus();
}

void PlayersListWindow::OnNamePopUpClosed(bool actionConfirmed, const std::string& name) {
    if (!actionConfirmed) return;
    // The row is looked up when the answer arrives, not remembered from when the prompt opened, so
    // the name goes to the first human row of the list as it is now.
    for (const auto& row : players) {
        if (row && row->PlayerType() == PlayerType::Human) {
            row->SetPlayerName(name.empty() ? Localized("HumanName") : name);
            return;
        }
    }
}

void PlayersListWindow::OnRandomButtonClicked() {
    // The list has to be empty before refilling: the first row added then becomes the human, and
    // colours and names are drawn without regard to the old rows.
    while (!players.empty()) {
        engine::Ref<PlayerListElement> last = players.back();
        players.pop_back();
        if (last) engine::Destroy(last->gameObject());
    }
    // The upper bound is exclusive, hence the + 1: Range(2, 6) gives 2 to 5 seats.
    const int count = engine::Random::Range(minPlayers, maxPlayers + 1);
    while (static_cast<int>(players.size()) < count && playerListElementPrefab) addNewPlayer();
    static constexpr PlayerType levels[] = {PlayerType::AIEasy, PlayerType::AIMedium, PlayerType::AIHard};
    // addNewPlayer makes each computer player AIEasy, so the levels are drawn afterwards. Names
    // stay, as they depend on colour and not on level.
    for (const auto& row : players)
        if (row && row->PlayerType() != PlayerType::Human)
            row->SetPlayerType(levels[engine::Random::Range(0, 3)]);
    updateButtonsStatus();
}

void PlayersListWindow::setPlayerListFromList(const NewGameData::PlayersList& list) {
    // Surplus rows go from the end; the rest are reused and overwritten below. Five rows and a
    // stored list of three lose the last two.
    while (players.size() > list.size()) {
        engine::Ref<PlayerListElement> last = players.back();
        players.pop_back();
        if (last) engine::Destroy(last->gameObject());
    }
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(maxPlayers); ++i) {
        if (i >= players.size()) addNewPlayer();
        // addNewPlayer may have added nothing; stopping here avoids indexing past the end.
        if (i >= players.size()) break;
        PlayerListElement* row = players[i].get();
        if (row == nullptr) continue;
        // Stored entries are taken as they are; an unknown colour shows none and gets one on confirm.
        row->SetPlayerColor(IsKnownColor(list[i].PlayerColor) ? list[i].PlayerColor : PlayerColor::NoColor);
        row->SetPlayerName(list[i].PlayerName);
        // Checked as a number because a stored value may lie outside the enum; anything but 0 to 4
        // becomes AIEasy.
        const int type = static_cast<int>(list[i].PlayerType);
        row->SetPlayerType(type >= 0 && type <= 4 ? list[i].PlayerType : PlayerType::AIEasy);
    }
    updateButtonsStatus();
}

void PlayersListWindow::OnConfirmButtonClicked() {
    if (!isCurrentPlayersListLegalForStartGame()) return;
    NewGameData::PlayersList seats;
    for (const auto& row : players) {
        if (!row) continue;
        // Each colour is set before the next row is looked at, so two colourless rows can't draw
        // the same one. There is always one to draw: at most five rows passed the check above, so
        // the others take four colours at most.
        if (row->PlayerColor() == PlayerColor::NoColor)
            row->SetPlayerColor(randomFreeColor(availableColors()));
        seats.emplace_back(row->PlayerName(), row->PlayerColor(), row->PlayerType());
    }
    NewGameData& data = NewGameData::Instance();
    data.PlayersData = seats;
    // Saved before the shuffle, so the preference keeps the order shown on screen and only the
    // match gets the mixed seats.
    data.SaveCurrentDataAsPreferred();
    data.ShufflePlayersData();
    if (SceneLoader* loader = SceneLoader::Instance()) loader->LoadNewGame(data);
}

// ---- PlayerSettingsWindow

void PlayerSettingsWindow::Setup(PlayerType playerType, PlayerColor, const std::vector<bool>&) {
    currentPlayerType = playerType;
    if (playerTypeLabel) playerTypeLabel->text = GlobalConsts::GetPlayerTypeName(playerType);
}

void PlayerSettingsWindow::OnChangePlayerTypeButtonClicked() {
    // Adding 1 relies on the types being numbered in cycle order. AIHard and AITest are caught
    // first and wrap to Human, so the step never runs past them.
    currentPlayerType = currentPlayerType == PlayerType::AIHard || currentPlayerType == PlayerType::AITest
                            ? PlayerType::Human
                            : static_cast<PlayerType>(static_cast<int>(currentPlayerType) + 1);
    if (playerTypeLabel) playerTypeLabel->text = GlobalConsts::GetPlayerTypeName(currentPlayerType);
}

void PlayerSettingsWindow::OnConfirmButtonClicked() {
    // NoColor is reported if there is no panel or nothing was picked in it.
    const PlayerColor color =
        playerColorSelectionPanel ? playerColorSelectionPanel->SelectedPlayerColor() : PlayerColor::NoColor;
    OnPlayerSettingsConfirmed.Raise(this, color, currentPlayerType);
    BackToPreviousWindow();
}
