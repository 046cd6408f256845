/*
 * Shows the row of exposed cards and the one enlarged card that can be opened from it or from the
 * expansion cards. SmallCardsPanel redraws its row from GameState and reports clicks as slot
 * indices; CardsPanel turns those into opening, swapping or closing the enlarged card, and raises
 * its own events for the choice made. The enlarged card is held in bigCard, which also decides
 * whether the row glows. Refresh passes in what the panel cannot read from the state: whether a
 * card choice is awaited and which players panel a chosen card flies to.
 */
#include "match/hud/CardsPanel.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GameState.h"

using engine::Vector2;
using engine::Vector3;

// ---- SmallCardsPanel ----

void SmallCardsPanel::Start() {
    // Price icons and backgrounds are built once for the full maxSlots, while cards and their
    // slots are made on demand by Refresh and newCardAnimation. Icon k then serves slot k, whether
    // or not a card lies there.
    EdgePinedPanel::Start();
    const GameState* state = GameState::GameStateInstance();
    for (int i = 0; i < maxSlots; ++i) {
        if (cardCostSlotTemplate && costIconsContainer) {
            if (CardCostIcon* icon = cardCostSlotTemplate(costIconsContainer->gameObject())) {
                costIcons.emplace_back(icon);
                if (state != nullptr) icon->Setup(state->GetExposedCardCost(i), false);
            }
        }
        if (smallCardBackgroundTemplate && cardBackgroundsContainer)
            smallCardBackgroundTemplate(cardBackgroundsContainer->gameObject());
    }
}

// Brings the row in line with the game state, reusing widgets where it can. smallCards and
// smallCardsSlots run in parallel, so an index must mean the same slot in both. While the new card
// animation runs the call does nothing, because the coroutine is changing those lists between
// frames; it calls Refresh itself when it ends.
void SmallCardsPanel::Refresh() {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr || newCardAnimationProceeding) return;
    const GameState::CardsList row = state->GetExposedCardsList();
    const bool action = state->GamePhase() == GamePhase::Action;
    const bool ended = state->IsCurrentGameEnded();
    for (std::size_t k = 0; k < row.size(); ++k) {
        const int slot = static_cast<int>(k);
        // A card counts as unaffordable only in the Action phase of a running game, but it is
        // shaded in other phases and after the end too. In the Action phase a card that can be
        // selected gets neither mark, and one that cannot gets both.
        const bool unaffordable = action && !state->CanCurrentPlayerSelectCard(slot) && !ended;
        const bool shade = ended || unaffordable || !action;
        // Cards are added only at the end, so k is at most smallCards.size() here. A missing slot
        // or template ends the pass.
        if (k == smallCards.size() && addNewCardToSlot(addNewCardSlot()) == nullptr) break;
        const int cost = state->GetExposedCardCost(slot);
        SmallCardView* card = smallCards[k].get();
        if (card == nullptr) continue;
        if (row[k]) {
            card->gameObject()->SetActive(true);
            card->Setup(row[k].get(), cost, unaffordable);
            card->SetupShade(shade);
            bool anchor = false;
            if (state->SeaMapRulesApplied()) {
                ActionsList transformed;
                int setId = -1;
                // The returned bool is ignored on purpose of display: the anchor depends only on
                // whether a transformed action set exists, not on whether the player can add the
                // ship now.
                state->CanCurrentPlayerAddShipToExposedCard(slot, transformed, setId);
                anchor = !transformed.empty();
            }
            card->SetupAnchor(anchor);
        } else {
            // An empty entry keeps its slot, so the other cards stay where they are.
            // newCardAnimation later finds the gap by looking for this inactive card.
            card->gameObject()->SetActive(false);
        }
        if (k < costIcons.size() && costIcons[k]) costIcons[k]->Setup(cost, unaffordable);
    }
    // Both lists are cut from the back together, which keeps the remaining indices matched.
    while (smallCards.size() > row.size()) {
        if (smallCardsSlots.back()) engine::Destroy(smallCardsSlots.back()->gameObject());
        smallCards.pop_back();
        smallCardsSlots.pop_back();
    }
    // Icons beyond the row have no card to judge, so they show the price without the unaffordable
    // mark. With 6 icons and a row of 4, this covers indices 5 and 4.
    for (int index = static_cast<int>(costIcons.size()) - 1; index >= static_cast<int>(row.size()); --index) {
        if (costIcons[static_cast<std::size_t>(index)])
            costIcons[static_cast<std::size_t>(index)]->Setup(state->GetExposedCardCost(index), false);
    }
}

