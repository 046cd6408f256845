/*
 * Draws the cards and the parts they are built from: cost, goods, rows of actions, glow and shade.
 * Setup runs downwards, from a card to its grid and rows and from a row to its action views.
 * Clicks run upwards as events, from a row's button to the row, then to the big card that holds it
 * and on to that card's listeners. Big cards also run their own move, fade and scale routines, and
 * both ways of leaving end with the card destroying itself.
 */
#include "match/hud/CardViews.h"

#include <algorithm>
#include <string>

#include "board/HighlightSelectedAction.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localize.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/HudArt.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

using engine::Ease;
using engine::Vector2;
using engine::Vector3;
using engine::ui::Image;

namespace {

constexpr float kFade = 0.4f;

// Activates the image and fades it to alpha (the fade needs a live image to run on).
void FadeTo(engine::Component* runner, const engine::Ref<Image>& image, float alpha) {
    if (!image || runner == nullptr) return;
    image->gameObject()->SetActive(true);
    // A component that is inactive or disabled can't run the fade, so the end alpha is set at
    // once. A card set up while hidden therefore has the right look when it appears.
    if (!runner->isActiveAndEnabled()) {
        image->color = image->color.WithAlpha(alpha);
        return;
    }
    // After a fade to 0 the image stays active and is merely transparent.
    runner->StartRoutine(TweenUI::FadeImageToAlpha(image, alpha, kFade, Ease::Linear));
}

void SetActive(const engine::Ref<Image>& image, bool active) {
    if (image) image->gameObject()->SetActive(active);
}

engine::Vector2 Xy(Vector3 v) {
    return {v.x, v.y};
}

}  // namespace

// ---- CardCostIcon ----

void CardCostIcon::Setup(int cost, bool unaffordable) {
    // Without a coin image nothing changes, the stored cost and the glow included.
    if (!coinImage) return;
    cost_ = cost;
    if (valueIcon) {
        // The sprite is found by name: a cost of 3 looks for "coin_value3".
        valueIcon->SetSprite(HudArt::Share(
            SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, "coin_value" + std::to_string(cost))));
        // No coin for a cost without its sprite (a blank square would stand there).
        valueIcon->SetEnabled(valueIcon->sprite() != nullptr);
    }
    FadeTo(this, redGlowImage, unaffordable ? 1.0f : 0.0f);
}

// ---- GoodSlotView ----

void GoodSlotView::SetFilledWithGood(bool value) {
    // The fill state and the good type are stored apart and each setter redraws from both, so they
    // can be set in either order.
    filled = value;
    refreshView();
}

void GoodSlotView::SetGoodType(::GoodType value) {
    goodType = value;
    refreshView();
}

void GoodSlotView::refreshView() {
    if (emptyIcon)
        emptyIcon->SetSprite(HudArt::Share(GlobalConsts::GetGraphicsSpriteOfEmptyGoodIcon(goodType)));
    if (goodIcon) goodIcon->SetSprite(HudArt::Share(GlobalConsts::GetGraphicsSpriteOfGood(goodType)));
    // An unfilled slot has its good's sprite already set and only faded out, so filling it later
    // comes down to a fade.
    FadeTo(this, goodIcon, filled ? 1.0f : 0.0f);
}

// ---- GoodsGrid ----

void GoodsGrid::Setup(const GoodInfo& goodInfo) {
    // Grows first and trims afterwards. With 1 image and an Amount of 3, setGood adds two clones;
    // with 4 images and an Amount of 2, images 0 and 1 get the sprite and those at 3 and 2 are
    // then destroyed.
    for (int i = 0; i < goodInfo.Amount; ++i) setGood(i, goodInfo.GoodType);
    removeGoodsWithGreaterIndexThan(goodInfo.Amount - 1);
    setupSeparators(false);
}

