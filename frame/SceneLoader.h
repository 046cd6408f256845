#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/NewGameData.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
class ComplexGameInfo;
class GameState;

// The menu window to open once the menu scene has loaded.
enum class WindowToLoad : std::int32_t {
    MainMenu = 0,
    Settings = 1,
    Help = 2,
    MultiplayerRooms = 3,
    Feedback = 4,
    LastOpenedRoom = 5,
};

// Who keeps the game a road has set up: the match scene's owner object takes the new state and its board
// (the match driver later), so that they live as long as the scene.
class MatchHolder : public engine::Component {
  public:
    std::shared_ptr<GameState> gameState;
};

// Every change of scene after the launch: one object that survives all scene changes, owns the loading
// screen and runs each road (new game, autosave, online game, menu) as a frame-stepped routine.
class SceneLoader : public engine::Component {
  public:
    static constexpr const char* gameplaySceneName = "GamePlay";
    static constexpr const char* mainMenuSceneName = "MainMenu";
    static constexpr const char* templatePath = "Main Menu Prefabs/Scene Loader Canvas";
    static constexpr float fadeDuration = 0.4f;

    engine::ui::CanvasGroup* loaderCanvasGroup = nullptr;
    engine::ui::Text* loadingLabel = nullptr;
    // The progress mark, turned while shown (may be absent).
    engine::GameObject* progressMark = nullptr;
    // The loading screen's pictures from the menu's atlas, with their sprite names: let go while a match
    // runs, which shows nothing else of that atlas.
    std::vector<std::pair<engine::ui::Image*, std::string>> menuPictures;

    static SceneLoader* Instance();
    // Tests and the template: whether a loader is registered now.
    static SceneLoader* Registered() { return singletonInstance; }
    // Registers the loader template with its loading screen in the current engine.
    static void RegisterTemplate();

    void LoadNewGame(const NewGameData& newGameData, std::function<void()> callbackOnGameLoad = {});
    void LoadAutosavedGame(bool formatedString);
    void LoadMultiplayerGame(bool firstLoad);
    void LoadMainMenu(WindowToLoad windowToLoad);
    void LoadLastRoomWindow();

    bool IsLoadingScreenShown() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Lets the menus' pictures go once a match is shown.
    void ReleaseMenuPictures();
    engine::Routine showLoadingScreen();
    engine::Routine hideLoadingScreen();
    engine::Routine fade(float from, float to);
    engine::Routine loadScene(const char* name);
    engine::Routine loadNewGame(NewGameData newGameData, std::function<void()> callbackOnGameLoad);
    engine::Routine loadGameplaySceneWithComplexGameInfo(std::shared_ptr<ComplexGameInfo> info,
                                                         std::shared_ptr<bool> succeeded);
    engine::Routine loadAutosavedGame(std::shared_ptr<ComplexGameInfo> info);
    engine::Routine loadMultiplayerGame(std::shared_ptr<ComplexGameInfo> info, bool firstLoad);
    engine::Routine loadMainMenu(WindowToLoad windowToLoad);
    // A road that cannot go on: servicing off when the road had turned it on, the loading screen hidden,
    // the error shown.
    engine::Routine failRoad(const std::string& message, bool backToMenu, bool servicing);

    static inline SceneLoader* singletonInstance = nullptr;
};

// A scene component that loads a scene by build index at once; a scene control may be bound to it.
class Navigator : public engine::Component {
  public:
    void NavigateTo(int level);
};