void SmallCardsPanel::SetSelectableCardsState(bool selectable) {
    // Remembered as well as applied, because addNewCardToSlot gives the same state to cards
    // created later.
    selectable_ = selectable;
    for (const auto& card : smallCards)
        if (card) card->SetSelectable(selectable);
}

void SmallCardsPanel::SetGlowAnimation(bool visible) {
    // Only the goal changes here; Update moves the alpha towards it frame by frame.
    glowOn_ = visible;
}

void SmallCardsPanel::Update() {
    if (!backgroundGlow) return;
    // "Glow On": a slow pulse while on, faded out when off.
    const float target = glowOn_ ? 0.55f + 0.35f * std::sin(glowPhase_) : 0.0f;
    // The target swings between 0.55 - 0.35 = 0.2 and 0.55 + 0.35 = 0.9. At 3 radians a second,
    // one pulse takes about 2.1 seconds.
    glowPhase_ += engine::Time::deltaTime() * 3.0f;
    auto c = backgroundGlow->color;
    // Each frame closes a share of the gap: a frame of 1/60 s closes a tenth of it. The cap at 1
    // stops a frame longer than 1/6 s from overshooting the target.
    const float step = std::min(1.0f, engine::Time::deltaTime() * 6.0f);
    c.a += (target - c.a) * step;
    backgroundGlow->color = c;
}

void SmallCardsPanel::ShowNewCardAnimation() {
    StartRoutine(newCardAnimation());
}

// An index out of range or an empty slot gives the world origin, so a caller cannot tell failure
// from a slot that really lies there.
Vector3 SmallCardsPanel::GetWolrdPositionOfSmallCardSlot(int cardSlotIndex) const {
    if (cardSlotIndex < 0 || cardSlotIndex >= static_cast<int>(smallCardsSlots.size()) ||
        !smallCardsSlots[static_cast<std::size_t>(cardSlotIndex)]) {
        return {0, 0, 0};
    }
    return smallCardsSlots[static_cast<std::size_t>(cardSlotIndex)]->transform().position();
}

// The index is looked up at click time because newCardAnimation erases slots and shifts the later
// ones down. A card no longer in the list raises -1, which CardsPanel::OnSmallCardSelected
// ignores.
void SmallCardsPanel::OnCardClicked(SmallCardView* card) {
    for (std::size_t i = 0; i < smallCards.size(); ++i) {
        if (smallCards[i].get() == card) {
            OnSmallCardSelected.Raise(static_cast<int>(i));
            return;
        }
    }
    OnSmallCardSelected.Raise(-1);
}

void SmallCardsPanel::OnSmallCardsPanelVisbleSwitchClicked() {
    startPanelVisibleAnimation(!IsVisbile());
}

engine::ui::LayoutElement* SmallCardsPanel::addNewCardSlot() {
    if (smallCardsSlots.size() >= maxSlots || !cardsContainer) return nullptr;
    engine::GameObject* slot = engine::GameObject::Create("Small Card Slot", cardsContainer->gameObject());
    slot->AddComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* element = slot->AddComponent<engine::ui::LayoutElement>();
    const Vector2 size = cardsContainer->size();
    // Each slot asks for an equal share of the container's width, so maxSlots of them add up to
    // that width before any spacing.
    element->SetPreferredWidth(size.x / maxSlots);
    element->SetPreferredHeight(size.y);
    // Keeps the sibling order equal to the order in smallCardsSlots, to which the slot is appended
    // next.
    slot->SetAsLastSibling();
    smallCardsSlots.emplace_back(element);
    return element;
}