// The pointers are borrowed from the grid, and images that no longer exist are left out.
std::vector<Image*> GoodsGrid::GetGoodsImagesList() const {
    std::vector<Image*> list;
    for (const auto& good : goods)
        if (good) list.push_back(good.get());
    return list;
}

void GoodsGrid::setGood(int index, ::GoodType goodType) {
    // The first image and the first separator are the models for the clones, so nothing is done
    // unless both are there.
    if (goods.empty() || separators.empty() || !goods[0] || !separators[0]) return;
    // One pair is added per call, so an index may be at most the current size. Setup keeps to this
    // by counting up from 0.
    if (index >= static_cast<int>(goods.size())) {
        // The model's clone: the same tree under the same parent, laid out by the grid.
        auto clone = [](const engine::Ref<Image>& model) -> Image* {
            engine::GameObject* source = model->gameObject();
            engine::GameObject* copy = engine::GameObject::Create(source->name(), source->parent());
            auto* rect = copy->AddComponent<engine::ui::RectTransform>();
            const auto* from = source->GetComponent<engine::ui::RectTransform>();
            rect->Place(from->anchorMin(), from->pivot(), from->anchoredPosition(), from->sizeDelta());
            auto* image = copy->AddComponent<Image>();
            image->color = model->color;
            image->preserveAspect = model->preserveAspect;
            image->raycastTarget = false;
            image->SetSprite(model->sprite());
            return image;
        };
        goods.emplace_back(clone(goods[0]));
        separators.emplace_back(clone(separators[0]));
    }
    goods[static_cast<std::size_t>(index)]->SetSprite(
        HudArt::Share(GlobalConsts::GetGraphicsSpriteOfGood(goodType)));
}

void GoodsGrid::removeGoodsWithGreaterIndexThan(int maxIndex) {
    // Goes from the back, so that erasing an entry doesn't shift those still to be visited. A good
    // and the separator of the same index go together, which keeps the two lists in step. A
    // maxIndex of -1 clears both.
    for (int i = static_cast<int>(goods.size()) - 1; i > maxIndex && i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        if (goods[k]) engine::Destroy(goods[k]->gameObject());
        if (k < separators.size() && separators[k]) engine::Destroy(separators[k]->gameObject());
        goods.erase(goods.begin() + i);
        if (k < separators.size()) separators.erase(separators.begin() + i);
    }
}

void GoodsGrid::setupSeparators(bool visible) {
    for (std::size_t i = 0; i < separators.size(); ++i) {
        // The last separator stays off even when separators are wanted, because no good follows
        // it.
        if (separators[i]) separators[i]->SetEnabled(i + 1 < separators.size() && visible);
    }
}

// ---- ActionView ----

void ActionView::Setup(const ActionInfo& actionInfo, bool redGlowVisible) {
    actionType_ = actionInfo.ActionType;
    if (actionIcon)
        actionIcon->SetSprite(
            HudArt::Share(GlobalConsts::GetMainGraphicsSpriteOfAction(actionInfo.ActionType)));
    if (amountText) {
        amountText->text = std::to_string(actionInfo.Amount);
        // An amount of 1 is left unwritten unless the view asks for the label at all times. The
        // badge then follows the label's own active flag, which is right even while a parent is
        // hidden.
        amountText->gameObject()->SetActive(actionInfo.Amount > 1 || amountLabelAlwaysVisible);
        if (amountBadge) amountBadge->SetEnabled(amountText->gameObject()->activeSelf());
    }
    bool described = false;
    if (descriptionText) {
        if (auto* localize = descriptionText->GetComponent<Localize>())
            localize->SetKey(GetActionDescriptionLocalizationKeyForType(actionInfo.ActionType));
        // The preference is read at each Setup, so a view already on screen keeps its look until
        // it is set up again.
        described = GlobalPrefs::ActionCardsDescriptionsEnabled();
        descriptionText->gameObject()->SetActive(described);
    }
    // Without its description the icon stands in the middle of the view.
    const engine::Vector2 at = described ? iconRaised : iconCentre;
    // The icon, its glow and the badge move as a group, and the badge alone adds its own offset to
    // the shared point.
    for (const auto& image : {actionIcon, redGlowImage, amountBadge}) {
        if (!image) continue;
        auto* rect = image->GetComponent<engine::ui::RectTransform>();
        const engine::Vector2 base = image == amountBadge ? amountBadgeOffset : engine::Vector2{0, 0};
        rect->SetAnchoredPosition(at + base);
    }
    if (redGlowImage) FadeTo(this, redGlowImage, redGlowVisible ? 1.0f : 0.0f);
}

