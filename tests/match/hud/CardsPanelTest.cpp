/*
 * Drives the whole card panel over a real game: the row of small cards, the presented big card,
 * the expansion cards, the cost icons and the animations. The game is prepared first, then Build
 * creates the panel and subscribes to its events, writing each one down as a string. Tests click,
 * call the panel or change the game, and compare the collected strings, so the order of the events
 * is checked as well as their content. Engine references tell when a leaving card has really been
 * destroyed. Changes to the game reach the views only through Refresh or a newly built panel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/CardsFixture.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/PlayersPanel.h"

namespace {

// Null counts as inactive, and only the object's own flag is read, not that of its parents.
bool Active(const engine::Component* c) {
    return c != nullptr && c->gameObject()->activeSelf();
}

// The card row over a game, with every event written down in order.
class CardsPanelTest : public CardsTest {
  protected:
    // Needs a started game. The subscriptions come before the first Refresh so that no event is
    // missed, and the panel ends up with row and expansion cards selectable and a card waiting to
    // be bought.
    void Build() {
        panel = BuildCardsPanel(canvas);
        panel->OnCardSelected.Subscribe([this](int card, int set, bool ship) {
            events.push_back("selected " + std::to_string(card) + " " + std::to_string(set) +
                             (ship ? " ship" : ""));
        });
        panel->OnCardPresented.Subscribe(
            [this](int card) { events.push_back("presented " + std::to_string(card)); });
        panel->OnCardHide.Subscribe([this](int card) { events.push_back("hide " + std::to_string(card)); });
        panel->OnExpansionCardPresented.Subscribe([this](ExpansionCardType t) {
            events.push_back("expansion presented " + std::to_string(int(t)));
        });
        panel->OnExpansionCardSelected.Subscribe([this](ExpansionCardType t) {
            events.push_back("expansion selected " + std::to_string(int(t)));
        });
        Frames(1);
        panel->SetSelectableCardsState(true, true);
        panel->Refresh(true, nullptr);
    }
    SmallCardsPanel& Row() { return *panel->smallCardsPanel; }
    // Calls the card's handler directly, past its button, so a click arrives whatever state the
    // button is in. A slot outside the row throws.
    void Click(int slot) { Row().SmallCards().at(static_cast<std::size_t>(slot))->OnClicked(); }
    // Empties the list while returning it, so each comparison sees only the events since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    CardsPanel* panel = nullptr;
    std::vector<std::string> events;
};

TEST_F(CardsPanelTest, ClicksPresentHideAndChooseInTheirOrder) {
    ActionGame();
    Build();
    Click(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 2"}));
    EXPECT_TRUE(panel->IsAnyCardPresented());
    EXPECT_FALSE(Row().GlowOn()) << "no glow while a card is shown";
    Click(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hide 2"})) << "a second click only closes it";
    EXPECT_FALSE(panel->IsAnyCardPresented());
    EXPECT_TRUE(Row().GlowOn());
    // Clicking another slot while a card is presented hides the old card before presenting the new
    // one; listeners never see two cards presented through clicks.
    Click(2);
    Click(4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 2", "hide 2", "presented 4"}));
    BigCardView* card = panel->PresentedCard();
    ASSERT_NE(card, nullptr);
    card->actionsSet1->OnButtonClick();
    // The hide comes before the choice, so a listener reacting to the choice finds the card
    // already put away, and the selected index is back at -1.
    EXPECT_EQ(Take(), (std::vector<std::string>{"hide 4", "selected 4 0"}));
    EXPECT_EQ(panel->SelectedCardIndex(), -1);

    Click(1);
    // Closing gives the hide event alone, without a choice.
    panel->PresentedCard()->OnCloseClicked();
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 1", "hide 1"}));
}

TEST_F(CardsPanelTest, CallsFromACardThatIsNotPresentedAreIgnored) {
    ActionGame();
    Build();
    Click(0);
    // An engine reference turns false once its object is destroyed, so it can show that the
    // replaced card is still leaving the screen. In that time its buttons could be pressed, and
    // the panel has to ignore it because it is no longer the presented card.
    engine::Ref<BigCardView> first = panel->PresentedCard();
    Click(3);
    Take();
    ASSERT_TRUE(first) << "still leaving";
    first->actionsSet1->OnButtonClick();
    first->OnCloseClicked();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(panel->SelectedCardIndex(), 3);
    // An index below the row is ignored too, and card 3 stays presented.
    panel->OnSmallCardSelected(-1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CardsPanelTest, ShowBigCardOutsideTheRowPresentsNothing) {
    ActionGame();
    Build();
    // The row has slots 0 to 5, so 6 is the first index past its end.
    for (const int index : {-1, 6, 99}) {
        panel->ShowBigCard(index, true);
        EXPECT_FALSE(panel->IsAnyCardPresented()) << index;
    }
    EXPECT_TRUE(Take().empty());
    panel->HighlightSelectedAction(0, false, 1);  // nothing presented: nothing to do
    engine::LogCapture capture;
    // An expansion type without a card logs an error and presents nothing, whether it is the
    // Unknown value or a number outside the enumeration.
    panel->ShowExpansionCard(ExpansionCardType::Unknown);
    panel->ShowExpansionCard(static_cast<ExpansionCardType>(7));
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Nieznany typ karty", "Nieznany typ karty"}));
    EXPECT_FALSE(panel->IsAnyCardPresented());
    EXPECT_TRUE(Take().empty());
}

TEST_F(CardsPanelTest, ShadeAndRedGlowPerSituation) {
    struct Case {
        const char* what;
        int coinsAtTurnStart;
        bool bid;
        // slots 0 (cost 0) and 5 (cost 3)
        bool shade0, glow0, shade5, glow5;
    };
    // Slot 5 costs 3. With 14 coins it is plain, with 2 it is shaded and glows red, while the free
    // slot 0 stays plain. During the bid both are shaded because nothing can be bought, but
    // neither glows, since money is not the reason.
    const Case cases[] = {
        {"rich", 14, false, false, false, false, false},
        {"two coins", 2, false, false, false, true, true},
        {"bid", 14, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        StartGame();
        // Without this call the game stays in its bidding phase.
        if (!c.bid) FinishBid();
        UseCards({MakeCard({A(ActionType::BuildCity, 1)})});
        // The price of a card in the row is compared with the coins held when the turn began, so
        // setting this field is enough to make a card too expensive.
        game->currentPlayersMoneyAtTurnBeginning = c.coinsAtTurnStart;
        Build();
        Seconds(0.5f);
        const auto& cards = Row().SmallCards();
        ASSERT_EQ(cards.size(), 6u) << c.what;
        EXPECT_EQ(cards[0]->Shaded(), c.shade0) << c.what;
        EXPECT_EQ(cards[0]->RedGlowOn(), c.glow0) << c.what;
        EXPECT_EQ(cards[5]->Shaded(), c.shade5) << c.what;
        EXPECT_EQ(cards[5]->RedGlowOn(), c.glow5) << c.what;
        // Shaded and RedGlowOn give the state at once; the colours fade towards it, which is why
        // half a second has passed before they are compared.
        EXPECT_NEAR(cards[5]->shadingImage->color.a, c.shade5 ? SmallCardView::shadeAlpha : 0.0f, 0.01f)
            << c.what;
        EXPECT_NEAR(cards[5]->redGlowImage->color.a, c.glow5 ? kCardRedGlowAlpha : 0.0f, 0.01f) << c.what;
        EXPECT_NEAR(Row().CostIcons()[5]->redGlowImage->color.a, c.glow5 ? 1.0f : 0.0f, 0.01f) << c.what;
        EXPECT_EQ(Row().CostIcons()[5]->Cost(), 3);
        // The row's object is destroyed separately from the panel's. The frame afterwards lets
        // both go before the next case builds a new panel on the same canvas.
        engine::Destroy(panel->gameObject());
        engine::Destroy(Row().gameObject());
        Frames(1);
    }
}

// The last purchase is not replaced, which leaves five cards. The costs belong to the slots and
// not to the cards, so six icons remain. Nothing can be bought any more, hence the shading, but no
// price is too high, hence no glow.
TEST_F(CardsPanelTest, AfterTheLastTurnFiveShadedCardsAndSixCosts) {
    ActionGame();
    PlayToTheEnd();
    ASSERT_EQ(game->NumberOfExposedCards(), 5);
    Build();
    Seconds(0.5f);
    ASSERT_EQ(Row().SmallCards().size(), 5u);
    for (const auto& card : Row().SmallCards()) {
        EXPECT_TRUE(card->Shaded());
        EXPECT_FALSE(card->RedGlowOn());
    }
    ASSERT_EQ(Row().CostIcons().size(), 6u);
    const int costs[] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Row().CostIcons()[static_cast<std::size_t>(i)]->Cost(), costs[i]);
        EXPECT_NEAR(Row().CostIcons()[static_cast<std::size_t>(i)]->redGlowImage->color.a, 0.0f, 0.01f);
    }
}

TEST_F(CardsPanelTest, AnUnaffordableCardIsPresentedWithTheLabelAndDeadRows) {
    ActionGame();
    // One coin at the start of the turn against the cost of 3 in slot 5.
    game->currentPlayersMoneyAtTurnBeginning = 1;
    Build();
    panel->ShowBigCard(5, false);
    BigCardView* card = panel->PresentedCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->NotEnoughMoneyLabelVisible());
    EXPECT_FALSE(card->actionsSet1->actionsSetButton->interactable());
    EXPECT_FALSE(card->Selectable()) << "not selectable either";
    panel->HidePresentedCard(false);
    // Drops the events so far, so that the last check sees only what the played-back presentation
    // raises.
    Take();
    // A played-back choice is never shown as unaffordable.
    panel->ShowBigCard(5, true);
    EXPECT_FALSE(panel->PresentedCard()->NotEnoughMoneyLabelVisible());
    EXPECT_TRUE(panel->PresentedCard()->actionsSet1->actionsSetButton->interactable());
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 5"}));
}

TEST_F(CardsPanelTest, TheShipSetReportsTheSetItCameFrom) {
    // The first argument turns on the sea maps, which the ship row depends on. The card with the
    // move over land is given first and so also fills slots 2 to 5; slot 1 gets the card without
    // one.
    ActionGame(true);
    UseCards({MakeCard({A(ActionType::BuildCity, 1)},
                       {A(ActionType::PlaceNewArmies, 1), A(ActionType::MoveArmies, 2)}),
              MakeCard({A(ActionType::BuildCity, 1)})});
    game->currentPlayersMoneyAtTurnBeginning = 0;
    // Empties the purse itself. The card's price is judged by the coins at the start of the turn,
    // but the ship's by what the player really holds, so raising only the former later on makes
    // the card affordable and not the ship.
    game->players[0]->SpendMoney(game->players[0]->Money());
    Build();
    EXPECT_TRUE(Active(Row().SmallCards()[0]->anchorImage.get()))
        << "marked even when the ship is unaffordable";
    EXPECT_FALSE(Active(Row().SmallCards()[1]->anchorImage.get())) << "no move over land";

    // Coins for the card (cost 0) but not for the ship.
    game->currentPlayersMoneyAtTurnBeginning = 14;
    panel->ShowBigCard(0, false);
    BigCardView* card = panel->PresentedCard();
    ASSERT_TRUE(card->actionsSet3);
    EXPECT_TRUE(Active(card->actionsSet3.get()));
    // The ship row is made from the alternative set, the one with the move over land, so it
    // carries that set's id of 1.
    EXPECT_EQ(card->ExtraActionSetId(), 1);
    EXPECT_FALSE(card->actionsSet3->actionsSetButton->interactable());
    Seconds(0.5f);
    EXPECT_NEAR(card->actionsSet3->costIcon->redGlowImage->color.a, 1.0f, 0.01f) << "its cost of 1 glows";
    EXPECT_EQ(card->actionsSet3->costIcon->Cost(), 1);
    EXPECT_EQ(card->actionsSet3->extraPaymentLabel->text, "<b>Extra cost:</b>");
    ASSERT_EQ(card->actionsSet3->ShownActionsCount(), 2);
    // The order of the set is kept: placing armies stays first, and the second action, the move
    // over land, becomes a move over water.
    EXPECT_EQ(card->actionsSet3->actionsViews[1]->ShownActionType(), ActionType::MoveArmiesOverWater);
    Take();
    // The handler is called past the dead button. The event names the set the ship row came from
    // and adds the ship mark, so it reads card 0, set 1, by ship.
    card->actionsSet3->OnButtonClick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"hide 0", "selected 0 1 ship"}));

    panel->ShowBigCard(1, false);
    EXPECT_FALSE(Active(panel->PresentedCard()->actionsSet3.get())) << "no ship row without a move over land";
    // A row's id comes from its place on the card, so the second row reports 1 even for a card
    // with a single set.
    panel->PresentedCard()->actionsSet2->OnButtonClick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 1", "hide 1", "selected 1 1"}));
}

TEST_F(CardsPanelTest, DismissedAndChosenCardsLeaveInTheirTime) {
    ActionGame();
    UseCards({MakeCard({A(ActionType::BuildCity, 1)}, {}, GoodInfo(GoodType::Tree, 2))});
    Build();
    Click(0);
    // Held as a reference because the panel lets go of the card at once, while the object lives on
    // until its leaving animation is over.
    engine::Ref<BigCardView> dismissed = panel->PresentedCard();
    Seconds(0.5f);
    panel->HidePresentedCard(false);
    Seconds(0.3f);
    // Checked at 0.3 s and again at 0.5 s, on both sides of the expected end at about 0.4 s.
    EXPECT_TRUE(dismissed);
    Seconds(0.2f);
    EXPECT_FALSE(dismissed) << "gone after about 0.4 s";

    Click(0);
    engine::Ref<BigCardView> chosen = panel->PresentedCard();
    ASSERT_EQ(chosen->goodsGrid->GetGoodsImagesList().size(), 2u);
    std::vector<engine::Ref<engine::ui::Image>> goods;
    // The images are held separately, as the grid they are listed in goes away together with the
    // card. Two units of the good give two images.
    for (auto* g : chosen->goodsGrid->GetGoodsImagesList()) goods.emplace_back(g);
    Seconds(0.5f);
    chosen->actionsSet1->OnButtonClick();
    // A chosen card stays longer than a dismissed one, to give its goods time to fly: still there
    // at 0.8 s, gone at 1.0 s.
    Seconds(0.8f);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(goods[0]) << "the goods fly on";
    Seconds(0.2f);
    EXPECT_FALSE(chosen) << "gone after about 0.9 s";
    EXPECT_FALSE(goods[0]);
    EXPECT_FALSE(goods[1]);
}

TEST_F(CardsPanelTest, TheChosenCardsGoodsFlyToTheCurrentPlayersRow) {
    ActionGame();
    UseCards({MakeCard({A(ActionType::BuildCity, 1)}, {}, GoodInfo(GoodType::Tree, 1))});
    PlayersPanel* players = BuildPlayersPanel(canvas);
    Build();
    players->Refresh(Action(2));
    // The players panel is handed over here because it supplies the place the goods fly to; the
    // other tests pass null.
    panel->Refresh(true, players);
    // Lets the layout and the entry animations settle, so that the target position read below is
    // final.
    Seconds(1);
    Click(0);
    engine::Ref<engine::ui::Image> good = panel->PresentedCard()->goodsGrid->GetGoodsImagesList().at(0);
    Seconds(0.5f);
    const engine::Vector3 target = players->PlayerViews()[0]->WorldPositionToTargetGoodsAnimation();
    auto distance = [&] {
        const engine::Vector3 at = good->transform().position();
        return std::hypot(at.x - target.x, at.y - target.y);
    };
    const float start = distance();
    // Guards the check at the end: the good has to start well away from its target, or arriving
    // there would prove nothing.
    ASSERT_GT(start, 200);
    panel->PresentedCard()->actionsSet1->OnButtonClick();
    // Just short of the removal at about 0.9 s, so the image still exists and is nearly home. With
    // a start distance of 500 it must be closer than 10.
    Seconds(0.85f);
    ASSERT_TRUE(good);
    EXPECT_LT(distance(), start * 0.02f) << "all but arrived at the player's crest";
}

TEST_F(CardsPanelTest, ARefreshDuringTheNewCardAnimationChangesNothing) {
    ActionGame();
    UseCards({MakeCard({A(ActionType::BuildCity, 1)})});
    Build();
    // Player 0 buys the card in slot 2. The refresh then hides that card but keeps its view in the
    // row, where the animation later looks for it.
    ASSERT_TRUE(game->SelectCard(0, 2));
    panel->Refresh(false, nullptr);
    EXPECT_FALSE(Row().SmallCards()[2]->gameObject()->activeSelf()) << "the bought card leaves the row";
    // The end of the turn: the bought card goes and a new one comes at the end.
    auto drawn = MakeCard({A(ActionType::DestroyArmies, 1)}, {}, GoodInfo(GoodType::Ruby, 1));
    // Repeats by hand what the end of a turn does to the row: the cards from slots 3 to 5 move
    // down to 2 to 4, and the drawn one takes slot 5.
    game->exposedCards.erase(game->exposedCards.begin() + 2);
    game->exposedCards.push_back(drawn);
    panel->ShowNewCardAnimation();
    EXPECT_TRUE(panel->IsNewCardAnimationProceeding());
    // Puts the refresh in the middle of the animation. Were it obeyed, it would bring the row to
    // six cards at once, ahead of the new card's arrival.
    Frames(2);
    panel->Refresh(true, nullptr);
    EXPECT_EQ(Row().SmallCards().size(), 5u) << "the refresh added nothing";
    Seconds(1);
    EXPECT_FALSE(panel->IsNewCardAnimationProceeding());
    ASSERT_EQ(Row().SmallCards().size(), 6u);
    // The drawn card is the only one that destroys armies, so this action identifies it in the
    // last slot.
    EXPECT_EQ(Row().SmallCards()[5]->mainActionSetView->actionsViews[0]->ShownActionType(),
              ActionType::DestroyArmies);
    EXPECT_TRUE(Row().SmallCards()[5]->gameObject()->activeSelf());
    // Each card ends centred in its slot, the new one (whose slot had no width yet when it set off) too.
    for (const auto& card : Row().SmallCards()) {
        // Positions are relative to the slot, so the centre is (0, 0).
        const engine::Vector2 at = card->GetComponent<engine::ui::RectTransform>()->anchoredPosition();
        EXPECT_NEAR(at.x, 0, 0.5f);
        EXPECT_NEAR(at.y, 0, 0.5f);
    }
}

TEST_F(CardsPanelTest, TheNewCardAnimationWithoutABoughtCardOnlyRefreshes) {
    ActionGame();
    Build();
    // No card has been bought, so there is no gap to close; the call must neither hang in the
    // animating state nor add a seventh card.
    panel->ShowNewCardAnimation();
    Seconds(1);
    EXPECT_FALSE(panel->IsNewCardAnimationProceeding());
    EXPECT_EQ(Row().SmallCards().size(), 6u);
}

TEST_F(CardsPanelTest, SelectableStateReachesRowCardsAndTemplates) {
    ActionGame(false, true);
    Build();
    // The first argument is for the cards of the row, the second for the expansion cards.
    panel->SetSelectableCardsState(false, true);
    for (const auto& card : Row().SmallCards()) EXPECT_FALSE(card->Selectable());
    EXPECT_TRUE(panel->smallExpansionCardsPanel->smallSettlersCardView->Selectable());
    panel->ExpansionCardsPanelVisible(false);
    EXPECT_FALSE(panel->ExpansionCardsPanelVisible());
    // With the expansion panel hidden the second argument skips the small cards, which keep their
    // old true, but still reaches the templates of the big ones.
    panel->SetSelectableCardsState(true, false);
    EXPECT_TRUE(panel->smallExpansionCardsPanel->smallSettlersCardView->Selectable())
        << "a hidden panel is left alone";
    EXPECT_FALSE(panel->ExpansionTemplatesSelectable());
    panel->ExpansionCardsPanelVisible(true);
    panel->ShowExpansionCard(ExpansionCardType::Settlers);
    EXPECT_FALSE(panel->PresentedCard()->Selectable()) << "starts from the template's state";
    // Once presented, an expansion card follows the first argument like any other presented card,
    // so it turns selectable although the second argument is false.
    panel->SetSelectableCardsState(true, false);
    EXPECT_TRUE(panel->PresentedCard()->Selectable()) << "the presented card takes the row's state";
}

TEST_F(CardsPanelTest, ExpansionCardsArePresentedAndChosenByType) {
    ActionGame(false, true);
    Build();
    auto& expansion = *panel->smallExpansionCardsPanel;
    expansion.smallSettlersCardView->OnClicked();
    EXPECT_EQ(panel->SelectedExpansionCardType(), ExpansionCardType::Settlers);
    // A second click on the same small card closes it. The hide event carries -1 because an
    // expansion card has no slot in the row. The null card passed in afterwards adds no event.
    expansion.smallSettlersCardView->OnClicked();
    expansion.smallBuildersCardView->OnClicked();
    expansion.OnSmallExpansionCardClicked(nullptr);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"expansion presented 2", "hide -1", "expansion presented 1"}));
    auto* builders = dynamic_cast<BigBuildersCardView*>(panel->PresentedCard());
    ASSERT_NE(builders, nullptr);
    EXPECT_EQ(builders->CardType(), ExpansionCardType::Builders);
    // Even without a row the choice is reported, since an expansion card answers with its type and
    // does not need a set id.
    builders->OnActionsSetClicked(nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hide -1", "expansion selected 1"}));

    // A face-up card shown, then the Settlers card: the first leaves before the second comes.
    Click(0);
    expansion.smallSettlersCardView->OnClicked();
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 0", "hide 0", "expansion presented 2"}));
}

TEST_F(CardsPanelTest, APlayedBackChoiceFlashesItsRow) {
    struct Case {
        int setId;
        bool ship;
        int flashed;  // 0, 1, 2: the main, alternative and ship rows
    };
    // The ship flag outweighs the set id: both {0, true} and {1, true} flash the ship row, index
    // 2. Without it the id is the index of the row.
    const Case cases[] = {{0, false, 0}, {1, false, 1}, {0, true, 2}, {1, true, 2}};
    ActionGame(true);
    UseCards({MakeCard({A(ActionType::BuildCity, 1)}, {A(ActionType::MoveArmies, 2)})});
    Build();
    for (const Case& c : cases) {
        panel->ShowBigCard(0, true);
        BigCardView* card = panel->PresentedCard();
        ASSERT_TRUE(Active(card->actionsSet3.get()));
        ActionsSetView* rows[] = {card->actionsSet1.get(), card->actionsSet2.get(), card->actionsSet3.get()};
        std::vector<engine::Color> before;
        // The colours are taken before the flash and compared by equality later, so the test does
        // not depend on the colour of the flash.
        for (ActionsSetView* row : rows) before.push_back(row->GetComponent<engine::ui::Image>()->color);
        panel->HighlightSelectedAction(c.setId, c.ship, 1.0f);
        // Looks while the flash is still visible. In the case {0, true} rows 0 and 1 must have
        // kept their colour and row 2 must have changed.
        Seconds(0.8f);
        for (int r = 0; r < 3; ++r) {
            const engine::Color now = rows[r]->GetComponent<engine::ui::Image>()->color;
            EXPECT_EQ(now == before[static_cast<std::size_t>(r)], r != c.flashed)
                << "set " << c.setId << (c.ship ? " ship" : "") << ", row " << r;
        }
        panel->HighlightSelectedAction(-1, false, 1.0f);  // a negative id flashes nothing
        panel->HidePresentedCard(true);
        // Lets the card leave completely before the next case presents the same slot again.
        Seconds(1.5f);
    }
}

TEST_F(CardsPanelTest, TheSwitchSlidesTheRowOutAndBack) {
    ActionGame();
    Build();
    // Taken before the switch is used, so that the way back can be compared with the exact
    // starting position.
    const engine::Vector2 shown = Rt(&Row())->anchoredPosition();
    Row().OnSmallCardsPanelVisbleSwitchClicked();
    Seconds(1);
    EXPECT_FALSE(Row().IsVisbile());
    // Compared for exact equality: the slide has to end on the target itself and not merely near
    // it.
    EXPECT_EQ(Rt(&Row())->anchoredPosition(), Row().HiddenPosition());
    EXPECT_LT(Row().HiddenPosition().y, shown.y);
    Row().OnSmallCardsPanelVisbleSwitchClicked();
    Seconds(1);
    EXPECT_EQ(Rt(&Row())->anchoredPosition(), shown);
    // Indices just past either end of the row give the zero vector instead of failing, while the
    // slots inside it have positions of their own.
    EXPECT_EQ(Row().GetWolrdPositionOfSmallCardSlot(6), engine::Vector3(0, 0, 0));
    EXPECT_EQ(Row().GetWolrdPositionOfSmallCardSlot(-1), engine::Vector3(0, 0, 0));
    EXPECT_NE(Row().GetWolrdPositionOfSmallCardSlot(5), Row().GetWolrdPositionOfSmallCardSlot(0));
}

TEST_F(CardsPanelTest, APlaybackCardOverAnotherSendsTheOldOneAway) {
    ActionGame();
    Build();
    panel->ShowBigCard(1, true);
    engine::Ref<BigCardView> first = panel->PresentedCard();
    // In playback a card may be presented while another is still up. The old one leaves without a
    // hide event, unlike after a click, but it must still be destroyed.
    panel->ShowBigCard(3, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"presented 1", "presented 3"})) << "no hide for the driver";
    Seconds(0.5f);
    EXPECT_FALSE(first) << "not left on the screen";
    EXPECT_EQ(panel->SelectedCardIndex(), 3);
    ASSERT_TRUE(panel->PresentedCard());
}

TEST_F(CardsPanelTest, AHiddenExpansionPanelIsNotRefreshed) {
    ActionGame(false, true);
    Build();
    SmallSettlersCardView& settlers = *panel->smallExpansionCardsPanel->smallSettlersCardView;
    // Leaves player 0 with one coin against the settlers' cost of 2. The icon would glow if the
    // refresh reached it.
    game->players[0]->SpendMoney(game->players[0]->Money() - 1);
    panel->ExpansionCardsPanelVisible(false);
    panel->Refresh(true, nullptr);
    // Showing the panel does not bring it up to date by itself; the glow appears only with the
    // next Refresh.
    panel->ExpansionCardsPanelVisible(true);
    Seconds(0.5f);
    EXPECT_NEAR(settlers.cardCostIcon->redGlowImage->color.a, 0.0f, 0.01f) << "left as it was";
    panel->Refresh(true, nullptr);
    Seconds(0.5f);
    EXPECT_NEAR(settlers.cardCostIcon->redGlowImage->color.a, 1.0f, 0.01f) << "one coin is too few";
}

TEST_F(CardsPanelTest, TheRowGlowsWhileACardIsToBeBought) {
    ActionGame();
    Build();
    Seconds(1);
    const float on = Row().backgroundGlow->color.a;
    EXPECT_GT(on, 0.1f);
    // The first argument tells whether a card is to be bought. GlowOn drops at once, while the
    // colour needs its time to fade, so the two are checked a second apart.
    panel->Refresh(false, nullptr);
    EXPECT_FALSE(Row().GlowOn());
    Seconds(1);
    EXPECT_LT(Row().backgroundGlow->color.a, 0.02f) << "faded out";
    panel->Refresh(true, nullptr);
    panel->ShowBigCard(0, false);
    EXPECT_FALSE(Row().GlowOn()) << "not while a card is presented";
    // Hiding the card brings the glow back without another Refresh, because the row still waits
    // for a purchase.
    panel->HidePresentedCard(false);
    EXPECT_TRUE(Row().GlowOn());
}

}  // namespace