// Pass the slot that addNewCardSlot has just appended: the card goes to the end of smallCards, and
// that is what pairs the two by index.
SmallCardView* SmallCardsPanel::addNewCardToSlot(engine::ui::LayoutElement* slot) {
    if (slot == nullptr || !smallCardViewTemplate) return nullptr;
    SmallCardView* card = smallCardViewTemplate(slot->gameObject());
    if (card == nullptr) return nullptr;
    smallCards.emplace_back(card);
    card->OnCardClicked.Subscribe([this](SmallCardView* c) { OnCardClicked(c); }, this);
    card->SetSelectable(selectable_);
    return card;
}

// Closes the gap left by a taken card, then slides new cards in from below, one after another.
// With five slots and slot 2 empty, old slots 3 and 4 become 2 and 3, and the new card arrives at
// index 4. With no cards yet there is nothing to move, so it waits a frame and lets Refresh build
// the row.
engine::Routine SmallCardsPanel::newCardAnimation() {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr || smallCards.empty()) {
        co_await engine::NextFrame();
        Refresh();
        co_return;
    }
    // Set before the first wait, so that a Refresh arriving between frames leaves the lists alone.
    newCardAnimationProceeding = true;
    const GameState::CardsList row = state->GetExposedCardsList();
    engine::Ref<engine::ui::LayoutElement> bought;
    for (std::size_t i = 0; i < smallCards.size(); ++i) {
        // Only the first inactive card is taken out. It leaves both lists at once, while its slot
        // object lives on through bought until it has shrunk.
        if (smallCards[i] && !smallCards[i]->gameObject()->activeSelf()) {
            bought = smallCardsSlots[i];
            smallCards.erase(smallCards.begin() + static_cast<std::ptrdiff_t>(i));
            smallCardsSlots.erase(smallCardsSlots.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (bought) {
        // Shrinking the preferred size to zero lets the layout draw the neighbours together
        // gradually instead of in one jump.
        co_await StartRoutine(TweenUI::ChangeLayoutElementPreferredSizeToSize(
            bought, {0, 0}, newCardMoveDuration, engine::Ease::InOutCubic));
        // Tested again because frames have passed during the wait and the slot may be gone by now.
        if (bought) engine::Destroy(bought->gameObject());
    }
    const float height = panelRectTransform ? panelRectTransform->size().y : 0;
    for (std::size_t k = smallCards.size(); k < row.size(); ++k) {
        SmallCardView* card = addNewCardToSlot(addNewCardSlot());
        if (card == nullptr) break;
        // The new slot has no width until the row is laid out, and the slide's end is worked out from it.
        engine::ui::Canvas::ForceUpdateCanvases();
        auto* rect = card->GetComponent<engine::ui::RectTransform>();
        // Starts one panel height below its place; the tween then brings it to {0, 0} in the slot.
        rect->SetAnchoredPosition({0, -height});
        card->Setup(row[k].get(), state->GetExposedCardCost(static_cast<int>(k)), false);
        co_await StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(rect, {0, 0}, newCardMoveDuration,
                                                                           this, engine::Ease::InOutCubic));
    }
    // The flag must drop first, or Refresh would return at once. That Refresh also sets the
    // affordability and shade, which the new cards were given no real values for.
    newCardAnimationProceeding = false;
    Refresh();
}

// ---- CardsPanel ----

void CardsPanel::Start() {
    subscribe();
}

void CardsPanel::subscribe() {
    // Makes repeated calls harmless; without it one click would be handled twice. The flag is set
    // even when a panel is missing, so both panels must be assigned before the first call.
    if (subscribed_) return;
    subscribed_ = true;
    if (smallCardsPanel)
        smallCardsPanel->OnSmallCardSelected.Subscribe([this](int i) { OnSmallCardSelected(i); }, this);
    if (smallExpansionCardsPanel) {
        smallExpansionCardsPanel->OnSmallExpansionCardSelected.Subscribe(
            [this](ExpansionCardType t) { OnSmallExpansionCardSelected(t); }, this);
    }
}

void CardsPanel::Refresh(bool isCardSelectionOperationExpectedNow, PlayersPanel* playersPanelToTarget) {
    // Both arguments are kept for later: the flag feeds the glow whenever a card opens or closes,
    // and the players panel gives HidePresentedCard its target.
    isCardSelectionOperationExpected = isCardSelectionOperationExpectedNow;
    playersPanel = playersPanelToTarget;
    if (smallCardsPanel) {
        smallCardsPanel->Refresh();
        refreshSmallCardsPanelGlowState();
    }
    if (ExpansionCardsPanelVisible()) smallExpansionCardsPanel->Refresh();
}

void CardsPanel::SetSelectableCardsState(bool selectable, bool expansionCardsSelectable) {
    if (smallCardsPanel) smallCardsPanel->SetSelectableCardsState(selectable);
    if (bigCard) bigCard->SetSelectable(selectable);
    if (ExpansionCardsPanelVisible())
        smallExpansionCardsPanel->SetSelectableCardsState(expansionCardsSelectable);
    // Kept for expansion cards opened later, since ShowExpansionCard builds a new widget each
    // time.
    expansionTemplatesSelectable_ = expansionCardsSelectable;
}

void CardsPanel::ShowNewCardAnimation() {
    if (smallCardsPanel) smallCardsPanel->ShowNewCardAnimation();
}

bool CardsPanel::IsNewCardAnimationProceeding() const {
    return smallCardsPanel && smallCardsPanel->IsNewCardAnimationProceeding();
}

bool CardsPanel::ExpansionCardsPanelVisible() const {
    return smallExpansionCardsPanel && smallExpansionCardsPanel->gameObject()->activeInHierarchy();
}

void CardsPanel::ExpansionCardsPanelVisible(bool visible) {
    if (smallExpansionCardsPanel) smallExpansionCardsPanel->gameObject()->SetActive(visible);
}

// Builds a new enlarged card for an exposed slot and slides it out from there. The checks come
// first, so a bad index or a missing template leaves the card now open untouched.
void CardsPanel::ShowBigCard(int cardIndex, bool fromReplay) {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr || cardIndex < 0 || cardIndex >= state->NumberOfExposedCards() ||
        !bigCardViewTemplate)
        return;
    const int cost = state->GetExposedCardCost(cardIndex);
    const bool selectable = state->CanCurrentPlayerSelectCard(cardIndex);
    retirePresentedCard();
    BigCardView* card = bigCardViewTemplate(gameObject());
    if (card == nullptr) return;
    bigCard = card;
    const std::shared_ptr<Card> exposed = state->GetExposedCard(cardIndex);
    // A replayed card is not marked unaffordable, whatever the current player could pay.
    card->Setup(exposed.get(), cost, !fromReplay && !selectable);
    // The card can be chosen only if a choice is awaited, the player may take this card, and the
    // row itself is selectable.
    card->SetSelectable(state->IsCardSelectionOperationExpected() && selectable && smallCardsPanel &&
                        smallCardsPanel->Selectable());
    card->OnActionsSetSelected.Subscribe(
        [this](CardView* c, int id, bool ship) { OnBigCardSelected(c, id, ship); }, this);
    card->OnCardCloseClicked.Subscribe([this](CardView* c) { OnBigCardCloseClicked(c); }, this);
    ActionsList transformed;
    int setId = -1;
    bool shipAffordable = false;
    if (state->SeaMapRulesApplied())
        shipAffordable = state->CanCurrentPlayerAddShipToExposedCard(cardIndex, transformed, setId);
    // Outside the sea map rules the list stays empty and the extra set is passed as null. Where a
    // set exists it is still shown when the ship cannot be added, but marked as unaffordable.
    if (!transformed.empty())
        card->SetupExtraActionSet(&transformed, GameState::AddShipCost, !shipAffordable, setId);
    else
        card->SetupExtraActionSet(nullptr, 0, false, 2);
    selectedCardIndex = cardIndex;
    // The slot position is in world space, while the card is animated in this panel's space as its
    // child.
    const Vector3 from = toLocal(smallCardsPanel ? smallCardsPanel->GetWolrdPositionOfSmallCardSlot(cardIndex)
                                                 : Vector3{0, 0, 0});
    presentCardView(card, from);
    OnCardPresented.Raise(cardIndex);
}