// Gives a key for the localization table, not the text itself. An action with no case here is
// logged as an error.
std::string ActionView::GetActionDescriptionLocalizationKeyForType(ActionType actionType) {
    switch (actionType) {
        case ActionType::PlaceNewArmies:
            return "PlaceNewArmiesDesc";
        case ActionType::MoveArmies:
            return "MoveArmiesDesc";
        case ActionType::MoveArmiesOverWater:
            return "MoveArmiesOverWaterDesc";
        case ActionType::BuildCity:
            return "BuildCityHintDesc";
        case ActionType::DestroyArmies:
            return "DestroyArmiesHintDesc";
        case ActionType::AddSettlersToActions:
            return "SettlersActionDesc";
        default:
            engine::Log::Error("Brak zlokalizowanego opisu dla podanej akcji");
            return "";
    }
}

std::string ActionView::GetActionDescriptionStringForType(ActionType actionType) {
    const std::string key = GetActionDescriptionLocalizationKeyForType(actionType);
    // An empty key is returned as it is, without a lookup in the table.
    return key.empty() ? key : LocalizationTable::Current().Get(key);
}

// ---- ActionsSetView ----

void ActionsSetView::Start() {
    if (actionsSetButton) {
        // Dropping this view's earlier subscription first keeps a repeated Start from reporting
        // one click twice.
        actionsSetButton->onClick.UnsubscribeAll(this);
        actionsSetButton->onClick.Subscribe([this](engine::ui::Button*) { OnButtonClick(); }, this);
    }
}

void ActionsSetView::Setup(const ActionsList& actionsSet, bool unaffordableSet) {
    unaffordable = unaffordableSet;
    for (std::size_t k = 0; k < actionsSet.size(); ++k) {
        // Views are kept and reused, and k equals their number just when one more is needed. Those
        // left over are hidden further down, not destroyed: with 3 views and 2 actions the third
        // is switched off. If the template yields no view, the remaining actions go without one.
        if (k == actionsViews.size()) {
            engine::GameObject* made = engine::Instantiate(actionViewTemplate, gameObject());
            ActionView* view = made ? made->GetComponent<ActionView>() : nullptr;
            if (view == nullptr) break;
            actionsViews.emplace_back(view);
        }
        if (!actionsViews[k] || !actionsSet[k]) continue;
        actionsViews[k]->gameObject()->SetActive(true);
        actionsViews[k]->Setup(*actionsSet[k], false);
    }
    if (andIcon) {
        andIcon->gameObject()->SetActive(actionsSet.size() > 1);
        // The sign stands between the first two icons.
        andIcon->gameObject()->SetAsLastSibling();
        // The index is read only after the sign has moved to the end, because its old place could
        // shift the result. With the order sign, A, B, the move gives A, B, sign; A is then at 0
        // and the sign goes to 1. Read before the move, A would be at 1 and the sign would land at
        // 2, behind B.
        if (actionsSet.size() > 1 && actionsViews.size() > 1)
            andIcon->gameObject()->SetSiblingIndex(actionsViews[0]->gameObject()->siblingIndex() + 1);
    }
    for (std::size_t k = actionsSet.size(); k < actionsViews.size(); ++k)
        if (actionsViews[k]) actionsViews[k]->gameObject()->SetActive(false);
    // Applied again because the affordability may have changed, while the selectable flag carries
    // over from earlier calls.
    setupSelectionState(selectable, unaffordable);
}

