#pragma once

// The views of one card and its action sets: the small card of the row and the enlarged card (with the
// two expansion cards' variants), the rows of action icons, the cost coin and the Builders good slots.
// They only draw and report clicks upwards by events; the card row (CardsPanel) and the match driver act.
//
//   BigCardView* card = BuildBigCardView(parent);           // the scene's template
//   card->Setup(exposedCard, cost, unaffordable);
//   card->OnActionsSetSelected.Subscribe([](CardView*, int setId, bool addShip) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "match/hud/ExpansionCardType.h"
#include "rules/ActionInfo.h"
#include "rules/Card.h"
#include "rules/Enums.h"
#include "rules/GoodInfo.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

// The coin with the card's cost; its red glow when the player cannot pay it.
class CardCostIcon : public engine::Component {
  public:
    static constexpr const char* coinValueSpriteName = "coin_value{0}";

    engine::Ref<engine::ui::Image> coinImage, redGlowImage, valueIcon;

    void Setup(int cost, bool unaffordable);
    int Cost() const { return cost_; }

  private:
    int cost_ = -1;
};

// One good a Builders card asks for: its outline, and the good faded in once the player holds it.
class GoodSlotView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> emptyIcon, goodIcon;

    bool FilledWithGood() const { return filled; }
    void SetFilledWithGood(bool value);
    ::GoodType GoodType() const { return goodType; }
    void SetGoodType(::GoodType value);

  private:
    void refreshView();
    bool filled = false;
    ::GoodType goodType = ::GoodType::NoGood;
};

// The goods printed on a card, one image per good; entry 0 is the model of further ones.
class GoodsGrid : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::Image>> goods, separators;

    void Setup(const GoodInfo& goodInfo);
    std::vector<engine::ui::Image*> GetGoodsImagesList() const;

  private:
    void setGood(int index, ::GoodType goodType);
    void removeGoodsWithGreaterIndexThan(int maxIndex);
    void setupSeparators(bool visible);
};

// One action: its icon, the amount and, with the preference on, the description under it.
class ActionView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> actionIcon;
    engine::Ref<engine::ui::Text> amountText;
    engine::Ref<engine::ui::Text> descriptionText;  // carries a Localize component
    bool amountLabelAlwaysVisible = false;
    engine::Ref<engine::ui::Image> soldierIcon, cityIcon, destroyArmyImage, middleRightImage,
        bottomRightImage;
    engine::Ref<engine::ui::Image> redGlowImage;
    // The disc under the amount, shown with it; the icon's places without and with the description.
    engine::Ref<engine::ui::Image> amountBadge;
    engine::Vector2 iconCentre{0, 0}, iconRaised{0, 0}, amountBadgeOffset{0, 0};

    void Setup(const ActionInfo& actionInfo, bool redGlowVisible);
    ::ActionType ShownActionType() const { return actionType_; }

    static std::string GetActionDescriptionLocalizationKeyForType(ActionType actionType);
    static std::string GetActionDescriptionStringForType(ActionType actionType);

  private:
    ::ActionType actionType_ = ::ActionType::NoAction;
};

// A row of action icons joined by the "and" sign; its button is the click area of the whole set.
class ActionsSetView : public engine::Component {
  public:
    static constexpr const char* actionViewTemplatePath = "Cards/ActionView";

    // The small cards' rows use a smaller view without description.
    std::string actionViewTemplate = actionViewTemplatePath;
    std::vector<engine::Ref<ActionView>> actionsViews;
    engine::Ref<engine::ui::Image> andIcon;
    engine::Ref<engine::ui::Button> actionsSetButton;

    engine::Event<ActionsSetView*> OnActionsSetViewClicked;

    void Setup(const ActionsList& actionsSet, bool unaffordable);
    bool Selectable() const { return selectable; }
    void SetSelectable(bool value);
    void OnButtonClick();
    bool Unaffordable() const { return unaffordable; }
    // The shown views (the active ones), in set order.
    int ShownActionsCount() const;

