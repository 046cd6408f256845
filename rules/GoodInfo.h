#pragma once

#include <array>
#include <vector>

#include "rules/Enums.h"

class GoodInfo;

// An ordered list of goods in which each type should appear at most once.
using GoodsCollection = std::vector<GoodInfo>;

// A good type with an amount (a card's good, a token, an entry of a player's goods), and the goods scoring:
// basic goods score by tiers of collected amount, universal goods count as whichever basic goods score most.
// The scoring never changes the collections it is given, so a computer player may score its own copies on
// its thread while the game holds the originals.
class GoodInfo {
  public:
    static constexpr int NumberOfGoodsTypes = 6;
    static constexpr int NumberOfBasicGoodsTypes = 5;

    ::GoodType GoodType = ::GoodType::NoGood;
    int Amount = 0;

    GoodInfo() = default;
    GoodInfo(::GoodType type, int amount) : GoodType(type), Amount(amount) {}
    GoodInfo(const GoodInfo&) = default;
    GoodInfo& operator=(const GoodInfo&) = default;
    bool operator==(const GoodInfo&) const = default;

    static GoodInfo GetNoGoodObject() { return GoodInfo(::GoodType::NoGood, 0); }

    static bool IsGoodTypeBasic(::GoodType goodType);
    static bool IsGoodTypeBasicOrUniversal(::GoodType goodType);
    static int GetIndexFromGoodType(::GoodType goodType, bool universalGoodTypeConsidered);
    static ::GoodType GetGoodTypeFromIndex(int index, bool universalGoodTypeConsidered);

    // Number of tiers (5).
    static int PointsTiers() { return static_cast<int>(pointsOnTiers.size()); }
    // Least amount reaching each tier; empty for NoGood and Universal.
    static std::vector<int> GetPointsTiersForGoodType(::GoodType goodType);
    static int GetMaxAmountOfGoodInSetForGoodType(::GoodType goodType);
    static void SetupPointsTiersForMap(int mapPrefabNumber);
    static int GetVictoryPointsForTier(int tierId);

    static int GetVictoryPointsForGood(const GoodInfo& goodInfo);
    static int GetVictoryPointsForGoodsCollection(const GoodsCollection& goods, bool calculateUniversalGoods);
    static int GetVicotryPointsForGoodsAfterAddUniversalGoods(const GoodsCollection& goods,
                                                              int universalGoodsAmount,
                                                              GoodsCollection& transformedUniversalGoods);
    static GoodsCollection GetOptimalTransformOfUniversalGoodsForGoodsCollection(const GoodsCollection& goods,
                                                                                 int universalGoodsAmount);
    static GoodsCollection GetOptimalTransformOfUniversalGoodsInGoodsCollection(const GoodsCollection& goods);
    static GoodsCollection GetGoodsCollectionAfterOptimalTransfromOfUniversalGoods(
        const GoodsCollection& goods);
    static std::vector<int> GetArrayOfAmountOfGoodsFromCollection(const GoodsCollection& goodsCollection,
                                                                  bool transformUniversalGoods);

    static int GetAmountOfGoodInCollection(const GoodsCollection& goodsCollection, ::GoodType goodType);
    static int AddGoodsToGoodsCollection(GoodsCollection& goodsCollection, const GoodInfo& goodsToAdd);
    static void AddGoodsCollectionToGoodsCollection(GoodsCollection& goodsCollection,
                                                    const GoodsCollection& goodsCollectionToAdd);
    static bool TakeGoodsFromGoodsCollection(GoodsCollection& goodsCollection, const GoodInfo& goodsToTake);
    static bool DoesGoodsCollectionContainsGoodsCollection(const GoodsCollection& baseCollection,
                                                           const GoodsCollection& checkCollection);
    static bool IsGoodCollectionEmpty(const GoodsCollection& goodsCollection);
    static void AddMissingGoodsToBeZer0Amount(GoodsCollection& goods, bool removeOthers);

  private:
    // Points of tiers 0..4; set again for every new board, on the thread of its game (the game's main
    // thread; parallel self-play plays one game per thread).
    static inline thread_local std::array<int, 5> pointsOnTiers{0, 1, 2, 3, 6};
};