void ActionsSetView::SetSelectable(bool value) {
    selectable = value;
    setupSelectionState(selectable, unaffordable);
}

void ActionsSetView::setupSelectionState(bool selectableSet, bool unaffordableSet) {
    if (!actionsSetButton) return;
    // Interactable depends on affordability alone. The button component is enabled in two cases:
    // the set is unaffordable, so it is there but can't be pressed, or the row is selectable. An
    // affordable row that isn't selectable has its button disabled altogether.
    actionsSetButton->SetInteractable(!unaffordableSet);
    actionsSetButton->SetEnabled(!actionsSetButton->interactable() || selectableSet);
}

void ActionsSetView::OnButtonClick() {
    OnActionsSetViewClicked.Raise(this);
}

int ActionsSetView::ShownActionsCount() const {
    int n = 0;
    // Counts by each view's own active flag, so a row inside a hidden card still gives its number
    // of actions.
    for (const auto& view : actionsViews)
        if (view && view->gameObject()->activeSelf()) ++n;
    return n;
}

// ---- ExtraActionsSetView ----

void ExtraActionsSetView::Setup(const ActionsList& actionsSet, int cost, bool unaffordableSet) {
    ActionsSetView::Setup(actionsSet, unaffordableSet);
    if (costIcon) {
        // An extra set that costs nothing shows no coin. The icon is still set up while inactive,
        // and its glow then takes its end alpha without a fade.
        costIcon->gameObject()->SetActive(cost > 0);
        costIcon->Setup(cost, unaffordableSet);
    }
    if (cost > 0 && !actionsViews.empty() && extraPaymentLabel)
        extraPaymentLabel->text = "<b>" + LocalizationTable::Current().Get("AdditionalPayment") + "</b>";
}

// ---- CardView ----

void CardView::Setup(const Card* card, int cost, bool unaffordable) {
    // Cost and glow come before the check for a card, because expansion cards pass null here and
    // still need both.
    if (costIcon) costIcon->Setup(cost, unaffordable);
    FadeTo(this, redGlowImage, unaffordable ? kCardRedGlowAlpha : 0.0f);
    if (card == nullptr) return;
    if (goodsGrid) goodsGrid->Setup(card->GoodInfo);
    if (actionsSet1) actionsSet1->Setup(card->ActionsInfo, unaffordable);
    if (actionsSet2) {
        // The second row is activated before its Setup, so fades started there can run. Without an
        // alternative it is only hidden and keeps its old contents.
        actionsSet2->gameObject()->SetActive(card->HasAlternative());
        if (card->HasAlternative()) actionsSet2->Setup(card->AlternativeActionsInfo, unaffordable);
    }
}

// ---- BigCardView ----

void BigCardView::Start() {
    subscribeRows();
    if (closeButton) {
        closeButton->onClick.UnsubscribeAll(this);
        closeButton->onClick.Subscribe([this](engine::ui::Button*) { OnCloseClicked(); }, this);
    }
}

void BigCardView::subscribeRows() {
    // Start and the Setup methods all call this, since either may come first. The flag lets it
    // through once, as a second subscription would report each click twice. The rows must be
    // assigned before the first call, because a row added later would not be heard.
    if (rowsSubscribed_) return;
    rowsSubscribed_ = true;
    for (ActionsSetView* row :
         {static_cast<ActionsSetView*>(actionsSet1.get()), static_cast<ActionsSetView*>(actionsSet2.get()),
          static_cast<ActionsSetView*>(actionsSet3.get())}) {
        if (row == nullptr) continue;
        row->OnActionsSetViewClicked.Subscribe(
            [this](ActionsSetView* sender) { OnActionsSetClicked(sender); }, this);
    }
}