  protected:
    void Start() override;
    void setupSelectionState(bool selectable, bool unaffordable);

  private:
    bool selectable = true;
    bool unaffordable = false;
};

// The ship row: the transformed set with its extra coin and the bold payment note.
class ExtraActionsSetView : public ActionsSetView {
  public:
    engine::Ref<CardCostIcon> costIcon;
    engine::Ref<engine::ui::Text> extraPaymentLabel;

    void Setup(const ActionsList& actionsSet, int cost, bool unaffordable);
};

// The common part of the small and the enlarged card.
class CardView : public engine::Component {
  public:
    engine::Ref<ActionsSetView> actionsSet1, actionsSet2;
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Image> redGlowImage;
    engine::Ref<GoodsGrid> goodsGrid;
    engine::Ref<CardCostIcon> costIcon;

    virtual void Setup(const Card* card, int cost, bool unaffordable);
    virtual bool Selectable() const { return selectable_; }
    virtual void SetSelectable(bool value) { selectable_ = value; }

  private:
    bool selectable_ = true;
};

// The card the row presents enlarged: its sets as clickable rows, the ship row, the not-enough-money
// label, and its arriving, chosen and dismissed animations (the last two destroy it).
class BigCardView : public CardView {
  public:
    static constexpr float presentMoveDuration = 0.3f, presentFadeDuration = 0.2f,
                           presentScaleDuration = 0.8f;
    static constexpr float selectMoveDuration = 0.4f, selectGoodsDuration = 0.9f, selectFadeDuration = 0.4f,
                           selectAfterFadeWait = 0.5f;
    static constexpr float dismissMoveDuration = 0.3f, dismissFadeDuration = 0.22f,
                           dismissScaleDuration = 0.4f;

    engine::Ref<engine::ui::Text> NotEnoughMoneyLabel;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::CanvasGroup> bigCardCanvasGroup;
    engine::Ref<ExtraActionsSetView> actionsSet3;
    // The column of rows: when set, the card's height follows the rows shown (top and bottom parts kept).
    engine::Ref<engine::ui::RectTransform> rowsColumn;
    float rowsTop = 0, rowsBottom = 0, rowsSpacing = 0;

    engine::Event<CardView*, int, bool> OnActionsSetSelected;
    engine::Event<CardView*> OnCardCloseClicked;

    void Setup(const Card* card, int cost, bool unaffordable) override;
    void SetupExtraActionSet(const ActionsList* extraActions, int cost, bool unaffordable,
                             int extraActionSetId);
    bool Selectable() const override;
    void SetSelectable(bool value) override;
    bool NotEnoughMoneyLabelVisible() const;
    void SetNotEnoughMoneyLabelVisible(bool visible);
    virtual void OnActionsSetClicked(ActionsSetView* sender);
    void OnCloseClicked();
    void HighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration);

    engine::Routine PresentCardAnimation(engine::Vector3 presentFromPosition, engine::Vector2 targetPosition);
    engine::Routine proceedSelectCardAnimationCard(engine::Vector3 goodsTargetPositon);
    engine::Routine proceedDismisCardAniamtion();
    void SelectCardAnimation(engine::Vector3 goodsTargetPositon);
    void DismisCardAnimation();

    int ExtraActionSetId() const { return extraActionSetId; }
    engine::Vector2 StartCardPosition() const { return startCardPosition; }

  protected:
    void Start() override;
    void subscribeRows();
    void fitToRows();

    int extraActionSetId = 2;
    engine::Vector2 startCardPosition{0, 0};
    engine::Vector3 startScale{0.3f, 0.3f, 0.3f};

  private:
    bool rowsSubscribed_ = false;
};

// The enlarged Builders or Settlers card: any row reports the card's type.
class BigExpansionCardView : public BigCardView {
  public:
    engine::Ref<engine::ui::Button> readMoreButton;

    engine::Event<CardView*, ExpansionCardType> OnBigExpansionCardSelected;

