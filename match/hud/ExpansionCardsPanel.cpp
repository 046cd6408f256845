/*
 * Drives the two expansion cards from the game state and turns clicks on them into a card kind.
 * SmallExpansionCardsPanel::Refresh sets each card's used status, then its contents; the view
 * passes the status to its CardFlipAnimator, which turns the card over the following frames.
 * Clicks run the other way: button, view, panel, then OnSmallExpansionCardSelected. A refresh may
 * reach a card before its first frame, so the views' set-up runs on demand and is guarded against
 * running twice.
 */
#include "match/hud/ExpansionCardsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "rules/GameState.h"
#include "rules/PlayerInfo.h"

// ---- CardFlipAnimator ----

void CardFlipAnimator::Play(const std::string& state) {
    // The target state counts from this moment, not from the end of the turn, so CurrentState
    // already names it during the flip. Another call midway starts the turn anew from time 0.
    state_ = state;
    ++plays_;
    time_ = 0;
}

void CardFlipAnimator::showFace() {
    const bool over = state_ == SmallExpansionCardView::flipOverAnimationName;
    if (frontFace) frontFace->SetActive(!over);
    if (backFace) backFace->SetActive(over);
}

void CardFlipAnimator::Update() {
    if (time_ < 0) return;
    time_ += engine::Time::deltaTime();
    const float t = std::min(1.0f, time_ / flipDuration);
    // Edge-on at half time, where the face changes.
    const float width = std::abs(std::cos(t * 3.14159265f));
    if (t >= 0.5f) showFace();
    const engine::Vector3 s = transform().localScale();
    // Over 0.5 s the cosine takes the width from 1 through 0 and back to 1: about 0.71 at 0.125 s
    // and 0 at 0.25 s. The floor of 0.02 keeps the scale from reaching zero.
    transform().SetLocalScale({std::max(0.02f, width), s.y, s.z});
    if (t >= 1) {
        transform().SetLocalScale({1, s.y, s.z});
        showFace();
        time_ = -1;
    }
}

// ---- SmallExpansionCardView ----

void SmallExpansionCardView::Start() {
    startUp();
}

// At the first frame, or earlier when the card row refreshes the card before it.
void SmallExpansionCardView::startUp() {
    if (startedUp_) return;
    // Set once, so the click is subscribed once; a second subscription would raise OnCardClicked
    // twice for one click.
    startedUp_ = true;
    cardButton = GetComponent<engine::ui::Button>();
    if (cardButton) cardButton->onClick.Subscribe([this](engine::ui::Button*) { OnClicked(); }, this);
}

bool SmallExpansionCardView::Selectable() const {
    return cardButton && cardButton->enabled();
}

void SmallExpansionCardView::SetSelectable(bool value) {
    startUp();
    // Selectability uses the button's enabled flag and the used status its interactable flag, so
    // setting one leaves the other alone.
    if (cardButton) cardButton->SetEnabled(value);
}

void SmallExpansionCardView::OnClicked() {
    OnCardClicked.Raise(this);
}

void SmallExpansionCardView::SetUsedStatus(bool used) {
    startUp();
    const std::string wanted = used ? flipOverAnimationName : flipUpAnimationName;
    // Refresh may repeat the same status many times; comparing first keeps the card from flipping
    // again. An animator starts as Flip Up, so an unused card does not turn at its first refresh.
    if (animator && animator->CurrentState() != wanted) animator->Play(wanted);
    if (cardButton) cardButton->SetInteractable(!used);
}

// ---- SmallBuildersCardView ----

void SmallBuildersCardView::Start() {
    SmallExpansionCardView::Start();
    buildSlots();
}

void SmallBuildersCardView::buildSlots() {
    // Start and Setup both come here, in either order. A filled list means the work is done;
    // without a grid the list stays empty and the next call tries again.
    if (!goodSlotViews.empty() || !goodSlotViewsGrid) return;
    goodSlotViews = BuildBuildersGoodSlots(goodSlotViewsGrid->gameObject());
}

void SmallBuildersCardView::Setup(const GoodsCollection& goodsToFill) {
    buildSlots();
    FillGoodSlots(goodSlotViews, goodsToFill);
}

// ---- SmallSettlersCardView ----

void SmallSettlersCardView::Start() {
    if (cardCostIcon) cardCostIcon->Setup(GameState::SettlersCost, false);
    SmallExpansionCardView::Start();
}

void SmallSettlersCardView::Setup(bool unaffordable) {
    // A used card has its icon switched off, and then the cost is left as it was. Refresh sets the
    // used status first, so a card that is available again has its icon back on before this test.
    if (cardCostIcon && cardCostIcon->gameObject()->activeInHierarchy())
        cardCostIcon->Setup(GameState::SettlersCost, unaffordable);
}

