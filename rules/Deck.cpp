/*
 * Builds the draw pile and deals from it; the front of the vector is the top card. A deck made for
 * a number of players is shuffled at once, while one made from given cards keeps their order.
 * Draws and removals stop at the end of the pile instead of failing, so a caller may get fewer
 * cards than it asked for. The lists share the card objects through shared pointers, so a change
 * to a card shows in every list that holds it.
 */
#include "rules/Deck.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using A = ActionType;
using G = GoodType;

// Each call makes a new record, so no two built-in cards share an action.
std::shared_ptr<ActionInfo> Act(A type, int amount) {
    return std::make_shared<ActionInfo>(type, amount);
}

// Null takes the place of the alternative action that Choice fills in.
std::shared_ptr<Card> Single(G good, int goods, A type, int amount) {
    return std::make_shared<Card>(GoodInfo(good, goods), Act(type, amount), nullptr);
}

std::shared_ptr<Card> Choice(G good, int goods, A type, int amount, A altType, int altAmount) {
    return std::make_shared<Card>(GoodInfo(good, goods), Act(type, amount), Act(altType, altAmount));
}

}  // namespace

std::vector<std::shared_ptr<Card>> Deck::GetBuiltInCards(int numberOfPlayers) {
    // The Carrot card written out in full has both its actions in the first list and nothing in
    // the second, where Choice would put one action on each side.
    std::vector<std::shared_ptr<Card>> list = {
        Single(G::Tree, 1, A::PlaceNewArmies, 3),
        Single(G::Tree, 1, A::MoveArmies, 3),
        Single(G::Tree, 1, A::MoveArmiesOverWater, 3),
        Single(G::Tree, 1, A::MoveArmiesOverWater, 4),
        Single(G::Tree, 1, A::BuildCity, 1),
        Choice(G::Tree, 1, A::PlaceNewArmies, 2, A::MoveArmies, 3),
        Choice(G::Tree, 1, A::DestroyArmies, 1, A::BuildCity, 1),
        Single(G::Carrot, 2, A::PlaceNewArmies, 3),
        Single(G::Carrot, 1, A::PlaceNewArmies, 3),
        Single(G::Carrot, 1, A::MoveArmies, 4),
        Single(G::Carrot, 1, A::MoveArmies, 4),
        Single(G::Carrot, 1, A::MoveArmies, 5),
        Single(G::Carrot, 1, A::MoveArmiesOverWater, 3),
        Single(G::Carrot, 1, A::BuildCity, 1),
        Single(G::Carrot, 1, A::BuildCity, 1),
        std::make_shared<Card>(GoodInfo(G::Carrot, 1),
                               ActionsList{Act(A::DestroyArmies, 1), Act(A::PlaceNewArmies, 1)},
                               ActionsList{}),
        Single(G::Iron, 1, A::PlaceNewArmies, 3),
        Single(G::Iron, 1, A::PlaceNewArmies, 3),
        Single(G::Iron, 1, A::MoveArmies, 4),
        Single(G::Iron, 1, A::MoveArmies, 5),
        Single(G::Iron, 1, A::MoveArmiesOverWater, 3),
        Single(G::Iron, 1, A::BuildCity, 1),
        Choice(G::Iron, 1, A::PlaceNewArmies, 3, A::MoveArmies, 3),
        Choice(G::Iron, 1, A::PlaceNewArmies, 3, A::MoveArmies, 4),
        Single(G::Coal, 1, A::PlaceNewArmies, 2),
        Single(G::Coal, 1, A::PlaceNewArmies, 3),
        Single(G::Coal, 1, A::PlaceNewArmies, 3),
        Single(G::Coal, 1, A::MoveArmies, 2),
        Single(G::Coal, 1, A::MoveArmiesOverWater, 2),
        Single(G::Coal, 1, A::MoveArmiesOverWater, 3),
        Single(G::Ruby, 1, A::PlaceNewArmies, 1),
        Single(G::Ruby, 1, A::PlaceNewArmies, 2),
        Single(G::Ruby, 1, A::PlaceNewArmies, 2),
        Single(G::Ruby, 1, A::MoveArmies, 2),
        Single(G::Universal, 1, A::PlaceNewArmies, 2),
        Single(G::Universal, 1, A::MoveArmiesOverWater, 2),
        Single(G::Universal, 1, A::MoveArmiesOverWater, 2),
    };
    // The extra cards go at the end, so the first 37 entries are the same for every number of
    // players.
    if (numberOfPlayers >= 5) {
        list.push_back(Single(G::Tree, 1, A::MoveArmies, 6));
        list.push_back(Choice(G::Carrot, 1, A::PlaceNewArmies, 4, A::MoveArmies, 2));
        list.push_back(Single(G::Iron, 2, A::MoveArmies, 4));
        list.push_back(Single(G::Coal, 1, A::MoveArmiesOverWater, 2));
        list.push_back(Single(G::Ruby, 1, A::PlaceNewArmies, 2));
    }
    return list;
}