    // The face-up card's set-up does not fit an expansion card: refused with an error line.
    void Setup(const Card* card, int cost, bool unaffordable) override;
    virtual void Setup(int cost, bool unaffordable, const ActionsList& actionsSet, bool locked);
    void OnActionsSetClicked(ActionsSetView* sender) override;
    void OnReadMoreClicked();
    ExpansionCardType CardType() const { return expansionCardType; }

  protected:
    void Start() override;
    void expansionSetup(int cost, bool unaffordable, const ActionsList& actionsSet, bool locked);

    ExpansionCardType expansionCardType = ExpansionCardType::Unknown;
};

// The hint panel of the tutorial fills it: "read more" on an expansion card presents the hint of this type.
std::function<void(const std::string& hintMessageType)>& ExpansionCardHintPresenter();
std::string GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType type);

class BigBuildersCardView : public BigExpansionCardView {
  public:
    engine::Ref<engine::ui::GridLayoutGroup> goodSlotViewsGrid;
    std::vector<engine::Ref<GoodSlotView>> goodSlotViews;

    void Setup(int cost, bool unaffordable, const ActionsList& actionsSet, bool locked) override;
    void Setup(int cost, bool unaffordable, const GoodsCollection& goodsToFill, bool locked);
    using BigExpansionCardView::Setup;

  protected:
    void Awake() override;
};

class BigSettlersCardView : public BigExpansionCardView {
  protected:
    void Awake() override;
};

// A chooser between action sets that the scene holds; nothing opens it.
class ChooseActionsPanel : public engine::Component {
  public:
    std::vector<engine::Ref<engine::ui::Button>> actionsSetsButtons;
    std::vector<engine::Ref<ActionView>> actionViews;

    engine::Event<int> OnActionsSetSelected;

    bool IsWindowVisbile() const;
    void ShowWindowAndSetupActionsToChoose(const std::vector<ActionsList>& actionsSets);
    void SetupActionsToChoose(const std::vector<ActionsList>& actionsSets);
    void SelectActionSet(int id);
    void CloseWindow();
};

// A card of the row: one large set, or two with the alternative marker between them; its shade, red
// glow and ship marker.
class SmallCardView : public CardView {
  public:
    static constexpr float shadeAlpha = 0.33f;

    engine::Ref<engine::ui::Image> alternativeImage;
    engine::Ref<engine::ui::Button> selectButton;
    engine::Ref<engine::ui::Image> shadingImage;
    engine::Ref<ActionsSetView> mainActionSetView;
    engine::Ref<engine::ui::Image> anchorImage;

    engine::Event<SmallCardView*> OnCardClicked;

    void Setup(const Card* card, int cost, bool unaffordable) override;
    void SetupShade(bool shadeOn);
    void SetupAnchor(bool anchorVisible);
    bool Selectable() const override;
    void SetSelectable(bool value) override;
    void OnClicked();
    bool Shaded() const { return shaded_; }
    bool RedGlowOn() const { return redGlowOn_; }

  private:
    bool shaded_ = false;
    bool redGlowOn_ = false;
};

// The red glow's alpha on an unaffordable card.
inline constexpr float kCardRedGlowAlpha = 217.0f / 255.0f;

// ---- the scene's templates, in the HUD's flat style ----
// Registers "Cards/ActionView" and "Goods/Good Slot" in the running engine (once).
void RegisterCardTemplates();
ActionView* BuildActionView(engine::GameObject* parent, bool large = false);
CardCostIcon* BuildCardCostIcon(engine::GameObject* parent, float size);
GoodSlotView* BuildGoodSlotView(engine::GameObject* parent);
SmallCardView* BuildSmallCardView(engine::GameObject* parent);
BigCardView* BuildBigCardView(engine::GameObject* parent);
BigBuildersCardView* BuildBigBuildersCardView(engine::GameObject* parent);
BigSettlersCardView* BuildBigSettlersCardView(engine::GameObject* parent);