void BigCardView::Setup(const Card* card, int cost, bool unaffordable) {
    subscribeRows();
    CardView::Setup(card, cost, unaffordable);
    SetNotEnoughMoneyLabelVisible(unaffordable);
}

void BigCardView::SetupExtraActionSet(const ActionsList* extraActions, int cost, bool unaffordable,
                                      int setId) {
    if (!actionsSet3) return;
    // Stored even if the row ends up hidden. It is the id that OnActionsSetClicked reports for a
    // click on the third row.
    extraActionSetId = setId;
    if (extraActions == nullptr || extraActions->empty()) {
        actionsSet3->gameObject()->SetActive(false);
        return;
    }
    actionsSet3->gameObject()->SetActive(true);
    actionsSet3->Setup(*extraActions, cost, unaffordable);
}

bool BigCardView::Selectable() const {
    // The first row answers for the card, as SetSelectable gives the same value to all three.
    return actionsSet1 ? actionsSet1->Selectable() : false;
}

void BigCardView::SetSelectable(bool value) {
    if (actionsSet1) actionsSet1->SetSelectable(value);
    if (actionsSet2) actionsSet2->SetSelectable(value);
    if (actionsSet3) actionsSet3->SetSelectable(value);
}

bool BigCardView::NotEnoughMoneyLabelVisible() const {
    return NotEnoughMoneyLabel && NotEnoughMoneyLabel->gameObject()->activeSelf();
}

void BigCardView::SetNotEnoughMoneyLabelVisible(bool visible) {
    if (NotEnoughMoneyLabel) NotEnoughMoneyLabel->gameObject()->SetActive(visible);
}

void BigCardView::OnActionsSetClicked(ActionsSetView* sender) {
    int id = -1;
    bool ship = false;
    // A missing row also yields a null pointer, so without the null check a null sender would
    // match it. The first row reports 0, the second 1, and the third its stored id with the ship
    // flag set. An unknown sender reports -1.
    if (sender != nullptr && sender == actionsSet1.get()) {
        id = 0;
    } else if (sender != nullptr && sender == actionsSet2.get()) {
        id = 1;
    } else if (sender != nullptr && sender == static_cast<ActionsSetView*>(actionsSet3.get())) {
        id = extraActionSetId;
        ship = true;
    }
    OnActionsSetSelected.Raise(this, id, ship);
}

void BigCardView::OnCloseClicked() {
    OnCardCloseClicked.Raise(this);
}

void BigCardView::HighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration) {
    // Turns the ids of OnActionsSetClicked back into a row. The ship flag is tested first, since
    // the third row's id is chosen by the caller and may also be 0 or 1. Without the flag, any id
    // other than 0 means the second row.
    ActionsSetView* row = shipUsed                   ? static_cast<ActionsSetView*>(actionsSet3.get())
                          : selectedActionSetId == 0 ? actionsSet1.get()
                                                     : actionsSet2.get();
    if (row == nullptr) return;
    if (auto* highlight = row->GetComponent<::HighlightSelectedAction>()) highlight->Highlight(duration);
}

// Starts the move, fade and scale side by side and returns at once, so awaiting this routine
// doesn't wait for the card to arrive.
engine::Routine BigCardView::PresentCardAnimation(Vector3 presentFromPosition, Vector2 targetPosition) {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    // Kept as the point to which the card goes back when it is dismissed.
    startCardPosition = Xy(presentFromPosition);
    transform().SetLocalPosition({presentFromPosition.x, presentFromPosition.y, 0});
    StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(rect, targetPosition, presentMoveDuration, this,
                                                              Ease::OutCubic));
    if (bigCardCanvasGroup) {
        bigCardCanvasGroup->alpha = 0;
        StartRoutine(
            TweenUI::FadeInCanvasGroup(bigCardCanvasGroup, presentFadeDuration, this, Ease::OutExpo));
    }
    // The card's own scale is the target and has to be read before startScale overwrites it, or
    // the card would not grow at all.
    const Vector3 own = transform().localScale();
    transform().SetLocalScale(startScale);
    engine::Tweens()->ScaleTo(gameObject(), own, presentScaleDuration);
    co_return;
}

