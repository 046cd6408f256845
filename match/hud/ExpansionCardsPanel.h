#pragma once

// The two expansion cards beside the card row in games with the mountains rules: Builders with its
// four good slots, Settlers with its cost. Face up while available, flipped over once used; a click
// asks the card row to present the card enlarged.
//
//   panel->Refresh();                              // from the current game state
//   panel->OnSmallExpansionCardSelected.Subscribe([](ExpansionCardType type) { ... });

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "frame/ui/EdgePinedPanel.h"
#include "match/hud/CardViews.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class GridLayoutGroup;
class Image;
}  // namespace ui
}  // namespace engine

// A flip between the card's two faces by state name, the way the scene's animator plays them: the
// card turns edge-on, changes face and turns back.
class CardFlipAnimator : public engine::Component {
  public:
    static constexpr float flipDuration = 0.5f;

    engine::Ref<engine::GameObject> frontFace, backFace;

    void Play(const std::string& state);
    const std::string& CurrentState() const { return state_; }
    int PlayCount() const { return plays_; }

  protected:
    void Update() override;

  private:
    void showFace();
    std::string state_ = "Flip Up";
    float time_ = -1;
    int plays_ = 0;
};

class SmallExpansionCardView : public engine::Component {
  public:
    static constexpr const char* flipUpAnimationName = "Flip Up";
    static constexpr const char* flipOverAnimationName = "Flip Over";

    engine::Ref<engine::ui::Image> reverseImage, redGlowImage;
    engine::Ref<CardFlipAnimator> animator;

    engine::Event<SmallExpansionCardView*> OnCardClicked;

    bool Selectable() const;
    void SetSelectable(bool value);
    virtual void OnClicked();
    virtual void SetUsedStatus(bool used);
    engine::ui::Button* CardButton() const { return cardButton.get(); }

  protected:
    void Start() override;
    void startUp();
    engine::Ref<engine::ui::Button> cardButton;

  private:
    bool startedUp_ = false;
};

class SmallBuildersCardView : public SmallExpansionCardView {
  public:
    engine::Ref<engine::ui::GridLayoutGroup> goodSlotViewsGrid;

    void Setup(const GoodsCollection& goodsToFill);
    const std::vector<engine::Ref<GoodSlotView>>& GoodSlotViews() const { return goodSlotViews; }

  protected:
    void Start() override;

  private:
    void buildSlots();
    std::vector<engine::Ref<GoodSlotView>> goodSlotViews;
};

class SmallSettlersCardView : public SmallExpansionCardView {
  public:
    engine::Ref<CardCostIcon> cardCostIcon;

    void Setup(bool unaffordable);
    void SetUsedStatus(bool used) override;

  protected:
    void Start() override;
};

class SmallExpansionCardsPanel : public EdgePinedPanel {
  public:
    engine::Ref<SmallBuildersCardView> smallBuildersCardView;
    engine::Ref<SmallSettlersCardView> smallSettlersCardView;

    engine::Event<ExpansionCardType> OnSmallExpansionCardSelected;

    void Refresh();
    void SetSelectableCardsState(bool selectable);
    engine::Vector3 GetWolrdPositionOfSmallExpansionCardSlot(ExpansionCardType expansionCardType) const;
    void OnSmallExpansionCardClicked(SmallExpansionCardView* cardClicked);

  protected:
    void Start() override;

  private:
    bool subscribed_ = false;
};

// Fills a Builders card's slots from a copy of the player's goods (the copy is consumed).
void FillGoodSlots(const std::vector<engine::Ref<GoodSlotView>>& slots, GoodsCollection goodsToFill);
// The slots of the Builders card: Tree, Carrot, Carrot, Iron.
std::vector<engine::Ref<GoodSlotView>> BuildBuildersGoodSlots(engine::GameObject* grid);

SmallExpansionCardsPanel* BuildSmallExpansionCardsPanel(engine::GameObject* parent);
