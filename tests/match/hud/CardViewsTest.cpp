/*
 * Checks single cards and their parts without the panel that normally drives them: action rows,
 * small and big cards, the builders and settlers cards, cost icons and the action chooser. A test
 * builds a view on the canvas, feeds it through Setup and then reads widget state, or calls a
 * click handler and compares the events that come out. Many tests run a table of cases over one
 * reused view, so they also prove that Setup clears what the previous case left behind. Colours
 * fade over time, so they are read only after some simulated time has passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localize.h"
#include "match/hud/CardViews.h"
#include "match/hud/CardsFixture.h"
#include "match/hud/ExpansionCardsPanel.h"

namespace {

// A null component counts as inactive, so optional parts can be passed without a check. It reads
// the object's own flag, not its parents', so a part under a hidden parent still counts as active.
bool Active(const engine::Component* c) {
    return c != nullptr && c->gameObject()->activeSelf();
}

class CardViewsTest : public CardsTest {
  protected:
    // The descriptions switch is global and one test turns it off; restoring it here keeps later
    // tests independent of it even when an assertion ends that test early.
    ~CardViewsTest() override { GlobalPrefs::ActionCardsDescriptionsEnabled(true); }
};

// Two separate switches are at work: an unaffordable set clears interactable, while an
// unselectable card disables the button component. For an affordable but unselectable card
// interactable stays true and enabled goes false, so the row ignores clicks without the disabled
// look. Being unaffordable wins over being unselectable, which gives the last two cases the same
// result.
TEST_F(CardViewsTest, SelectionMatrixOfAnActionsRow) {
    struct Case {
        bool selectable, unaffordable;
        bool interactable, enabled, reacts;
    };
    const Case cases[] = {
        {true, false, true, true, true},     // reacts
        {false, false, true, false, false},  // keeps its look, ignores clicks
        {true, true, false, true, false},    // the disabled look
        {false, true, false, true, false},
    };
    BigCardView* card = BuildBigCardView(canvas);
    Frames(1);
    const auto one = MakeCard({A(ActionType::BuildCity, 1)});
    for (const Case& c : cases) {
        card->Setup(one.get(), 1, c.unaffordable);
        card->SetSelectable(c.selectable);
        engine::ui::Button* button = card->actionsSet1->actionsSetButton.get();
        EXPECT_EQ(button->interactable(), c.interactable) << c.selectable << c.unaffordable;
        EXPECT_EQ(button->enabled(), c.enabled) << c.selectable << c.unaffordable;
        EXPECT_EQ(button->IsInteractable() && button->isActiveAndEnabled(), c.reacts)
            << c.selectable << c.unaffordable;
        EXPECT_EQ(card->Selectable(), c.selectable);
    }
}

TEST_F(CardViewsTest, RowsReportTheirSetIdsAndTheShipFlag) {
    BigCardView* card = BuildBigCardView(canvas);
    Frames(1);
    std::vector<std::pair<int, bool>> got;
    // Records each click as a pair of set id and ship flag, so that one comparison at the end
    // covers both the values and their order.
    card->OnActionsSetSelected.Subscribe([&](CardView* c, int id, bool ship) {
        EXPECT_EQ(c, card);
        got.emplace_back(id, ship);
    });
    const auto two = MakeCard({A(ActionType::MoveArmies, 2)}, {A(ActionType::BuildCity, 1)});
    card->Setup(two.get(), 2, false);
    const ActionsList ship{A(ActionType::MoveArmiesOverWater, 2)};
    // The last argument is the id of the set this row is a ship variant of. The third row
    // therefore reports {0, true}, telling it apart from the first row's {0, false} by the flag
    // alone.
    card->SetupExtraActionSet(&ship, 1, false, 0);
    card->actionsSet1->OnButtonClick();
    card->actionsSet2->OnButtonClick();
    card->actionsSet3->OnButtonClick();
    // A null row is reported as id -1 instead of being dropped.
    card->OnActionsSetClicked(nullptr);
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {0, true}, {-1, false}}));
    // Passing no action set hides the ship row again, so a reused card does not keep the row of
    // the card before.
    card->SetupExtraActionSet(nullptr, 0, false, 2);
    EXPECT_FALSE(Active(card->actionsSet3.get()));
}

TEST_F(CardViewsTest, AmountsJoiningSignAndDescriptions) {
    struct Case {
        ActionsList set;
        bool andShown;
        std::vector<std::string> amounts;  // "" for a hidden amount
    };
    // An amount of 1 is left out and a larger one is written: placing 3 and moving 1 gives "3" and
    // a hidden text, with the joining sign between the two icons.
    const Case cases[] = {
        {{A(ActionType::BuildCity, 1)}, false, {""}},
        {{A(ActionType::PlaceNewArmies, 3), A(ActionType::MoveArmies, 1)}, true, {"3", ""}},
        {{A(ActionType::DestroyArmies, 2)}, false, {"2"}},
    };
    BigCardView* card = BuildBigCardView(canvas);
    Frames(1);
    for (const Case& c : cases) {
        card->actionsSet1->Setup(c.set, false);
        EXPECT_EQ(Active(card->actionsSet1->andIcon.get()), c.andShown);
        // ShownActionsCount follows the current set, not the number of views: the third case shows
        // 1 action although the second case already made 2 views.
        ASSERT_EQ(card->actionsSet1->ShownActionsCount(), static_cast<int>(c.set.size()));
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            const ActionView& view = *card->actionsSet1->actionsViews[i];
            EXPECT_EQ(Active(view.amountText.get()), !c.amounts[i].empty());
            if (!c.amounts[i].empty()) {
                EXPECT_EQ(view.amountText->text, c.amounts[i]);
            }
        }
    }
    // Views are reused across Setup calls, so the last set of one action leaves the second view in
    // place, merely not counted as shown.
    EXPECT_EQ(card->actionsSet1->actionsViews.size(), 2u) << "views are kept";

    for (const bool on : {false, true}) {
        GlobalPrefs::ActionCardsDescriptionsEnabled(on);
        // The switch is read during Setup, so the row is set up again after each change. The
        // localization key is filled in either way; only the visibility of the text follows the
        // switch.
        card->actionsSet1->Setup({A(ActionType::MoveArmies, 1)}, false);
        const ActionView& view = *card->actionsSet1->actionsViews[0];
        ASSERT_TRUE(view.descriptionText);
        EXPECT_EQ(Active(view.descriptionText.get()), on);
        EXPECT_EQ(view.descriptionText->GetComponent<Localize>()->key, "MoveArmiesDesc");
    }
}

TEST_F(CardViewsTest, DescriptionKeysByActionType) {
    struct Case {
        ActionType type;
        const char* key;
    };
    const Case cases[] = {
        {ActionType::PlaceNewArmies, "PlaceNewArmiesDesc"},
        {ActionType::MoveArmies, "MoveArmiesDesc"},
        {ActionType::MoveArmiesOverWater, "MoveArmiesOverWaterDesc"},
        {ActionType::BuildCity, "BuildCityHintDesc"},
        {ActionType::DestroyArmies, "DestroyArmiesHintDesc"},
        {ActionType::AddSettlersToActions, "SettlersActionDesc"},
    };
    // The capture spans both loops. The check for no errors has to stand between them, so that the
    // four errors found at the end belong to the four types without a description.
    engine::LogCapture capture;
    for (const Case& c : cases)
        EXPECT_EQ(ActionView::GetActionDescriptionLocalizationKeyForType(c.type), c.key);
    EXPECT_TRUE(capture.Errors().empty());
    // Unlike the key lookup, this goes through the localization table, whose text for
    // MoveArmiesDesc is put there by the CardsTest constructor.
    EXPECT_EQ(ActionView::GetActionDescriptionStringForType(ActionType::MoveArmies), "Move armies over land");
    for (const ActionType none : {ActionType::NoAction, ActionType::SkipAction, ActionType::AddShipToActions,
                                  ActionType::DecideIfClaimBuilders})
        EXPECT_EQ(ActionView::GetActionDescriptionLocalizationKeyForType(none), "");
    EXPECT_EQ(capture.Errors(), std::vector<std::string>(4, "Brak zlokalizowanego opisu dla podanej akcji"));
}

TEST_F(CardViewsTest, BuildersSlotsFillFromACopyOfTheGoods) {
    struct Case {
        const char* what;
        GoodsCollection goods;
        std::vector<bool> filled;  // Tree, Carrot, Carrot, Iron
    };
    // Each unit fills one slot of its own type and a surplus is ignored: one carrot fills the
    // first carrot slot and leaves the second empty, while three carrots fill both. The case of
    // other goods follows the full one on purpose of the reused cards: filled slots have to empty
    // again.
    const Case cases[] = {
        {"none", {}, {false, false, false, false}},
        {"tree and carrot", {{GoodType::Tree, 1}, {GoodType::Carrot, 1}}, {true, true, false, false}},
        {"all and more",
         {{GoodType::Iron, 2}, {GoodType::Carrot, 3}, {GoodType::Tree, 1}, {GoodType::Ruby, 4}},
         {true, true, true, true}},
        {"other goods only", {{GoodType::Coal, 5}, {GoodType::Universal, 2}}, {false, false, false, false}},
    };
    StartGame(false, true);
    BigBuildersCardView* big = BuildBigBuildersCardView(canvas);
    SmallExpansionCardsPanel* panel = BuildSmallExpansionCardsPanel(canvas);
    Frames(1);
    for (const Case& c : cases) {
        big->Setup(0, false, c.goods, false);
        panel->smallBuildersCardView->Setup(c.goods);
        // FilledWithGood and the icon's alpha are both checked below, and the alpha needs time to
        // fade to its end value.
        Seconds(0.5f);
        using Slots = std::vector<engine::Ref<GoodSlotView>>;
        // The big and the small card have to agree, so the same expectations run over both lists
        // of slots.
        for (const Slots* slots : {static_cast<const Slots*>(&big->goodSlotViews),
                                   &panel->smallBuildersCardView->GoodSlotViews()}) {
            ASSERT_EQ(slots->size(), 4u);
            const GoodType types[] = {GoodType::Tree, GoodType::Carrot, GoodType::Carrot, GoodType::Iron};
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ((*slots)[i]->GoodType(), types[i]);
                EXPECT_EQ((*slots)[i]->FilledWithGood(), c.filled[i]) << c.what << " " << i;
                EXPECT_NEAR((*slots)[i]->goodIcon->color.a, c.filled[i] ? 1.0f : 0.0f, 0.01f)
                    << c.what << " " << i;
            }
        }
    }
}

TEST_F(CardViewsTest, ALockedBuildersCardHasDeadRowsWithoutTheLabel) {
    struct Case {
        bool unaffordable, locked;
        bool interactable, label;
    };
    // Being locked or unaffordable is enough to kill the row, but the label and the red glow
    // answer to the price alone. A locked, affordable card is therefore dead without any hint
    // about money.
    const Case cases[] = {
        {false, false, true, false},
        {false, true, false, false},
        {true, true, false, true},
        {true, false, false, true},
    };
    StartGame(false, true);
    BigBuildersCardView* card = BuildBigBuildersCardView(canvas);
    Frames(1);
    for (const Case& c : cases) {
        card->Setup(0, c.unaffordable, GoodsCollection{}, c.locked);
        Seconds(0.5f);
        EXPECT_EQ(card->actionsSet1->actionsSetButton->interactable(), c.interactable)
            << c.unaffordable << c.locked;
        EXPECT_EQ(card->NotEnoughMoneyLabelVisible(), c.label) << c.unaffordable << c.locked;
        EXPECT_NEAR(card->redGlowImage->color.a, c.unaffordable ? kCardRedGlowAlpha : 0.0f, 0.01f);
        ASSERT_EQ(card->actionsSet1->ShownActionsCount(), 1);
        EXPECT_EQ(card->actionsSet1->actionsViews[0]->ShownActionType(), ActionType::BuildCity);
    }
    std::vector<ExpansionCardType> got;
    card->OnBigExpansionCardSelected.Subscribe([&](CardView*, ExpansionCardType t) { got.push_back(t); });
    // Calls the row's handler directly, past its button, so the event arrives although the last
    // case left the button not interactable.
    card->actionsSet1->OnButtonClick();
    EXPECT_EQ(got, std::vector<ExpansionCardType>{ExpansionCardType::Builders})
        << "the card's type, not a set id";
}

TEST_F(CardViewsTest, TheWrongSetUpOfAnExpansionCardIsRefused) {
    StartGame(false, true);
    BigBuildersCardView* builders = BuildBigBuildersCardView(canvas);
    BigSettlersCardView* settlers = BuildBigSettlersCardView(canvas);
    Frames(1);
    const auto card = MakeCard({A(ActionType::BuildCity, 1)});
    engine::LogCapture capture;
    // The casts reach the base class versions of Setup, which these cards refuse: the settlers
    // card is given an ordinary card, the builders card a list of actions. Both calls pass true
    // for unaffordable, and the second also an action, so a change that slipped through would be
    // visible in the checks below.
    static_cast<CardView*>(settlers)->Setup(card.get(), 3, true);
    static_cast<BigExpansionCardView*>(builders)->Setup(2, true, ActionsList{A(ActionType::MoveArmies, 1)},
                                                        false);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>(2, "Tej karty nie można wywołać z tą wersją funkcji."));
    EXPECT_FALSE(settlers->NotEnoughMoneyLabelVisible()) << "nothing changed";
    EXPECT_EQ(builders->actionsSet1->ShownActionsCount(), 0);
    // The version taking a list of actions is the right one for the settlers card, and it still
    // works after a refused call.
    settlers->Setup(2, false, GameState::SettlersCardActionsSet(), false);
    EXPECT_EQ(settlers->CardType(), ExpansionCardType::Settlers);
    EXPECT_EQ(settlers->actionsSet1->actionsViews[0]->ShownActionType(), ActionType::AddSettlersToActions);
}

TEST_F(CardViewsTest, AUsedCardFlipsOnceStopsReactingAndHidesItsCost) {
    StartGame(false, true);
    SmallExpansionCardsPanel* panel = BuildSmallExpansionCardsPanel(canvas);
    Frames(1);
    SmallSettlersCardView& settlers = *panel->smallSettlersCardView;
    // Nothing has been used yet, so the card is already face up and the refresh must not start an
    // animation.
    panel->Refresh();
    EXPECT_EQ(settlers.animator->CurrentState(), "Flip Up");
    EXPECT_EQ(settlers.animator->PlayCount(), 0) << "a refresh in the wanted state plays nothing";
    settlers.SetUsedStatus(true);
    // The repeated call asks for the state the card is already turning to; a second play here
    // would raise PlayCount to 2.
    settlers.SetUsedStatus(true);
    Seconds(1);
    EXPECT_EQ(settlers.animator->CurrentState(), "Flip Over");
    EXPECT_EQ(settlers.animator->PlayCount(), 1);
    EXPECT_FALSE(settlers.CardButton()->interactable());
    EXPECT_FALSE(Active(settlers.cardCostIcon.get()));
    EXPECT_TRUE(settlers.animator->backFace->activeSelf());
    // The argument asks for the glow of a cost that is too high. Since the icon is hidden on a
    // used card the call leaves it alone, and its alpha stays at 0.
    settlers.Setup(true);
    Seconds(0.5f);
    EXPECT_NEAR(settlers.cardCostIcon->redGlowImage->color.a, 0.0f, 0.01f) << "a hidden cost is not updated";
    settlers.SetUsedStatus(false);
    Seconds(1);
    EXPECT_EQ(settlers.animator->PlayCount(), 2);
    EXPECT_TRUE(settlers.CardButton()->interactable());
    EXPECT_TRUE(Active(settlers.cardCostIcon.get()));
    EXPECT_FALSE(settlers.animator->backFace->activeSelf());
}

TEST_F(CardViewsTest, TheSettlersCostGlowsForAPlayerWithOneCoin) {
    ActionGame(false, true);
    SmallExpansionCardsPanel* panel = BuildSmallExpansionCardsPanel(canvas);
    Frames(1);
    for (const int coins : {2, 1}) {
        // SpendMoney takes the difference that leaves the wanted amount. The amounts run
        // downwards, 2 and then 1, so that the difference never becomes negative.
        game->players[0]->SpendMoney(game->players[0]->Money() - coins);
        panel->Refresh();
        Seconds(0.5f);
        // The cost of 2 is met exactly by two coins, so the glow begins at one coin. The small
        // card stays clickable in both cases; the price is signalled, not enforced, here.
        EXPECT_EQ(panel->smallSettlersCardView->cardCostIcon->Cost(), 2);
        EXPECT_NEAR(panel->smallSettlersCardView->cardCostIcon->redGlowImage->color.a,
                    coins < 2 ? 1.0f : 0.0f, 0.01f);
        EXPECT_TRUE(panel->smallSettlersCardView->CardButton()->interactable()) << "still clickable";
    }
}

TEST_F(CardViewsTest, SmallCardsUseOneOrTwoSetLayouts) {
    SmallCardView* card = BuildSmallCardView(canvas);
    Frames(1);
    const auto one = MakeCard({A(ActionType::PlaceNewArmies, 3)});
    // An alternative set switches the card to its two-row layout, and the good of amount 2 gives
    // two images in the grid instead of one.
    const auto two = MakeCard({A(ActionType::BuildCity, 1)}, {A(ActionType::DestroyArmies, 1)},
                              GoodInfo(GoodType::Iron, 2));
    card->Setup(one.get(), 0, false);
    EXPECT_TRUE(Active(card->mainActionSetView.get()));
    EXPECT_FALSE(Active(card->actionsSet1.get()));
    EXPECT_FALSE(Active(card->actionsSet2.get()));
    EXPECT_FALSE(Active(card->alternativeImage.get()));
    EXPECT_EQ(card->goodsGrid->GetGoodsImagesList().size(), 1u);
    card->Setup(two.get(), 0, false);
    EXPECT_FALSE(Active(card->mainActionSetView.get()));
    EXPECT_TRUE(Active(card->actionsSet1.get()));
    EXPECT_TRUE(Active(card->actionsSet2.get()));
    EXPECT_TRUE(Active(card->alternativeImage.get()));
    EXPECT_EQ(card->goodsGrid->GetGoodsImagesList().size(), 2u);
    // Going back to a card with one good checks the shrinking direction; a frame runs before the
    // count so that the removal can finish.
    card->Setup(one.get(), 0, false);
    Frames(1);
    EXPECT_EQ(card->goodsGrid->GetGoodsImagesList().size(), 1u) << "the extra good is removed";

    int clicks = 0;
    card->OnCardClicked.Subscribe([&](SmallCardView* c) { clicks += c == card; });
    // Raised through the button's own event and not through a handler of the card, which also
    // proves that the button is connected. The subscriber counts only events that carry this very
    // card.
    card->selectButton->onClick.Raise(card->selectButton.get());
    EXPECT_EQ(clicks, 1);
    card->SetSelectable(false);
    EXPECT_FALSE(card->Selectable());
}

// A card of the row as narrow as on a 4:3 screen: both icons of a set of two actions and the sign between
// them stay on its face.
TEST_F(CardViewsTest, ASmallCardsTwoActionsStayOnItsFace) {
    // The card is built inside this slot instead of straight on the canvas, so that it has to fit
    // a width of 100.
    engine::GameObject* slot = engine::GameObject::Create("Slot", canvas);
    slot->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 170});
    SmallCardView* card = BuildSmallCardView(slot);
    const auto both = MakeCard({A(ActionType::DestroyArmies, 1), A(ActionType::PlaceNewArmies, 1)});
    card->Setup(both.get(), 0, false);
    // Lets the layout settle before world corners are read.
    Frames(2);
    engine::Vector2 face[4];
    card->backgroundImage->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(face);
    std::vector<engine::ui::RectTransform*> parts;
    for (const auto& view : card->mainActionSetView->actionsViews) {
        // Views may be kept while not shown, so only those active in the hierarchy are measured.
        // The count asserted next keeps the test from passing with nothing to check.
        if (view && view->gameObject()->activeInHierarchy())
            parts.push_back(view->GetComponent<engine::ui::RectTransform>());
    }
    ASSERT_EQ(parts.size(), 2u);
    parts.push_back(card->mainActionSetView->andIcon->GetComponent<engine::ui::RectTransform>());
    for (engine::ui::RectTransform* part : parts) {
        engine::Vector2 c[4];
        part->GetWorldCorners(c);
        // Corner 0 supplies the left edge and corner 2 the right one; half a unit is allowed for
        // rounding. Only the width is checked, as that is what a narrow slot takes away.
        EXPECT_GE(c[0].x, face[0].x - 0.5f) << part->gameObject()->name();
        EXPECT_LE(c[2].x, face[2].x + 0.5f) << part->gameObject()->name();
    }
}

TEST_F(CardViewsTest, ACostIconWithoutItsCoinIgnoresSetUp) {
    engine::GameObject* o = MakeNode("Cost", canvas);
    auto* icon = o->AddComponent<CardCostIcon>();
    // No coin image is assigned, so Setup has to return before storing anything: the cost stays at
    // its initial -1 and does not become 2.
    icon->Setup(2, true);
    EXPECT_EQ(icon->Cost(), -1);
}

TEST_F(CardViewsTest, TheChooseActionsPanelShowsOneButtonPerSet) {
    engine::GameObject* o = MakeNode("ChooseActions", canvas);
    auto* panel = o->AddComponent<ChooseActionsPanel>();
    // Buttons and action views are two parallel lists, so entry i of both must belong to the same
    // set. Three entries are made for two sets to leave one over that has to be hidden.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* b = MakeNode("Set", o);
        b->AddComponent<engine::ui::Image>();
        panel->actionsSetsButtons.emplace_back(b->AddComponent<engine::ui::Button>());
        panel->actionViews.emplace_back(BuildActionView(b));
    }
    panel->ShowWindowAndSetupActionsToChoose({{A(ActionType::BuildCity, 1)}, {A(ActionType::MoveArmies, 2)}});
    EXPECT_TRUE(panel->IsWindowVisbile());
    EXPECT_TRUE(Active(panel->actionsSetsButtons[1].get()));
    EXPECT_FALSE(Active(panel->actionsSetsButtons[2].get()));
    EXPECT_EQ(panel->actionViews[1]->ShownActionType(), ActionType::MoveArmies);
    int chosen = -1;
    panel->OnActionsSetSelected.Subscribe([&](int id) { chosen = id; });
    // Choosing reports the index of the set and closes the window in the same call.
    panel->SelectActionSet(1);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(panel->IsWindowVisbile());
}

}  // namespace
