#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "menus/MainMenuWindowTemplate.h"
#include "rules/Enums.h"
#include "rules/NewGameData.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class PlayerAvatar;
class PlayerColorSelectionPanel;
class TarqInputField;

// One seat of the new game: editable name, type (arrows), colour (a click on the face takes the next free
// one), remove button.
class PlayerListElement : public engine::Component {
  public:
    engine::Ref<TarqInputField> playerNameInput;
    engine::Ref<engine::ui::Button> removePlayerButton;
    engine::Ref<engine::ui::Button> playerTypeIncreaseButton, playerTypeDecreaseButton;
    engine::Ref<engine::ui::Button> playerCharacterButton;
    engine::Ref<engine::ui::Text> playerTypeLabel;
    engine::Ref<engine::ui::Image> playerCharacterIconImage;
    engine::Ref<PlayerAvatar> playerAvatar;
    engine::Ref<engine::ui::Image> playerCharacterBackgroundFrameImage, playerCrestIconImage,
        playerAIIconBackgroundImage, playerAIIconImage, nameBackgroundImage;
    engine::Event<PlayerListElement*> OnRemovePlayer, OnSelectPlayer, OnPlayerTypeChanged;

    std::string PlayerName() const;
    void SetPlayerName(const std::string& name);
    ::PlayerType PlayerType() const { return playerType; }
    void SetPlayerType(::PlayerType type);
    ::PlayerColor PlayerColor() const { return playerColor; }
    void SetPlayerColor(::PlayerColor color);

    void OnChangePlayerTypeButtonClicked(bool increase);
    void OnPlayerIconButtonClicked() { OnSelectPlayer.Raise(this); }
    void OnPlayerRemoveButtonClicked();

    // The next and previous type of the cycle Human, AIEasy, AIMedium, AIHard (AITest: Human / AIHard).
    static ::PlayerType NextType(::PlayerType type, bool increase);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    ::PlayerType playerType = ::PlayerType::Human;
    ::PlayerColor playerColor = ::PlayerColor::NoColor;
};

// The last step of a new offline game: two to five seats, at least one human; the confirm stores the
// setup as preferred, shuffles the seats and starts the match.
class PlayersListWindow : public MainMenuWindowTemplate {
  public:
    static constexpr int maxPlayers = 5;
    static constexpr int minPlayers = 2;

    // Makes one row in the container (the scene's template).
    std::function<PlayerListElement*(engine::GameObject* container)> playerListElementPrefab;
    engine::Ref<engine::ui::Button> addPlayerButton;
    engine::Ref<engine::ui::Button> randomButton;
    engine::Ref<engine::GameObject> playersListContainer;
    std::vector<engine::Ref<PlayerListElement>> players;

    void OnConfirmButtonClicked() override;
    void OnAddPlayerButtonClicked();
    void OnRandomButtonClicked();
    void OnRemovePlayer(PlayerListElement* row);
    void OnSelectPlayer(PlayerListElement* row);
    void OnPlayerTypeChanged(PlayerListElement* row);
    void OnNamePopUpClosed(bool actionConfirmed, const std::string& name);

    bool isCurrentPlayersListLegalForStartGame() const;
    // Six flags by colour value (NoColor..Yellow): taken by a row (index 0 stays free).
    std::vector<bool> availableColors(const PlayerListElement* except = nullptr) const;
    std::string getUniqueAIPlayerNameForColor(::PlayerColor color, const PlayerListElement* except) const;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void addNewPlayer();
    void removeRow(PlayerListElement* row, bool destroy);
    void setPlayerListFromList(const NewGameData::PlayersList& list);
    void updateButtonsStatus();
    bool isAnyHumanOnPlayerList() const;
    ::PlayerColor randomFreeColor(const std::vector<bool>& flags) const;
};

// A window that sets one seat's type and colour; no window of this build opens it or listens to it.
class PlayerSettingsWindow : public MainMenuWindowTemplate {
  public:
    engine::Ref<PlayerColorSelectionPanel> playerColorSelectionPanel;
    engine::Ref<engine::ui::Text> playerTypeLabel;
    ::PlayerType currentPlayerType = ::PlayerType::Human;
    engine::Event<PlayerSettingsWindow*, ::PlayerColor, ::PlayerType> OnPlayerSettingsConfirmed;

    void Setup(::PlayerType playerType, ::PlayerColor playerColor, const std::vector<bool>& avaiableColors);
    void OnChangePlayerTypeButtonClicked();
    void OnConfirmButtonClicked() override;
};