Deck::Deck(int numberOfPlayers) : cards(GetBuiltInCards(numberOfPlayers)) {
    Shuffle();
}

Deck::Deck(std::vector<std::shared_ptr<Card>> deck) : cards(std::move(deck)) {
    // A missing card has no place in the pile.
    const auto missing = std::remove(cards.begin(), cards.end(), nullptr);
    // std::remove has already moved the kept cards forward in their order, so {a, null, b} ends as
    // {a, b}. One line is logged however many were missing.
    if (missing != cards.end()) {
        engine::Log::Error("Podano nulla zamiast listy kart.");
        cards.erase(missing, cards.end());
    }
}

void Deck::Shuffle() {
    // Also guards the front() call after the loop, which needs at least one card.
    if (cards.size() < 2) return;
    std::vector<std::shared_ptr<Card>> shuffled;
    shuffled.reserve(cards.size());
    while (cards.size() > 1) {
        // Used directly as an index, so the upper bound has to be exclusive: with 3 cards left
        // only 0, 1 or 2 will do.
        const int index = engine::Random::Range(0, static_cast<int>(cards.size()));
        shuffled.push_back(cards[static_cast<std::size_t>(index)]);
        cards.erase(cards.begin() + index);
    }
    // The last card has no choice of place, so a pile of 37 takes 36 random numbers.
    shuffled.push_back(cards.front());
    cards = std::move(shuffled);
}

// With removeFromDeck false this only looks at the top cards, and the next call returns them
// again.
std::vector<std::shared_ptr<Card>> Deck::GetCards(int numberOfCards, bool removeFromDeck) {
    if (numberOfCards <= 0) {
        engine::Log::Error("Nonpositive number of cards");
        return {};
    }
    // The check for nonpositive numbers must come first: cast to size_t, -1 would become a huge
    // count and take the whole pile. With 3 cards left, asking for 5 gives 3.
    const auto count = std::min(cards.size(), static_cast<std::size_t>(numberOfCards));
    std::vector<std::shared_ptr<Card>> drawn(cards.begin(),
                                             cards.begin() + static_cast<std::ptrdiff_t>(count));
    if (removeFromDeck) cards.erase(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(count));
    return drawn;
}

void Deck::RemoveCards(int numberOfCards) {
    if (numberOfCards <= 0) {
        engine::Log::Error("Nonpositive number of cards");
        return;
    }
    const auto count = std::min(cards.size(), static_cast<std::size_t>(numberOfCards));
    cards.erase(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(count));
}

// Adds up goods, not cards. The full 37-card list has nine Carrot cards, one of them worth 2, so
// Carrot gives 10, or 13 with the three Universal cards.
int Deck::GetNumberOfGoodsLeftOfType(GoodType goodType, bool withUniversal) const {
    int sum = 0;
    for (const auto& card : cards) {
        const GoodType type = card->GoodInfo.GoodType;
        // Asking for Universal itself with the flag set still counts each card once, since both
        // tests share one condition.
        if (type == goodType || (withUniversal && type == GoodType::Universal)) sum += card->GoodInfo.Amount;
    }
    return sum;
}