void CardsPanel::ShowExpansionCard(ExpansionCardType type) {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr) return;
    BigCardView* card = nullptr;
    const PlayerInfo* current = state->CurrentPlayer();
    // Only types that can be built here push out the open card; another type falls to the default
    // branch and leaves it in place.
    if (type == ExpansionCardType::Settlers || type == ExpansionCardType::Builders) retirePresentedCard();
    switch (type) {
        case ExpansionCardType::Settlers: {
            BigSettlersCardView* settlers =
                bigSettlersCardTemplate ? bigSettlersCardTemplate(gameObject()) : nullptr;
            if (settlers == nullptr) break;
            settlers->SetSelectable(expansionTemplatesSelectable_);
            bigCard = settlers;
            bigSettlersCardView = settlers;
            settlers->OnBigExpansionCardSelected.Subscribe(
                [this](CardView* c, ExpansionCardType t) { OnBigExpansionCardSelected(c, t); }, this);
            // Once the card has been used this turn, it is not marked unaffordable even if the
            // player could not select it again.
            const bool unaffordable = current != nullptr &&
                                      !state->CanPlayerSelectSettlersCard(current->ID(), false) &&
                                      !state->SettlersCardUsedInCurrentTurn();
            settlers->Setup(GameState::SettlersCost, unaffordable, GameState::SettlersCardActionsSet(),
                            false);
            card = settlers;
            break;
        }
        case ExpansionCardType::Builders: {
            BigBuildersCardView* builders =
                bigBuildersCardTemplate ? bigBuildersCardTemplate(gameObject()) : nullptr;
            if (builders == nullptr) break;
            builders->SetSelectable(expansionTemplatesSelectable_);
            bigCard = builders;
            bigBuilldersCardView = builders;
            builders->OnBigExpansionCardSelected.Subscribe(
                [this](CardView* c, ExpansionCardType t) { OnBigExpansionCardSelected(c, t); }, this);
            // Without a current player the card is given an empty goods collection.
            builders->Setup(0, !state->HasCurrentPlayerEnougdGoodsToClaimBuilldersCard(),
                            current ? current->GetOwnedGoodsHardCopy() : GoodsCollection{},
                            state->IsAnyActionExpected());
            card = builders;
            break;
        }
        default:
            // The message is Polish for "Unknown card type".
            engine::Log::Error("Nieznany typ karty");
            break;
    }
    if (card == nullptr) return;
    const Vector3 from = toLocal(
        smallExpansionCardsPanel ? smallExpansionCardsPanel->GetWolrdPositionOfSmallExpansionCardSlot(type)
                                 : Vector3{0, 0, 0});
    selectedExpansionCardType = type;
    presentCardView(card, from);
    OnExpansionCardPresented.Raise(type);
}

