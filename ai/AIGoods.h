#pragma once

#include <algorithm>
#include <array>

#include "rules/Enums.h"
#include "rules/GoodInfo.h"

// A goods collection of fixed size for the computer players' evaluation: entries in order of first
// appearance, each type once, with the goods scoring of the rules (tiers, the best assignment of
// universal goods) computed without allocation. The tier points are the ones copied with the request.
class AIGoods {
  public:
    struct Entry {
        GoodType type = GoodType::NoGood;
        int amount = 0;
    };
    static constexpr int MaxEntries = 8;

    AIGoods() = default;
    explicit AIGoods(const GoodsCollection& goods);

    int Count() const { return count_; }
    Entry& operator[](int i) { return entries_[static_cast<std::size_t>(i)]; }
    const Entry& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }

    void Add(GoodType type, int amount);
    // As TakeGoodsFromGoodsCollection: nothing changes when the entry is missing or too small.
    bool Take(GoodType type, int amount);
    int AmountOf(GoodType type) const;
    // AddMissingGoodsToBeZer0Amount without removing other entries.
    void AddMissingBasicGoods();
    bool Contains(const AIGoods& wanted) const;

    // GetVictoryPointsForGoodsCollection(goods, true).
    int VictoryPoints(const std::array<int, 5>& pointsOnTiers) const;
    // VictoryPoints with entry i raised by 0..n (out[0..n]); false, and nothing written, when the entry is
    // not a basic good held once or n is beyond MaxRaise.
    static constexpr int MaxRaise = 5;
    bool RaisedPoints(int i, int n, const std::array<int, 5>& pointsOnTiers,
                      std::array<int, MaxRaise + 1>& out) const;
    // PointsOfGood of every basic good and amount for one set of tier points, looked up.
    class PointsTable {
      public:
        static constexpr int MaxAmount = 8;  // the most any tier asks; more scores the same
        PointsTable() = default;
        explicit PointsTable(const std::array<int, 5>& pointsOnTiers);
        int Of(GoodType type, int amount) const {
            const int b = static_cast<int>(type) - 2;
            if (b < 0 || b > 4) return 0;
            return byAmount_[static_cast<std::size_t>(b)]
                            [static_cast<std::size_t>(std::clamp(amount, 0, MaxAmount))];
        }

      private:
        std::array<std::array<int, MaxAmount + 1>, 5> byAmount_{};
    };
    // The points of each entry alone, when VictoryPoints is their sum (no universal goods held); false,
    // and nothing written, when universal goods are held.
    bool PointsByEntry(const PointsTable& points, std::array<int, MaxEntries>& out) const;
    static int PointsOfGood(GoodType type, int amount, const std::array<int, 5>& pointsOnTiers);
    static int MaxAmountOfGood(GoodType type);

  private:
    int UniversalAmount() const;

    std::array<Entry, MaxEntries> entries_{};
    int count_ = 0;
};