engine::Routine BigCardView::proceedSelectCardAnimationCard(Vector3 goodsTargetPositon) {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    // The card leaves upwards by half its height: from y 10 with a height of 300 it heads for y
    // 160.
    const Vector2 leaving = Xy(transform().localPosition()) + Vector2{0, rect->size().y / 2};
    // The scaling begun when the card was presented may still be running and would compete with
    // the new one.
    engine::Tweens()->Stop(gameObject(), engine::TweenKind::Scale);
    StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(rect, leaving, selectMoveDuration, this,
                                                              Ease::OutCubic));
    engine::Tweens()->ScaleTo(gameObject(), {0.7f, 0.7f, 0.7f}, selectMoveDuration);
    std::vector<engine::Ref<engine::GameObject>> flying;
    if (goodsGrid) {
        for (Image* good : goodsGrid->GetGoodsImagesList()) {
            engine::GameObject* object = good->gameObject();
            // The goods move to the card's parent, so that the card's fade, its scaling and its
            // destruction don't take them along. The list of references is needed to destroy them
            // later, as they are no longer children of the card.
            object->SetParent(gameObject()->parent(), true);
            flying.emplace_back(object);
            auto* goodRect = object->GetComponent<engine::ui::RectTransform>();
            // Run by the good itself: it outlives the card that fades away under it.
            good->StartRoutine(TweenUI::MoveRectTransformToLocalPosition(
                goodRect, goodsTargetPositon, selectGoodsDuration, Ease::InOutCubic));
            good->StartRoutine(TweenUI::FadeImageToAlpha(good, 0, selectGoodsDuration, Ease::InCubic));
            engine::Tweens()->ScaleTo(object, {0.7f, 0.7f, 0.7f}, selectGoodsDuration);
        }
        // Only the list is emptied, not the images: they now belong to the flight, and the grid
        // must not touch them again.
        goodsGrid->goods.clear();
    }
    if (bigCardCanvasGroup) {
        co_await StartRoutine(
            TweenUI::FadeOutCanvasGroup(bigCardCanvasGroup, selectFadeDuration, this, Ease::Linear));
    } else {
        // Waits as long as the fade would have taken, so the steps that follow keep their timing
        // without a canvas group.
        co_await engine::WaitSeconds(selectFadeDuration);
    }
    // The goods have the fade and this wait to reach their target. A selectGoodsDuration longer
    // than the two together would let them vanish on the way.
    co_await engine::WaitSeconds(selectAfterFadeWait);
    co_await engine::NextFrame();
    for (const auto& good : flying)
        if (good) engine::Destroy(good.get());
    // The card goes last because this routine runs on it.
    engine::Destroy(gameObject());
}

engine::Routine BigCardView::proceedDismisCardAniamtion() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    engine::Tweens()->Stop(gameObject(), engine::TweenKind::Scale);
    StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(rect, startCardPosition, dismissMoveDuration,
                                                              this, Ease::InQuad));
    if (bigCardCanvasGroup)
        StartRoutine(
            TweenUI::FadeOutCanvasGroup(bigCardCanvasGroup, dismissFadeDuration, this, Ease::InQuad));
    engine::Tweens()->ScaleTo(gameObject(), startScale, dismissScaleDuration);
    // Only the scaling is waited for. A move or fade that lasts longer is cut off when the card is
    // destroyed.
    co_await engine::WaitSeconds(dismissScaleDuration);
    co_await engine::NextFrame();
    engine::Destroy(gameObject());
}