// A card presented straight over another (the driver's playback does so) would stay on the screen for
// good: the old one leaves as a dismissed card, without a word to the driver.
void CardsPanel::retirePresentedCard() {
    if (!bigCard) return;
    // Unsubscribed before the animation, so a click on the departing card no longer reaches this
    // panel.
    unsubscribeFrom(bigCard.get());
    bigCard->DismisCardAnimation();
    bigCard.reset();
}

void CardsPanel::unsubscribeFrom(BigCardView* card) {
    card->OnActionsSetSelected.UnsubscribeAll(this);
    card->OnCardCloseClicked.UnsubscribeAll(this);
    // Only expansion cards carry this event, hence the cast; for an ordinary card it gives null
    // and the step is skipped.
    if (auto* expansion = dynamic_cast<BigExpansionCardView*>(card))
        expansion->OnBigExpansionCardSelected.UnsubscribeAll(this);
}

void CardsPanel::presentCardView(BigCardView* cardView, Vector3 presentFromPosition) {
    cardView->gameObject()->SetParent(gameObject(), false);
    const float rowHeight =
        smallCardsPanel ? smallCardsPanel->GetComponent<engine::ui::RectTransform>()->size().y : 0;
    // The card comes to rest half a row height above the origin: 60 units for a row 120 high. The
    // routine is started on the card, not on this panel.
    cardView->StartRoutine(cardView->PresentCardAnimation(presentFromPosition, {0, rowHeight / 2}));
    // Callers set bigCard before presenting, so this turns the glow off.
    refreshSmallCardsPanelGlowState();
}

