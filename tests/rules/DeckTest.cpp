/*
 * Fixes the contents of the built-in card list and the behavior of the deck drawn from it. The
 * list is checked by totals, by selected cards and row by row; then come shuffling, drawing,
 * removing and finding an action type on a card. Cards are shared pointers, so comparing lists of
 * them compares identity, and decks built from one list hold the same card objects. Bad arguments
 * are reported through the log, which the tests capture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Deck.h"

namespace {

using A = ActionType;
using G = GoodType;

// A good's sum starts at 0 when its first card is met, and goods on no card get no entry. An
// unexpected good therefore makes the comparison fail as well.
std::map<GoodType, int> GoodsSums(const std::vector<std::shared_ptr<Card>>& cards) {
    std::map<GoodType, int> sums;
    for (const auto& card : cards) sums[card->GoodInfo.GoodType] += card->GoodInfo.Amount;
    return sums;
}

TEST(Deck, CompositionAndGoodsByNumberOfPlayers) {
    // 38 goods on 37 cards, because one carrot card counts double. The five-player list below has
    // 44 on 42 cards, as one of its extra cards is a double iron.
    const std::map<GoodType, int> small{{G::Tree, 7}, {G::Carrot, 10}, {G::Iron, 8},
                                        {G::Coal, 6}, {G::Ruby, 4},    {G::Universal, 3}};
    const std::map<GoodType, int> large{{G::Tree, 8}, {G::Carrot, 11}, {G::Iron, 10},
                                        {G::Coal, 7}, {G::Ruby, 5},    {G::Universal, 3}};
    // Two, three and four players share one composition; five players get five more cards.
    for (int players = 2; players <= 5; ++players) {
        Deck deck(players);
        const auto cards = deck.Cards();
        EXPECT_EQ(cards.size(), players < 5 ? 37u : 42u) << players;
        EXPECT_EQ(GoodsSums(cards), players < 5 ? small : large) << players;
        // Passing true takes the six cards out of the deck: 37 becomes 31, and 42 becomes 36.
        deck.GetCards(6, true);
        EXPECT_EQ(deck.Cards().size(), players < 5 ? 31u : 36u) << players;
    }
}

TEST(Deck, BuiltInListHoldsTheTableInOrder) {
    const auto cards = Deck::GetBuiltInCards(5);
    ASSERT_EQ(cards.size(), 42u);
    // Card 1, the two-action card 16, a card with an alternative (39) and the last card.
    EXPECT_EQ(cards[0]->GoodInfo, GoodInfo(G::Tree, 1));
    EXPECT_TRUE(cards[0]->ActionsInfo[0]->Equals(std::make_shared<ActionInfo>(A::PlaceNewArmies, 3).get()));
    // Card numbers start at 1, so card 16 is at index 15.
    ASSERT_EQ(cards[15]->ActionsInfo.size(), 2u);
    EXPECT_EQ(cards[15]->ActionsInfo[0]->ActionType, A::DestroyArmies);
    EXPECT_EQ(cards[15]->ActionsInfo[1]->ActionType, A::PlaceNewArmies);
    // Two actions in the main set are not a choice between sets; an alternative needs the second
    // list filled.
    EXPECT_FALSE(cards[15]->HasAlternative());
    EXPECT_EQ(cards[38]->GoodInfo, GoodInfo(G::Carrot, 1));
    EXPECT_EQ(cards[38]->AlternativeActionsInfo.at(0)->ActionType, A::MoveArmies);
    EXPECT_EQ(cards[38]->AlternativeActionsInfo.at(0)->Amount, 2);
    EXPECT_EQ(cards[41]->GoodInfo, GoodInfo(G::Ruby, 1));

    int twoSetCards = 0, overWater = 0;
    for (const auto& card : cards) {
        twoSetCards += card->HasAlternative() ? 1 : 0;
        for (const auto& action : card->ActionsInfo) {
            // On a freshly made card the origin type must still equal the current type.
            EXPECT_EQ(action->OriginActionType, action->ActionType);
            overWater += action->ActionType == A::MoveArmiesOverWater ? 1 : 0;
        }
    }
    EXPECT_EQ(twoSetCards, 5);
    // Counts the main sets. No alternative set in the table moves over water.
    EXPECT_EQ(overWater, 9);
}

// Every card of the built-in list, in the order it is made: good, main set, alternative set.
TEST(Deck, BuiltInListIsTheCardTableRowByRow) {
    using Set = std::vector<std::pair<A, int>>;
    struct Row {
        GoodInfo good;
        Set main;
        Set alternative;
    };
    // The order matters, since the loop below compares by index. The last five rows, from Tree
    // with six moves onward, belong to the five-player list; the 37 before them are shared.
    const Row table[] = {
        {{G::Tree, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Tree, 1}, {{A::MoveArmies, 3}}, {}},
        {{G::Tree, 1}, {{A::MoveArmiesOverWater, 3}}, {}},
        {{G::Tree, 1}, {{A::MoveArmiesOverWater, 4}}, {}},
        {{G::Tree, 1}, {{A::BuildCity, 1}}, {}},
        {{G::Tree, 1}, {{A::PlaceNewArmies, 2}}, {{A::MoveArmies, 3}}},
        {{G::Tree, 1}, {{A::DestroyArmies, 1}}, {{A::BuildCity, 1}}},
        {{G::Carrot, 2}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Carrot, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Carrot, 1}, {{A::MoveArmies, 4}}, {}},
        {{G::Carrot, 1}, {{A::MoveArmies, 4}}, {}},
        {{G::Carrot, 1}, {{A::MoveArmies, 5}}, {}},
        {{G::Carrot, 1}, {{A::MoveArmiesOverWater, 3}}, {}},
        {{G::Carrot, 1}, {{A::BuildCity, 1}}, {}},
        {{G::Carrot, 1}, {{A::BuildCity, 1}}, {}},
        {{G::Carrot, 1}, {{A::DestroyArmies, 1}, {A::PlaceNewArmies, 1}}, {}},
        {{G::Iron, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Iron, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Iron, 1}, {{A::MoveArmies, 4}}, {}},
        {{G::Iron, 1}, {{A::MoveArmies, 5}}, {}},
        {{G::Iron, 1}, {{A::MoveArmiesOverWater, 3}}, {}},
        {{G::Iron, 1}, {{A::BuildCity, 1}}, {}},
        {{G::Iron, 1}, {{A::PlaceNewArmies, 3}}, {{A::MoveArmies, 3}}},
        {{G::Iron, 1}, {{A::PlaceNewArmies, 3}}, {{A::MoveArmies, 4}}},
        {{G::Coal, 1}, {{A::PlaceNewArmies, 2}}, {}},
        {{G::Coal, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Coal, 1}, {{A::PlaceNewArmies, 3}}, {}},
        {{G::Coal, 1}, {{A::MoveArmies, 2}}, {}},
        {{G::Coal, 1}, {{A::MoveArmiesOverWater, 2}}, {}},
        {{G::Coal, 1}, {{A::MoveArmiesOverWater, 3}}, {}},
        {{G::Ruby, 1}, {{A::PlaceNewArmies, 1}}, {}},
        {{G::Ruby, 1}, {{A::PlaceNewArmies, 2}}, {}},
        {{G::Ruby, 1}, {{A::PlaceNewArmies, 2}}, {}},
        {{G::Ruby, 1}, {{A::MoveArmies, 2}}, {}},
        {{G::Universal, 1}, {{A::PlaceNewArmies, 2}}, {}},
        {{G::Universal, 1}, {{A::MoveArmiesOverWater, 2}}, {}},
        {{G::Universal, 1}, {{A::MoveArmiesOverWater, 2}}, {}},
        {{G::Tree, 1}, {{A::MoveArmies, 6}}, {}},
        {{G::Carrot, 1}, {{A::PlaceNewArmies, 4}}, {{A::MoveArmies, 2}}},
        {{G::Iron, 2}, {{A::MoveArmies, 4}}, {}},
        {{G::Coal, 1}, {{A::MoveArmiesOverWater, 2}}, {}},
        {{G::Ruby, 1}, {{A::PlaceNewArmies, 2}}, {}},
    };
    // Reduces the actions to pairs of type and amount, so they compare by content and not by
    // pointer.
    const auto setOf = [](const ActionsList& actions) {
        Set set;
        for (const auto& action : actions) set.emplace_back(action->ActionType, action->Amount);
        return set;
    };
    // Four players must get exactly the first 37 rows, and five players the whole table.
    for (int players : {4, 5}) {
        const auto cards = Deck::GetBuiltInCards(players);
        // Stops the test on a wrong size, since the loop would otherwise index past the 42 rows of
        // the table.
        ASSERT_EQ(cards.size(), players < 5 ? 37u : 42u);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i]->GoodInfo, table[i].good) << "card " << i + 1;
            EXPECT_EQ(setOf(cards[i]->ActionsInfo), table[i].main) << "card " << i + 1;
            EXPECT_EQ(setOf(cards[i]->AlternativeActionsInfo), table[i].alternative) << "card " << i + 1;
        }
    }
}

TEST(Deck, ShuffleIsAPermutationAndFollowsTheSeed) {
    const auto original = Deck::GetBuiltInCards(4);
    Deck deck(original);
    // The generator is shared, so it is seeded right before each of the two shuffles; the same
    // start must give the same order.
    engine::Random::Seed(7);
    deck.Shuffle();
    auto shuffled = deck.Cards();
    // Depends on seed 7 producing an order that differs from the original one.
    EXPECT_NE(shuffled, original);
    // Multisets ignore order but keep repeats, so a lost or doubled card would show.
    std::multiset<std::shared_ptr<Card>> a(original.begin(), original.end()),
        b(shuffled.begin(), shuffled.end());
    EXPECT_EQ(a, b);

    Deck again(original);
    engine::Random::Seed(7);
    again.Shuffle();
    EXPECT_EQ(again.Cards(), shuffled);

    // A single card has nothing to change places with and must come back unchanged.
    Deck one({original[0]});
    one.Shuffle();
    EXPECT_EQ(one.Cards(), std::vector<std::shared_ptr<Card>>{original[0]});
}

TEST(Deck, DrawingAndRemoving) {
    const auto original = Deck::GetBuiltInCards(2);
    // Four cards, fewer than the six asked for below.
    Deck deck(std::vector<std::shared_ptr<Card>>(original.begin(), original.begin() + 4));

    // With false the cards are read from the front and stay in the deck.
    const auto peek = deck.GetCards(2, false);
    EXPECT_EQ(peek, std::vector<std::shared_ptr<Card>>(original.begin(), original.begin() + 2));
    EXPECT_EQ(deck.Cards().size(), 4u);

    engine::LogCapture capture;
    // Zero and negative counts are both refused, each with one line in the log, and the deck keeps
    // its four cards.
    EXPECT_TRUE(deck.GetCards(0, true).empty());
    deck.RemoveCards(-1);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>(2, "Nonpositive number of cards")));
    EXPECT_EQ(deck.Cards().size(), 4u);

    // Asking for more than is left gives what is left: six asked, four returned.
    EXPECT_EQ(deck.GetCards(6, true).size(), 4u);
    EXPECT_TRUE(deck.Cards().empty());

    Deck other(original);
    // Removing works the same way; 100 from a deck of 37 empties it.
    other.RemoveCards(100);
    EXPECT_TRUE(other.Cards().empty());
}

TEST(Deck, GoodsLeftAndChangesToTheCopyStayOut) {
    Deck deck(Deck::GetBuiltInCards(3));
    EXPECT_EQ(deck.GetNumberOfGoodsLeftOfType(G::Tree, false), 7);
    // With true the universal goods count as well: 7 trees and 3 universal make 10.
    EXPECT_EQ(deck.GetNumberOfGoodsLeftOfType(G::Tree, true), 10);
    // The list is a copy, but its pointers still lead to the deck's own cards.
    auto copy = deck.Cards();
    copy.clear();
    EXPECT_EQ(deck.Cards().size(), 37u);
}

TEST(Deck, MissingCardsAreRefused) {
    engine::LogCapture capture;
    // The braces make a list with one null card. It is logged and not taken in, so the deck stays
    // empty.
    Deck deck({nullptr});
    EXPECT_TRUE(deck.Cards().empty());
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Podano nulla zamiast listy kart."});
}

TEST(Card, FindsTheSetHoldingAnActionType) {
    const auto cards = Deck::GetBuiltInCards(2);
    const ActionsList* set = nullptr;
    // A value the search does not produce in these cases, so each expected id must have been
    // written by the call.
    int setId = 99;
    // Card 7 destroys armies in its main set and builds a city in its alternative, so the match is
    // set 1. The pointer returned leads into the card and is valid while the card lives.
    EXPECT_TRUE(cards[6]->DoesCardIncludeActionType(A::BuildCity, set, setId));
    EXPECT_EQ(set, &cards[6]->AlternativeActionsInfo);
    EXPECT_EQ(setId, 1);
    // The type sought is the second action of the main set, so the search must look past the
    // first.
    EXPECT_TRUE(cards[15]->DoesCardIncludeActionType(A::PlaceNewArmies, set, setId));
    EXPECT_EQ(set, &cards[15]->ActionsInfo);
    EXPECT_EQ(setId, 0);
    // A miss resets both outputs to null and -1 and does not leave the match of the call before.
    EXPECT_FALSE(cards[0]->DoesCardIncludeActionType(A::MoveArmies, set, setId));
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(setId, -1);
}

TEST(Card, MissingMainActionsAreLogged) {
    engine::LogCapture capture;
    // This constructor takes single actions and the next one lists. Each logs its own message
    // about the missing main set, and the card is still created. The order of the two lines
    // decides the order of the messages expected.
    Card single(GoodInfo(G::Ruby, 1), nullptr, nullptr);
    Card list(GoodInfo(G::Ruby, 1), ActionsList{}, ActionsList{});
    EXPECT_TRUE(single.ActionsInfo.empty());
    EXPECT_EQ(capture.Errors(),
              (std::vector<std::string>{"Podstawowa akcje nie może być nullem!",
                                        "Lista kacji podstawowych nie może być nullem ani być pusta!"}));
}

}  // namespace