void BigCardView::SelectCardAnimation(Vector3 goodsTargetPositon) {
    // The routine runs on the card, so the card has to stay active until it ends, and callers must
    // not keep using the card afterwards.
    StartRoutine(proceedSelectCardAnimationCard(goodsTargetPositon));
}

void BigCardView::DismisCardAnimation() {
    StartRoutine(proceedDismisCardAniamtion());
}

// ---- BigExpansionCardView ----

void BigExpansionCardView::Start() {
    BigCardView::Start();
    if (readMoreButton) {
        readMoreButton->onClick.UnsubscribeAll(this);
        readMoreButton->onClick.Subscribe([this](engine::ui::Button*) { OnReadMoreClicked(); }, this);
    }
}

void BigExpansionCardView::Setup(const Card*, int, bool) {
    // An expansion card takes its actions from a list instead of a Card, so this overload only
    // logs and leaves the view unchanged.
    engine::Log::Error("Tej karty nie można wywołać z tą wersją funkcji.");
}

void BigExpansionCardView::Setup(int cost, bool unaffordable, const ActionsList& actionsSet, bool locked) {
    expansionSetup(cost, unaffordable, actionsSet, locked);
}

void BigExpansionCardView::expansionSetup(int cost, bool unaffordable, const ActionsList& actionsSet,
                                          bool locked) {
    subscribeRows();
    // The null card skips the goods and the rows, leaving just the cost and the glow. The single
    // row is then filled from the given list.
    CardView::Setup(nullptr, cost, unaffordable);
    SetNotEnoughMoneyLabelVisible(unaffordable);
    // A locked card blocks its row just as an unaffordable one does, but it gets neither the red
    // glow nor the label about money, which depend on the cost alone.
    if (actionsSet1) actionsSet1->Setup(actionsSet, unaffordable || locked);
}

void BigExpansionCardView::OnActionsSetClicked(ActionsSetView*) {
    // Whichever row was clicked, the card reports its own type instead of a row id.
    OnBigExpansionCardSelected.Raise(this, expansionCardType);
}

void BigExpansionCardView::OnReadMoreClicked() {
    const auto& presenter = ExpansionCardHintPresenter();
    // Until a presenter has been set, a click on the button does nothing.
    if (presenter) presenter(GetHintMessageTypeForLongDescriptionOfExpansionCard(expansionCardType));
}

// One presenter is shared by all expansion cards. It is created empty on the first call and
// returned by reference, so assigning to the result installs or replaces it for every card.
std::function<void(const std::string&)>& ExpansionCardHintPresenter() {
    static std::function<void(const std::string&)> presenter;
    return presenter;
}

std::string GetHintMessageTypeForLongDescriptionOfExpansionCard(ExpansionCardType type) {
    switch (type) {
        case ExpansionCardType::Builders:
            return "BuildersCardLongDescription";
        case ExpansionCardType::Settlers:
            return "SettlersCardLongDescription";
        default:
            return "";
    }
}

// ---- BigBuildersCardView ----

void BigBuildersCardView::Awake() {
    // The type decides what the shared expansion code reports on selection and which long
    // description it asks for.
    expansionCardType = ExpansionCardType::Builders;
}

void BigBuildersCardView::Setup(int, bool, const ActionsList&, bool) {
    // The builders' card also needs the goods for its slots, so the general overload is refused
    // with a log entry.
    engine::Log::Error("Tej karty nie można wywołać z tą wersją funkcji.");
}

void BigBuildersCardView::Setup(int cost, bool unaffordable, const GoodsCollection& goodsToFill,
                                bool locked) {
    // The slots are built at the first Setup that finds a grid and are reused from then on. This
    // has to precede FillGoodSlots, which works on the same list.
    if (goodSlotViews.empty() && goodSlotViewsGrid)
        goodSlotViews = BuildBuildersGoodSlots(goodSlotViewsGrid->gameObject());
    // The action is copied into a list of one, so the row holds its own ActionInfo and not the one
    // from the game state.
    const ActionsList set{std::make_shared<ActionInfo>(*GameState::BuildersCardAction())};
    expansionSetup(cost, unaffordable, set, locked);
    FillGoodSlots(goodSlotViews, goodsToFill);
}