// Closes the enlarged card, flying it to the current player's row if it was chosen and dismissing
// it otherwise. If no matching row is found, the flight ends at this panel's origin. With no card
// open, only the glow is refreshed.
void CardsPanel::HidePresentedCard(bool cardSelected) {
    if (bigCard) {
        if (cardSelected) {
            Vector3 target{0, 0, 0};
            if (playersPanel) {
                const GameState* state = GameState::GameStateInstance();
                const PlayerInfo* current = state ? state->CurrentPlayer() : nullptr;
                for (const auto& row : playersPanel->PlayerViews()) {
                    if (row && current && row->PlayerID() == current->ID())
                        target = toLocal(row->WorldPositionToTargetGoodsAnimation());
                }
            }
            bigCard->SelectCardAnimation(target);
        } else {
            bigCard->DismisCardAnimation();
        }
        // The index is saved and the fields are cleared before OnCardHide is raised, so a listener
        // finds the panel already closed and still learns which card left.
        const int hidden = selectedCardIndex;
        selectedCardIndex = nonCardIndex;
        selectedExpansionCardType = ExpansionCardType::Unknown;
        unsubscribeFrom(bigCard.get());
        bigCard.reset();
        OnCardHide.Raise(hidden);
    }
    refreshSmallCardsPanelGlowState();
}

void CardsPanel::HighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration) {
    if (selectedActionSetId < 0 || !bigCard) return;
    bigCard->HighlightSelectedAction(selectedActionSetId, shipUsed, duration);
}

void CardsPanel::OnSmallCardSelected(int newSelectedCardIndex) {
    if (newSelectedCardIndex < 0) return;
    // Read before hiding, which resets it. With card 2 open, a click on 2 only closes it, while a
    // click on 4 closes 2 and opens 4.
    const int remembered = selectedCardIndex;
    HidePresentedCard(false);
    if (newSelectedCardIndex != remembered) ShowBigCard(newSelectedCardIndex, false);
}

void CardsPanel::OnSmallExpansionCardSelected(ExpansionCardType type) {
    if (type == ExpansionCardType::Unknown) return;
    // The same toggle as for exposed cards, compared by type: a second click on the open card's
    // type just closes it.
    const ExpansionCardType remembered = selectedExpansionCardType;
    HidePresentedCard(false);
    if (type != remembered) ShowExpansionCard(type);
}

void CardsPanel::OnBigCardSelected(CardView* card, int actionSetId, bool addShip) {
    // Events from a card other than the one now open are dropped.
    if (!bigCard || card != bigCard.get()) return;
    // Saved first because hiding resets selectedCardIndex, and listeners would otherwise get
    // nonCardIndex. They hear OnCardHide before OnCardSelected.
    const int index = selectedCardIndex;
    HidePresentedCard(true);
    OnCardSelected.Raise(index, actionSetId, addShip);
}

void CardsPanel::OnBigCardCloseClicked(CardView* card) {
    if (!bigCard || card != bigCard.get()) return;
    HidePresentedCard(false);
}

void CardsPanel::OnBigExpansionCardSelected(CardView* card, ExpansionCardType type) {
    if (!bigCard || card != bigCard.get()) return;
    // The type comes as an argument, so unlike the index above it survives the reset done by
    // hiding.
    HidePresentedCard(true);
    OnExpansionCardSelected.Raise(type);
}

void CardsPanel::refreshSmallCardsPanelGlowState() {
    // The row glows only while a choice is awaited and no enlarged card is open, so this must run
    // after either of them changes.
    if (smallCardsPanel) smallCardsPanel->SetGlowAnimation(isCardSelectionOperationExpected && !bigCard);
}

Vector3 CardsPanel::toLocal(Vector3 world) const {
    return transform().InverseTransformPoint(world);
}
