#pragma once

#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "menus/MainMenuWindowTemplate.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine::ui
class HorizontalPicker;

// One map card: picture, name, the marker of maps with more rules, and the description behind the main
// content (info and close-info buttons fade between them). A click on the card tells the window, but only
// while the main content is fully shown.
class MapListElement : public engine::Component {
  public:
    static constexpr int defaultMinFontSize = 16;
    static constexpr float descriptionFadeDuration = 0.4f;

    engine::Ref<engine::ui::Image> mapIcon;
    engine::Ref<engine::ui::Text> mapNameLabel;
    engine::Ref<engine::ui::Text> mapDescriptionLabel;
    engine::Ref<engine::ui::Button> mapButton;
    engine::Ref<engine::ui::Button> infoButton, closeInfoButton;
    engine::Ref<engine::GameObject> newRulesContainer;
    engine::Ref<engine::ui::CanvasGroup> mainContentCanvasGroup;
    engine::Event<MapListElement*> OnMapClicked;

    int MapNumber() const { return mapNumber_; }
    void Setup(int mapNumber);
    void Refresh();
    void OnInfoButtonClicked() { setMapDescriptionVisibility(true, true); }
    void OnCloseInfoButtonClicked() { setMapDescriptionVisibility(false, true); }
    bool IsDescriptionShown() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void setMapDescriptionVisibility(bool visible, bool animated);
    void refreshInfoButtons();
    int mapNumber_ = 0;
};

// The three rule options; each change writes them into the new-game settings at once.
class GameSettingsPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Toggle> goodsTokensToggle, threeGamesSetToggle, mountainsExpansionToggle;

    bool GoodTokens() const;
    bool ThreeGamesSet() const;
    bool MountainsExpansion() const;
    void SetGoodTokens(bool on);
    void SetThreeGamesSet(bool on);
    void SetMountainsExpansion(bool on);
    void OnToggleValueChanged() { saveGameData(); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void saveGameData();
};

// The first step of a new game: the seven maps on a carousel and the rule options; the confirm (its
// button, Return, or a click on the centred card) takes the centred map and goes on to the players
// (offline) or the new-room form (online).
class MapsWindow : public MainMenuWindowTemplate {
  public:
    // Makes one card under the container (the scene's template).
    std::function<MapListElement*(engine::GameObject* container)> mapListElementPrefab;
    engine::Ref<GameSettingsPanel> gameSettingsPanel;
    engine::Ref<MainMenuWindowTemplate> playersWindow;
    engine::Ref<MainMenuWindowTemplate> multiplayerNewRoomSettings;
    engine::Ref<engine::ui::RectTransform> mapsListContainerTransform;
    engine::Ref<HorizontalPicker> mapsPicker;
    std::vector<engine::Ref<MapListElement>> maps;

    void OnConfirmButtonClicked() override;
    // Builds the next of the seven cards; false once all are there. The window builds what is left when
    // it wakes; built ahead, one a frame, they cost its first frame nothing.
    bool BuildNextCard();
    void OnMapSelected(MapListElement* mapListElement);
    void OnMapClicked(MapListElement* mapListElement);
    void OnCurrentElementChanged(int newCurrentElement);
    void OnUserDisconnected();
    void OnRenewSessionnResult(bool success, const std::string& errorMessage);
    MapListElement* CenteredCard() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    int cardsBuilt_ = 0;
    void refreshConfirmButton();
};

// A window with the option panel alone that goes on to the players; no window of this build opens it.
class GameSettingsWindow : public MainMenuWindowTemplate {
  public:
    engine::Ref<MainMenuWindowTemplate> playersWindow;
    engine::Ref<GameSettingsPanel> gameSettingsPanel;

    void OnConfirmButtonClicked() override;
};
