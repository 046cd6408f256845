#pragma once

// The card row of the match HUD: the six face-up cards with their costs, the expansion cards beside
// them, and the card presented enlarged. It reads the current game state (GameState::GameStateInstance)
// and never changes it: every choice reaches the match driver as one of the five events.
//
//   CardsPanel* cards = BuildCardsPanel(hudCanvas);
//   cards->ExpansionCardsPanelVisible(state->MountainsBuildersSettlersGame());
//   cards->OnCardSelected.Subscribe([](int cardId, int actionSetID, bool addShip) { ... });
//   cards->OnCardHide.Subscribe(...); cards->OnCardPresented.Subscribe(...);
//   cards->OnExpansionCardPresented.Subscribe(...); cards->OnExpansionCardSelected.Subscribe(...);
//   // on every HUD refresh:
//   cards->SetSelectableCardsState(selectable, expansionCardsSelectable);
//   cards->Refresh(state->IsCardSelectionOperationExpected() && localHumanOnTurn, playersPanel);
//   // at every end of a turn, before the refresh:
//   cards->ShowNewCardAnimation();

#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "frame/ui/EdgePinedPanel.h"
#include "match/hud/CardViews.h"

namespace engine {
class GameObject;
namespace ui {
class LayoutElement;
class RectTransform;
}  // namespace ui
}  // namespace engine

class PlayersPanel;
class SmallExpansionCardsPanel;

// The row of small cards, their cost coins and backgrounds; it glows while a card is to be bought.
class SmallCardsPanel : public EdgePinedPanel {
  public:
    static constexpr int maxSlots = 6;
    static constexpr float newCardMoveDuration = 0.35f;

    std::function<SmallCardView*(engine::GameObject* slot)> smallCardViewTemplate;
    std::function<engine::GameObject*(engine::GameObject* container)> smallCardBackgroundTemplate;
    std::function<CardCostIcon*(engine::GameObject* container)> cardCostSlotTemplate;
    engine::Ref<engine::ui::RectTransform> costIconsContainer, cardsContainer, cardBackgroundsContainer;
    // The glow behind the row, on while its bool "Glow On" is set.
    engine::Ref<engine::ui::Image> backgroundGlow;

    engine::Event<int> OnSmallCardSelected;

    void Refresh();
    void SetSelectableCardsState(bool selectable);
    void SetGlowAnimation(bool visible);
    bool GlowOn() const { return glowOn_; }
    void ShowNewCardAnimation();
    bool IsNewCardAnimationProceeding() const { return newCardAnimationProceeding; }
    bool Selectable() const { return selectable_; }
    void SetSelectable(bool value) { selectable_ = value; }
    engine::Vector3 GetWolrdPositionOfSmallCardSlot(int cardSlotIndex) const;
    void OnCardClicked(SmallCardView* card);
    void OnSmallCardsPanelVisbleSwitchClicked();

    const std::vector<engine::Ref<SmallCardView>>& SmallCards() const { return smallCards; }
    const std::vector<engine::Ref<CardCostIcon>>& CostIcons() const { return costIcons; }

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::ui::LayoutElement* addNewCardSlot();
    SmallCardView* addNewCardToSlot(engine::ui::LayoutElement* slot);
    engine::Routine newCardAnimation();
    void layoutSlots();

    std::vector<engine::Ref<SmallCardView>> smallCards;
    std::vector<engine::Ref<engine::ui::LayoutElement>> smallCardsSlots;
    std::vector<engine::Ref<CardCostIcon>> costIcons;
    bool newCardAnimationProceeding = false;
    bool selectable_ = true;
    bool glowOn_ = false;
    float glowPhase_ = 0;
};

class CardsPanel : public engine::Component {
  public:
    static constexpr int nonCardIndex = -1;

    // The scene's templates: each builds the enlarged card under the given parent.
    std::function<BigCardView*(engine::GameObject* parent)> bigCardViewTemplate;
    std::function<BigBuildersCardView*(engine::GameObject* parent)> bigBuildersCardTemplate;
    std::function<BigSettlersCardView*(engine::GameObject* parent)> bigSettlersCardTemplate;
    engine::Ref<SmallCardsPanel> smallCardsPanel;
    engine::Ref<SmallExpansionCardsPanel> smallExpansionCardsPanel;

    engine::Event<int, int, bool> OnCardSelected;  // cardId, actionSetID, addShip
    engine::Event<int> OnCardPresented;
    engine::Event<ExpansionCardType> OnExpansionCardPresented;
    engine::Event<int> OnCardHide;  // the row slot, or -1 for an expansion card
    engine::Event<ExpansionCardType> OnExpansionCardSelected;

    void Refresh(bool isCardSelectionOperationExpected, PlayersPanel* playersPanelToTargetGoodsAnimations);
    void SetSelectableCardsState(bool selectable, bool expansionCardsSelectable);
    void ShowNewCardAnimation();
    void ShowBigCard(int cardIndex, bool fromReplay);
    void ShowExpansionCard(ExpansionCardType expansionCardType);
    void HidePresentedCard(bool cardSelected);
    void HighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration);

    bool IsAnyCardPresented() const { return static_cast<bool>(bigCard); }
    bool IsNewCardAnimationProceeding() const;
    bool ExpansionCardsPanelVisible() const;
    void ExpansionCardsPanelVisible(bool visible);

    BigCardView* PresentedCard() const { return bigCard.get(); }
    int SelectedCardIndex() const { return selectedCardIndex; }
    ExpansionCardType SelectedExpansionCardType() const { return selectedExpansionCardType; }
    // The state the two enlarged expansion cards start with.
    bool ExpansionTemplatesSelectable() const { return expansionTemplatesSelectable_; }

    void OnSmallCardSelected(int newSelectedCardIndex);
    void OnSmallExpansionCardSelected(ExpansionCardType type);
    void OnBigCardSelected(CardView* card, int actionSetId, bool addShip);
    void OnBigCardCloseClicked(CardView* card);
    void OnBigExpansionCardSelected(CardView* card, ExpansionCardType type);

  protected:
    void Start() override;

  private:
    void refreshSmallCardsPanelGlowState();
    void retirePresentedCard();
    void unsubscribeFrom(BigCardView* card);
    void presentCardView(BigCardView* cardView, engine::Vector3 presentFromPosition);
    engine::Vector3 toLocal(engine::Vector3 world) const;
    void subscribe();

    engine::Ref<BigBuildersCardView> bigBuilldersCardView;
    engine::Ref<BigSettlersCardView> bigSettlersCardView;
    bool isCardSelectionOperationExpected = false;
    int selectedCardIndex = nonCardIndex;
    ExpansionCardType selectedExpansionCardType = ExpansionCardType::Unknown;
    engine::Ref<BigCardView> bigCard;
    engine::Ref<PlayersPanel> playersPanel;
    bool expansionTemplatesSelectable_ = true;
    bool subscribed_ = false;
};

// The row at the bottom edge with the expansion cards at its right; the enlarged cards rise above it.
CardsPanel* BuildCardsPanel(engine::GameObject* canvas);