void SmallSettlersCardView::SetUsedStatus(bool used) {
    SmallExpansionCardView::SetUsedStatus(used);
    if (cardCostIcon) cardCostIcon->gameObject()->SetActive(!used);
}

// ---- SmallExpansionCardsPanel ----

void SmallExpansionCardsPanel::Start() {
    EdgePinedPanel::Start();
    if (subscribed_) return;
    subscribed_ = true;
    for (SmallExpansionCardView* card : {static_cast<SmallExpansionCardView*>(smallBuildersCardView.get()),
                                         static_cast<SmallExpansionCardView*>(smallSettlersCardView.get())}) {
        if (card == nullptr) continue;
        card->OnCardClicked.Subscribe([this](SmallExpansionCardView* c) { OnSmallExpansionCardClicked(c); },
                                      this);
    }
}

void SmallExpansionCardsPanel::Refresh() {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr) return;
    const PlayerInfo* current = state->CurrentPlayer();
    if (smallBuildersCardView) smallBuildersCardView->SetUsedStatus(state->BuilderCardUsed());
    if (smallSettlersCardView) smallSettlersCardView->SetUsedStatus(state->SettlersCardUsed());
    // Without a current player the Builders slots are shown empty and the Settlers cost as
    // unaffordable. Money equal to the cost is enough.
    if (smallBuildersCardView)
        smallBuildersCardView->Setup(current ? current->GetOwnedGoodsHardCopy() : GoodsCollection{});
    if (smallSettlersCardView)
        smallSettlersCardView->Setup(current == nullptr || current->Money() < GameState::SettlersCost);
}

void SmallExpansionCardsPanel::SetSelectableCardsState(bool selectable) {
    if (smallBuildersCardView) smallBuildersCardView->SetSelectable(selectable);
    if (smallSettlersCardView) smallSettlersCardView->SetSelectable(selectable);
}

engine::Vector3 SmallExpansionCardsPanel::GetWolrdPositionOfSmallExpansionCardSlot(
    ExpansionCardType type) const {
    if (type == ExpansionCardType::Settlers && smallSettlersCardView)
        return smallSettlersCardView->transform().position();
    if (type == ExpansionCardType::Builders && smallBuildersCardView)
        return smallBuildersCardView->transform().position();
    return {0, 0, 0};
}

void SmallExpansionCardsPanel::OnSmallExpansionCardClicked(SmallExpansionCardView* cardClicked) {
    ExpansionCardType type = ExpansionCardType::Unknown;
    // The null check matters: a null argument would otherwise equal a missing card reference and
    // be reported as that card. A card that matches neither is still reported, as Unknown.
    if (cardClicked != nullptr &&
        cardClicked == static_cast<SmallExpansionCardView*>(smallSettlersCardView.get()))
        type = ExpansionCardType::Settlers;
    else if (cardClicked != nullptr &&
             cardClicked == static_cast<SmallExpansionCardView*>(smallBuildersCardView.get()))
        type = ExpansionCardType::Builders;
    OnSmallExpansionCardSelected.Raise(type);
}

// ---- the Builders slots ----

void FillGoodSlots(const std::vector<engine::Ref<GoodSlotView>>& slots, GoodsCollection goodsToFill) {
    for (const auto& slot : slots) {
        if (!slot) continue;
        const ::GoodType type = slot->GoodType();
        // A filled slot uses up one good of the copy, so equal slots cannot share it: with 1
        // Carrot and 1 Iron against Tree, Carrot, Carrot, Iron, just the first Carrot slot and the
        // Iron slot fill.
        if (GoodInfo::GetAmountOfGoodInCollection(goodsToFill, type) > 0) {
            GoodInfo::TakeGoodsFromGoodsCollection(goodsToFill, GoodInfo(type, 1));
            slot->SetFilledWithGood(true);
        } else {
            slot->SetFilledWithGood(false);
        }
    }
}

std::vector<engine::Ref<GoodSlotView>> BuildBuildersGoodSlots(engine::GameObject* grid) {
    std::vector<engine::Ref<GoodSlotView>> slots;
    if (grid == nullptr) return slots;
    for (const GoodInfo& entry : GameState::GetBuildersGoodsCollection()) {
        for (int i = 0; i < entry.Amount; ++i) {
            engine::GameObject* made = engine::Instantiate("Goods/Good Slot", grid);
            GoodSlotView* slot = made ? made->GetComponent<GoodSlotView>() : nullptr;
            if (slot == nullptr) continue;
            slot->SetGoodType(entry.GoodType);
            slots.emplace_back(slot);
        }
    }
    return slots;
}