// ---- BigSettlersCardView ----

void BigSettlersCardView::Awake() {
    expansionCardType = ExpansionCardType::Settlers;
}

// ---- ChooseActionsPanel ----

bool ChooseActionsPanel::IsWindowVisbile() const {
    // A hidden parent counts as not visible too, even though opening and closing switch only this
    // object.
    return gameObject()->activeInHierarchy();
}

void ChooseActionsPanel::ShowWindowAndSetupActionsToChoose(const std::vector<ActionsList>& actionsSets) {
    gameObject()->SetActive(true);
    SetupActionsToChoose(actionsSets);
}

void ChooseActionsPanel::SetupActionsToChoose(const std::vector<ActionsList>& actionsSets) {
    // All buttons go off first, so a call with fewer sets leaves none from the call before. Set k
    // then takes button k, and its view shows only the first action of the set.
    for (const auto& button : actionsSetsButtons)
        if (button) button->gameObject()->SetActive(false);
    for (std::size_t k = 0; k < actionsSets.size() && k < actionsSetsButtons.size(); ++k) {
        if (actionsSetsButtons[k]) actionsSetsButtons[k]->gameObject()->SetActive(true);
        if (k < actionViews.size() && actionViews[k] && !actionsSets[k].empty() && actionsSets[k].front())
            actionViews[k]->Setup(*actionsSets[k].front(), false);
    }
}

void ChooseActionsPanel::SelectActionSet(int id) {
    // Closed before the event is raised, so a handler that opens the panel for another choice
    // isn't undone.
    CloseWindow();
    OnActionsSetSelected.Raise(id);
}

void ChooseActionsPanel::CloseWindow() {
    gameObject()->SetActive(false);
}

// ---- SmallCardView ----

void SmallCardView::Setup(const Card* card, int cost, bool unaffordable) {
    // The flag holds the intended state, as the glow's alpha gets there only at the end of the
    // fade.
    redGlowOn_ = unaffordable;
    CardView::Setup(card, cost, unaffordable);
    if (card == nullptr) return;
    const bool two = card->HasAlternative();
    // Two layouts share the card and exclude each other. A card with an alternative shows both
    // sets with the image for the choice; any other card shows the main view alone. The base Setup
    // has already filled the rows and switched the second one, so only the rest is toggled here.
    if (mainActionSetView) mainActionSetView->gameObject()->SetActive(!two);
    if (actionsSet1) actionsSet1->gameObject()->SetActive(two);
    SetActive(alternativeImage, two);
    if (mainActionSetView) {
        mainActionSetView->Setup(card->ActionsInfo, unaffordable);
        // The single-set layout is the large one: a lone action fills the card.
        const float scale = card->ActionsInfo.size() > 1 ? 1.1f : 1.6f;
        mainActionSetView->transform().SetLocalScale({scale, scale, 1});
    }
}

void SmallCardView::SetupShade(bool shadeOn) {
    // As with the glow, the flag changes at once while the image is still fading.
    shaded_ = shadeOn;
    FadeTo(this, shadingImage, shadeOn ? shadeAlpha : 0.0f);
}

void SmallCardView::SetupAnchor(bool anchorVisible) {
    SetActive(anchorImage, anchorVisible);
}

bool SmallCardView::Selectable() const {
    // The button's enabled flag is the only record of this state, so without a button the card is
    // never selectable and setting it has no effect.
    return selectButton && selectButton->enabled();
}

void SmallCardView::SetSelectable(bool value) {
    if (selectButton) selectButton->SetEnabled(value);
}

void SmallCardView::OnClicked() {
    OnCardClicked.Raise(this);
}
