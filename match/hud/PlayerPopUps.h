#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/ui/PopUpWindow.h"

class PlayerAvatar;
class PlayerInfo;
class PlayerResultHeader;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// Announces the local human player whose turn begins and closes itself after 1.65 s, or earlier at a
// tap on it or its background; either way the handler hears false, once.
//
// Usage (the driver, at the start of a local human turn outside a replay):
//   PopUpWindowPlayerTurn::Instance()->Show(*state.CurrentPlayer(), [](bool) {
//       /* tutorial message or hint, last-round notice, animated menu-button refresh */ });
class PopUpWindowPlayerTurn : public PopUpWindow {
  public:
    static constexpr float keepPopUpTime = 1.25f;

    engine::Ref<engine::ui::Image> playerIconImage;
    engine::Ref<PlayerAvatar> playerAvatar;
    // Not in the Part's fields: the player's name under the title (hot-seat games share the device).
    engine::Ref<engine::ui::Text> playerNameLabel;

    // The pop-up of the current match scene (set at its first run); none between scenes.
    static PopUpWindowPlayerTurn* Instance();

    void Show(const PlayerInfo& playerInfo,
              OnCloseWindowWithConfirmOptionHandler closeWindowWithConfirmOptionHandler);
    void OnCancelButtonClicked() override;
    void afterFadeOutWindowOperations() override;

  protected:
    void StartUp() override;
    void TearDown() override;

  private:
    engine::Routine closeAfterKeepTime();
    engine::RoutineHandle keepRoutine_;
};

// Announces that a player gave up ("SurrenderedKey" with his name); it stays until closed.
//
// Usage: PopUpWindowPlayerSurrender::Instance()->Show(*state.players[id], {});
class PopUpWindowPlayerSurrender : public PopUpWindow {
  public:
    engine::Ref<PlayerResultHeader> playerView;

    static PopUpWindowPlayerSurrender* Instance();

    void Show(const PlayerInfo& playerInfo,
              OnCloseWindowWithConfirmOptionHandler closeWindowWithConfirmOptionHandler);

  protected:
    void StartUp() override;
    void TearDown() override;
};

namespace engine {
class GameObject;
}
// Full-screen under the HUD canvas, hidden until shown.
PopUpWindowPlayerTurn* BuildPopUpWindowPlayerTurn(engine::GameObject* parent);
PopUpWindowPlayerSurrender* BuildPopUpWindowPlayerSurrender(engine::GameObject* parent);
