#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "match/hud/HudView.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

enum class BidOrderViewState : int { Bid = 0, BidResult = 1, SelectingFirstPlayer = 2 };

// One numbered seat of the circle.
class PlayerBidOrderSlot : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> placeLabel;
    engine::Ref<engine::ui::CanvasGroup> bidOrderSlotCanvasGroup;

    void SetupPlace(int place);
    void SetupVisible(bool visible);
    void SetToLocalPosition(engine::Vector3 position);
    engine::ui::RectTransform* RectTransform() const;
};

// One player's token: his icon and crest, the AI badge, the bid badge and the winner glow.
class PlayerOrderView : public engine::Component {
  public:
    static constexpr float PercentPerSecond = 3.3333333f;

    engine::Ref<engine::ui::Image> crestIconImage, aiIconBackgroundImage, aiIconImage, playerMainIconImage,
        playerMainIconBackgroundFrameImage, bidValueBackgroundImage, winnerGlowImage;
    engine::Ref<engine::ui::Text> bidValueLabel;
    engine::Ref<engine::ui::Button> playerOrderViewButton;

    engine::Event<PlayerOrderView*> OnPlayerOrderViewClicked;

    void Setup(const HudPlayerView& playerInfo, int bidValue);
    void SetupState(BidOrderViewState state, bool interactable);
    void SetToLocalPosition(engine::Vector3 position, bool animated,
                            const std::vector<engine::Vector3>* path);
    void OnClick() { OnPlayerOrderViewClicked.Raise(this); }

    bool WinnerGlowOn() const;
    void SetWinnerGlowOn(bool on);
    bool Interactable() const;
    void SetInteractable(bool on);
    BidOrderViewState PlayerOrderViewState() const { return state_; }
    int BidValue() const { return bidValue; }
    bool AnimationRunning() const { return animationRunning; }
    const std::vector<engine::Vector3>& MoveAnimationPath() const { return moveAnimationPath; }

  protected:
    void Start() override;
    void Update() override;

  private:
    int bidValue = -1;
    BidOrderViewState state_ = BidOrderViewState::Bid;
    std::vector<engine::Vector3> moveAnimationPath;
    float percentPerSecond = 0;
    bool animationRunning = false;
    float percentOfMove = 0;
};

// The players of the bid as tokens on an ellipse of seats, clockwise from the top.
class BidOrderView : public engine::Component {
  public:
    static constexpr float maxPlayerViewPositionX = 77.0f;
    static constexpr float maxPlayerViewPositionY = 90.0f;
    static constexpr int DefaultMarkersCount = 24;

    // The scene's templates of a seat and a token, made under the given parent.
    std::function<PlayerBidOrderSlot*(engine::GameObject*)> slotTemplate;
    std::function<PlayerOrderView*(engine::GameObject*)> playerViewTemplate;
    // Way-points on the ellipse (local positions once laid out); the count is the scene's.
    int markersCount = DefaultMarkersCount;

    engine::Event<BidOrderView*, int> OnPlayerOrderViewClickedInBidResultState;

    // A bid list of another length than the players is padded with -1 or cut, in the caller's list too.
    void Setup(const std::vector<HudPlayerView>* playersToDisplay, std::vector<int>* bidValues,
               int startPlayerID, BidOrderViewState state, bool interactable);
    void SetPlayerAsFirst(int playerID, bool animated);
    void RotateBidOrder(bool rightDirection);
    void HighlightPlayer(int playerID);
    void RefreshBidValues(std::vector<int>* bidValues);
    void SetupState(BidOrderViewState state);

    int StartPlayerID() const { return startPlayerID_; }
    BidOrderViewState State() const { return state_; }
    void SetState(BidOrderViewState state) { state_ = state; }
    bool Interactable() const { return interactable; }

    const std::vector<engine::Ref<PlayerBidOrderSlot>>& Slots() const { return slots; }
    const std::vector<engine::Ref<PlayerOrderView>>& PlayersViews() const { return playersViews; }
    const std::vector<engine::Vector3>& Markers() const { return markers; }

    // Clockwise from the top: angle a at (sin a * 77, cos a * 90).
    static engine::Vector3 PointOnEllipse(float angle);
    // The seats of n players.
    static std::vector<engine::Vector3> SeatPositions(int n);
    // Whether the tokens go the clockwise way from start index o to p among n (ties clockwise).
    static bool Clockwise(int o, int p, int n);
    // The way-points between marker s and marker t, one way round, without either end.
    static std::vector<int> MarkerPath(int s, int t, int m, bool clockwise);

  private:
    void placeTokens(bool animated, bool clockwise);
    void onTokenClicked(PlayerOrderView* token);
    int nearestMarker(engine::Vector3 p) const;

    std::vector<engine::Ref<PlayerBidOrderSlot>> slots;
    std::vector<engine::Ref<PlayerOrderView>> playersViews;
    std::vector<engine::Vector3> markers;
    std::vector<engine::Vector3> seats;
    // Copies of the lists last taken; none before the first good Setup.
    std::optional<std::vector<HudPlayerView>> playersData;
    std::vector<int> bidValues_;
    bool interactable = false;
    int startPlayerIndexInPlayerDataList = -1;
    int startPlayerID_ = -1;
    BidOrderViewState state_ = BidOrderViewState::Bid;
};

// The circle's widget tree in the flat style, with its seat and token templates.
BidOrderView* BuildBidOrderView(engine::GameObject* parent);
