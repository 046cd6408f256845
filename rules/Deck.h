#pragma once

#include <memory>
#include <vector>

#include "rules/Card.h"

// The draw pile: the built-in card list for the number of players, shuffled once, drawn from the front
// to fill the row of face-up cards.
class Deck {
  public:
    // The built-in list (37 cards, 42 for five or more players), shuffled.
    explicit Deck(int numberOfPlayers);
    // Takes the given cards as the pile, first card on top.
    explicit Deck(std::vector<std::shared_ptr<Card>> deck);

    // The built-in list in its unshuffled order.
    static std::vector<std::shared_ptr<Card>> GetBuiltInCards(int numberOfPlayers);

    // A new list in pile order; changing it does not change the deck.
    std::vector<std::shared_ptr<Card>> Cards() const { return cards; }
    void Shuffle();
    std::vector<std::shared_ptr<Card>> GetCards(int numberOfCards, bool removeFromDeck);
    void RemoveCards(int numberOfCards);
    int GetNumberOfGoodsLeftOfType(GoodType goodType, bool withUniversal) const;

  private:
    std::vector<std::shared_ptr<Card>> cards;
};
