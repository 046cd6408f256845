#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "frame/ui/EdgePinedPanel.h"
#include "match/hud/HudView.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class LayoutElement;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

enum class GoodsViewVisibleState : int { NoVisible = 0, OwnedGoods = 1, AllGoods = 2 };

class PlayerVictoryPointsAndGoodsView;
class PlayerVictoryPointsView;

// One player's row: crest, name, points, supply counters with their red glows, AI badge and, online,
// whether he is connected.
class PlayerInfoView : public engine::Component {
  public:
    engine::Ref<engine::ui::LayoutElement> playerInfoViewLayoutElement;
    engine::Ref<engine::ui::RectTransform> playerInfoViewRectTransform;
    engine::Ref<engine::ui::RectTransform> headerRectTransform, goodsRectTransform, bottomSumUpRectTransform;
    engine::Ref<engine::ui::Image> playerColorImage, playerAIIconBackgroundImage, playerAIIconImage,
        playerIconImage, playerCrestIconImage, playerCrestMultiplayerIconImage, headerBackgroundImage,
        citiesRedGlowImage, troopsRedGlowImage, moneyRedGlowImage;
    engine::Ref<engine::ui::Text> onlineStatusLabel, playerNameText, totalVictoryPointsText, citiesLeftText,
        troopsLeftText, moneyLeftText;
    engine::Ref<PlayerVictoryPointsAndGoodsView> victoryPointsAndGoodsView;
    engine::Ref<PlayerVictoryPointsView> victoryPointsView;
    // The row's header: a click opens or closes the goods.
    engine::Ref<engine::ui::Button> playerInfoViewButton;

    void Refresh(const HudPlayerView& player);
    void OnPlayerInfoViewClicked();

    int PlayerID() const { return playerId_; }
    GoodsViewVisibleState DefaultGoodsViewVisibleState() const { return defaultGoodsViewVisibleState_; }
    void SetDefaultGoodsViewVisibleState(GoodsViewVisibleState state);
    GoodsViewVisibleState GoodsState() const { return goodsViewVisibleState_; }
    engine::Vector3 WorldPositionToTargetGoodsAnimation() const;
    const std::optional<HudPlayerView>& LastUsedPlayerInfo() const { return lastUsedPlayerInfo_; }

  protected:
    void Update() override;

  private:
    std::optional<HudPlayerView> lastUsedPlayerInfo_;
    GoodsViewVisibleState goodsViewVisibleState_ = GoodsViewVisibleState::OwnedGoods;
    GoodsViewVisibleState defaultGoodsViewVisibleState_ = GoodsViewVisibleState::OwnedGoods;
    int playerId_ = -1;
};

// The column of rows in turn order, shown in the action phase only.
class PlayersPanel : public EdgePinedPanel {
  public:
    engine::Ref<engine::ui::RectTransform> playersViewsContainerRectTransform;
    // The height kept free below the column (the round buttons), in canvas units: a column taller than
    // the room down to it shrinks from its top right to fit, to half its size at the least.
    float bottomClearance = 0;
    static constexpr float minFitScale = 0.5f;
    // Makes one row in the container (the scene's template).
    std::function<PlayerInfoView*(engine::GameObject* container)> playerInfoViewTemplate;

    void Refresh(const HudView& view);
    engine::Vector3 GetWorldPositionToTargetGoodsAnimationOfCurrentPlayer(const HudView& view) const;
    const std::vector<engine::Ref<PlayerInfoView>>& PlayerViews() const { return playerViews; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void fitToHeight(float columnHeight);

    std::vector<engine::Ref<PlayerInfoView>> playerViews;
    std::vector<engine::Ref<engine::ui::RectTransform>> playersViewsRectTransfrom;
};

// The banner of the player on turn: it slides out and back in when the player changes.
class CurrentPlayerPanel : public EdgePinedPanel {
  public:
    enum class SwitichAnimaitonState : int { None = 0, Hiding = 1, Showing = 2 };
    static constexpr float SwitchSlideDuration = 0.49f;

    engine::Ref<engine::ui::Text> playerNameText, citiesNumberLabel, troopsNumberLabel, moneyNumberLabel;
    engine::Ref<engine::ui::Image> playerIconImage, currentPlayerCrestIcon, citiesRedGlowImage,
        troopsRedGlowImage, moneyRedGlowImage;
    engine::Ref<engine::ui::Button> playerIconButton;
    // The face; without one the active-player icon stands in. Filled with the colour to show, it
    // answers whether it could show a face.
    std::function<bool(PlayerColor)> playerAvatar;

    engine::Event<CurrentPlayerPanel*> OnPlayerIconClicked;

    void Refresh(const HudView& view);
    // Null for nobody. A request during a running switch waits for it and replaces an earlier waiting one.
    void SwitchToPlayer(const HudPlayerView* player);
    void OnPlayerIconButtonClicked();

    SwitichAnimaitonState SwitchState() const { return state_; }
    int CurrentPlayerID() const { return currentPlayerID; }

  protected:
    void Start() override;

  private:
    struct Request {
        std::optional<HudPlayerView> player;
    };
    engine::Routine switchRoutine(std::optional<HudPlayerView> player);
    void setupViews(const HudPlayerView& player);
    void startSwitch(std::optional<HudPlayerView> player);

    SwitichAnimaitonState state_ = SwitichAnimaitonState::None;
    int currentPlayerID = -1;
    std::optional<HudPlayerView> switchTarget_;
    std::optional<Request> pending_;
};

// The widget trees of the scene, in the flat style: a row of the players panel and the banner.
PlayerInfoView* BuildPlayerInfoView(engine::GameObject* container);
PlayersPanel* BuildPlayersPanel(engine::GameObject* canvas);
CurrentPlayerPanel* BuildCurrentPlayerPanel(engine::GameObject* canvas);
