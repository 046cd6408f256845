#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "match/hud/HudView.h"

class PlayerAvatar;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// A player's header: face (or his icon), crest, name, AI badge and the winner glow. Shared by the
// choose-player panel, the surrender pop-up and the result rows.
class PlayerResultHeader : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Image> playerCharacterIconImage, playerCharacterBackgroundFrameImage,
        playerCrestIconImage, playerAIIconBackgroundImage, playerAIIconImage, nameBackgroundImage,
        winnerGlowImage;
    engine::Ref<PlayerAvatar> playerAvatar;

    void Setup(const HudPlayerView& player);
    bool WinnerGlowOn() const;
    void SetWinnerGlowOn(bool on);
};

PlayerResultHeader* BuildPlayerResultHeader(engine::GameObject* parent);
