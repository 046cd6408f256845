/*
 * Scores collections of goods and does the arithmetic on them. A basic good's amount is compared
 * with fixed thresholds to find its tier, and the tier is turned into points through
 * pointsOnTiers. That table is thread-local, so SetupPointsTiersForMap must run on the thread that
 * later scores, before it does so. Universal goods score nothing by themselves: a search places
 * them on a copy of the basic goods, one unit at a time, and reports both the best score and the
 * units placed. Lookups by type use the first matching entry, so the code relies on each type
 * being listed once.
 */
#include "rules/GoodInfo.h"

#include <array>
#include <cstdint>
#include <map>

#include "engine/Log.h"

namespace {

// Scores entry by entry without merging: two Coal entries of 1 give 0 points, while one entry of 2
// gives 1. Universal and NoGood entries add 0.
int SumOfPoints(const GoodsCollection& goods) {
    int sum = 0;
    for (const GoodInfo& good : goods) sum += GoodInfo::GetVictoryPointsForGood(good);
    return sum;
}

// Tries every distribution of up to k universal goods over the five basic entries, in list order; the
// first strictly better distribution wins ties. Searches of many units reuse the value of a state already
// seen (the value depends only on the amounts and the units left), which changes nothing in the result.
class UniversalGoodsSearch {
  public:
    explicit UniversalGoodsSearch(bool remember) : remember_(remember) {}

    // Needs the five basic entries and k of at least 1. It returns the best score and fills out
    // with the added units only. The entries are changed during the search but are back at their
    // original amounts on return, which the recursion depends on.
    int Best(GoodsCollection& entries, int k, GoodsCollection& out) {
        Key key{};
        if (remember_) {
            for (std::size_t i = 0; i < entries.size(); ++i) key[i] = entries[i].Amount;
            // Slots 0 to 4 hold the amounts, so a sixth entry would collide with the units left.
            key[5] = k;
            if (auto found = seen_.find(key); found != seen_.end()) {
                out = found->second.second;
                return found->second.first;
            }
        }
        int best = 0;
        bool anyTaken = false;
        out.clear();
        for (GoodInfo& entry : entries) {
            // A good already at its top threshold gains nothing from another unit, for example
            // Ruby at 4.
            if (entry.Amount >= GoodInfo::GetMaxAmountOfGoodInSetForGoodType(entry.GoodType)) continue;
            anyTaken = true;
            ++entry.Amount;
            GoodsCollection deeper;
            // The last unit is scored directly; earlier ones let the recursion place the rest.
            const int value = k > 1 ? Best(entries, k - 1, deeper) : SumOfPoints(entries);
            // Strictly greater, so list order settles ties. With Coal 1 and one universal unit,
            // Coal 2 and Ruby 1 with Coal 1 both score 1: Coal wins if it is listed first, Ruby if
            // an entry of Ruby 0 precedes it.
            if (value > best) {
                best = value;
                out = std::move(deeper);
                // The deeper result lacks the unit placed at this level, so it is merged in here.
                GoodInfo::AddGoodsToGoodsCollection(out, GoodInfo(entry.GoodType, 1));
            }
            // Undoes the trial unit; otherwise the next candidates would be scored with it still
            // in place.
            --entry.Amount;
        }
        // Every good is full, so the remaining units stay unplaced and the present amounts are the
        // score.
        if (!anyTaken) {
            out.clear();
            best = SumOfPoints(entries);
        }
        if (remember_) seen_[key] = {best, out};
        return best;
    }

  private:
    using Key = std::array<int, 6>;
    bool remember_;
    // Lives as long as one search object, so scores remembered under one points table can't leak
    // into a search made after the table changed.
    std::map<Key, std::pair<int, GoodsCollection>> seen_;
};

const GoodInfo* FirstOfType(const GoodsCollection& goods, GoodType type) {
    for (const GoodInfo& good : goods)
        if (good.GoodType == type) return &good;
    return nullptr;
}

// The pointer goes into the vector, so adding or erasing entries may invalidate it.
GoodInfo* FirstOfType(GoodsCollection& goods, GoodType type) {
    for (GoodInfo& good : goods)
        if (good.GoodType == type) return &good;
    return nullptr;
}

}  // namespace

// Relies on the enum's numbers: 2 to 6 are the basic goods and 1 is Universal. The leading :: is
// needed because the member GoodType hides the enum's name inside the class.
bool GoodInfo::IsGoodTypeBasic(::GoodType goodType) {
    const int v = static_cast<int>(goodType);
    return v >= 2 && v <= 6;
}

bool GoodInfo::IsGoodTypeBasicOrUniversal(::GoodType goodType) {
    const int v = static_cast<int>(goodType);
    return v >= 1 && v <= 6;
}

// No range check. Without the flag 2..6 becomes 0..4, with it 1..6 becomes 0..5; Universal without
// the flag gives -1, so callers filter the type first.
int GoodInfo::GetIndexFromGoodType(::GoodType goodType, bool universalGoodTypeConsidered) {
    return static_cast<int>(goodType) - 2 + (universalGoodTypeConsidered ? 1 : 0);
}

// Undoes GetIndexFromGoodType only when given the same flag: index 0 is value 1 with it and value
// 2 without.
GoodType GoodInfo::GetGoodTypeFromIndex(int index, bool universalGoodTypeConsidered) {
    return static_cast<::GoodType>(index + (universalGoodTypeConsidered ? 1 : 2));
}

namespace {

// The least amounts of each tier by good type; none for NoGood and Universal. Read in a table, as the
// universal goods' search asks for them at every step it tries.
const std::array<int, 5>* TiersOf(::GoodType goodType) {
    // Static, so the returned pointers stay valid after the call. Each row must ascend, as scoring
    // stops at the first threshold not reached.
    static constexpr std::array<int, 5> ruby{0, 1, 2, 3, 4}, coal{0, 2, 3, 4, 5}, tree{0, 2, 4, 5, 6},
        iron{0, 2, 4, 6, 7}, carrot{0, 3, 5, 7, 8};
    switch (goodType) {
        case ::GoodType::Ruby:
            return &ruby;
        case ::GoodType::Coal:
            return &coal;
        case ::GoodType::Tree:
            return &tree;
        case ::GoodType::Iron:
            return &iron;
        case ::GoodType::Carrot:
            return &carrot;
        default:
            return nullptr;
    }
}

}  // namespace

std::vector<int> GoodInfo::GetPointsTiersForGoodType(::GoodType goodType) {
    const std::array<int, 5>* tiers = TiersOf(goodType);
    return tiers != nullptr ? std::vector<int>(tiers->begin(), tiers->end()) : std::vector<int>{};
}

int GoodInfo::GetMaxAmountOfGoodInSetForGoodType(::GoodType goodType) {
    const std::array<int, 5>* tiers = TiersOf(goodType);
    return tiers != nullptr ? tiers->back() : 0;
}

// Only the points differ between maps; the amounts needed for each tier stay the same.
void GoodInfo::SetupPointsTiersForMap(int mapPrefabNumber) {
    if (mapPrefabNumber == 6 || mapPrefabNumber == 7)
        pointsOnTiers = {0, 1, 2, 4, 7};
    else
        pointsOnTiers = {0, 1, 2, 3, 6};
}

int GoodInfo::GetVictoryPointsForTier(int tierId) {
    if (tierId < 0 || tierId >= PointsTiers()) {
        engine::Log::Error("Niepoprawna Id poziomu punktacji zasobów.");
        return 0;
    }
    return pointsOnTiers[static_cast<std::size_t>(tierId)];
}

// The highest tier reached counts alone, tiers aren't summed. Coal 3 passes thresholds 2 and 3 but
// not 4, so it ends on tier 2 and scores 2.
int GoodInfo::GetVictoryPointsForGood(const GoodInfo& goodInfo) {
    const std::array<int, 5>* tiers = TiersOf(goodInfo.GoodType);
    if (tiers == nullptr) return 0;
    int points = 0;
    for (std::size_t tier = 1; tier < tiers->size(); ++tier) {
        if (goodInfo.Amount < (*tiers)[tier]) break;
        points = pointsOnTiers[tier];
    }
    return points;
}

int GoodInfo::GetVictoryPointsForGoodsCollection(const GoodsCollection& goods, bool calculateUniversalGoods) {
    if (calculateUniversalGoods) {
        if (const GoodInfo* universal = FirstOfType(goods, ::GoodType::Universal)) {
            GoodsCollection transformed;
            return GetVicotryPointsForGoodsAfterAddUniversalGoods(goods, universal->Amount, transformed);
        }
    }
    return SumOfPoints(goods);
}

int GoodInfo::GetVicotryPointsForGoodsAfterAddUniversalGoods(const GoodsCollection& goods,
                                                             int universalGoodsAmount,
                                                             GoodsCollection& transformedUniversalGoods) {
    // Cleared before goods is read, so the two arguments must not be the same collection.
    transformedUniversalGoods.clear();
    if (universalGoodsAmount <= 0) return SumOfPoints(goods);

    GoodsCollection entries = goods;
    AddMissingGoodsToBeZer0Amount(entries, true);
    // With other types removed and missing ones added, the size can differ from five only if a
    // basic type is listed twice; the result is then 0 points.
    if (entries.size() != static_cast<std::size_t>(NumberOfBasicGoodsTypes)) {
        engine::Log::Error("Rozmiar listy jest inny od oczekiwanego.");
        return 0;
    }

    // Units beyond the free room of the five goods cannot be placed: every distribution fills the room
    // whatever their number, so searching only as many as fit gives the same answer.
    std::int64_t room = 0;
    for (const GoodInfo& entry : entries) {
        const std::int64_t free =
            static_cast<std::int64_t>(GetMaxAmountOfGoodInSetForGoodType(entry.GoodType)) - entry.Amount;
        // Overfull goods are skipped so that they don't cancel room elsewhere: Ruby 6 would
        // otherwise count as -2.
        if (free > 0) room += free;
    }
    int k = universalGoodsAmount;
    // With room for 2 and 10 units, k becomes 2. When room is 0, k is left alone, because the
    // search stops at once on finding every good full.
    if (room > 0 && k > room) k = static_cast<int>(room);

    // Up to 4 units mean at most 625 final placements, few enough to do without the map.
    UniversalGoodsSearch search(k > 4);
    return search.Best(entries, k, transformedUniversalGoods);
}

GoodsCollection GoodInfo::GetOptimalTransformOfUniversalGoodsForGoodsCollection(const GoodsCollection& goods,
                                                                                int universalGoodsAmount) {
    GoodsCollection transformed;
    GetVicotryPointsForGoodsAfterAddUniversalGoods(goods, universalGoodsAmount, transformed);
    return transformed;
}

GoodsCollection GoodInfo::GetOptimalTransformOfUniversalGoodsInGoodsCollection(const GoodsCollection& goods) {
    const int amount = GetAmountOfGoodInCollection(goods, ::GoodType::Universal);
    return GetOptimalTransformOfUniversalGoodsForGoodsCollection(goods, amount);
}

// Units placed by the search come first in the result, then the original basic goods are merged
// in; Universal entries are dropped.
GoodsCollection GoodInfo::GetGoodsCollectionAfterOptimalTransfromOfUniversalGoods(
    const GoodsCollection& goods) {
    GoodsCollection result = GetOptimalTransformOfUniversalGoodsInGoodsCollection(goods);
    for (const GoodInfo& good : goods)
        if (IsGoodTypeBasic(good.GoodType)) AddGoodsToGoodsCollection(result, good);
    return result;
}

// The two forms differ in layout: five amounts with the first basic good at index 0, or six with
// Universal at 0 and the basic goods shifted up by one.
std::vector<int> GoodInfo::GetArrayOfAmountOfGoodsFromCollection(const GoodsCollection& goodsCollection,
                                                                 bool transformUniversalGoods) {
    if (transformUniversalGoods) {
        std::vector<int> amounts(NumberOfBasicGoodsTypes, 0);
        for (const GoodInfo& good : GetGoodsCollectionAfterOptimalTransfromOfUniversalGoods(goodsCollection))
            if (IsGoodTypeBasic(good.GoodType))
                amounts[static_cast<std::size_t>(GetIndexFromGoodType(good.GoodType, false))] += good.Amount;
        return amounts;
    }
    std::vector<int> amounts(NumberOfGoodsTypes, 0);
    for (const GoodInfo& good : goodsCollection)
        if (IsGoodTypeBasicOrUniversal(good.GoodType))
            amounts[static_cast<std::size_t>(GetIndexFromGoodType(good.GoodType, true))] += good.Amount;
    return amounts;
}

int GoodInfo::GetAmountOfGoodInCollection(const GoodsCollection& goodsCollection, ::GoodType goodType) {
    const GoodInfo* entry = FirstOfType(goodsCollection, goodType);
    return entry ? entry->Amount : 0;
}

// Returns the new total of that type. Adding an amount of 0 of an absent type still appends an
// entry.
int GoodInfo::AddGoodsToGoodsCollection(GoodsCollection& goodsCollection, const GoodInfo& goodsToAdd) {
    if (GoodInfo* entry = FirstOfType(goodsCollection, goodsToAdd.GoodType)) {
        entry->Amount += goodsToAdd.Amount;
        return entry->Amount;
    }
    goodsCollection.push_back(goodsToAdd);
    return goodsToAdd.Amount;
}

void GoodInfo::AddGoodsCollectionToGoodsCollection(GoodsCollection& goodsCollection,
                                                   const GoodsCollection& goodsCollectionToAdd) {
    // Adding a collection to itself works from a copy, so the loop doesn't read amounts it is
    // changing.
    if (&goodsCollection == &goodsCollectionToAdd) {
        const GoodsCollection copy = goodsCollectionToAdd;
        AddGoodsCollectionToGoodsCollection(goodsCollection, copy);
        return;
    }
    for (const GoodInfo& good : goodsCollectionToAdd) AddGoodsToGoodsCollection(goodsCollection, good);
}

// All or nothing: on false the collection is unchanged. An entry taken down to 0 stays in the
// list, which is why IsGoodCollectionEmpty looks at amounts and not at size.
bool GoodInfo::TakeGoodsFromGoodsCollection(GoodsCollection& goodsCollection, const GoodInfo& goodsToTake) {
    GoodInfo* entry = FirstOfType(goodsCollection, goodsToTake.GoodType);
    if (entry == nullptr) {
        engine::Log::Error("Nie można zabrać podanych zasobów: Brak zasobów danego typu w zestawie.");
        return false;
    }
    if (entry->Amount < goodsToTake.Amount) {
        engine::Log::Error(
            "Nie można zabrać podanych zasobów w wskazanej ilości: Brak wystarczającej ilości zasobów.");
        return false;
    }
    entry->Amount -= goodsToTake.Amount;
    return true;
}

bool GoodInfo::DoesGoodsCollectionContainsGoodsCollection(const GoodsCollection& baseCollection,
                                                          const GoodsCollection& checkCollection) {
    for (const GoodInfo& wanted : checkCollection) {
        const GoodInfo* held = FirstOfType(baseCollection, wanted.GoodType);
        // A wanted type must have an entry even when its wanted amount is 0. An empty check list
        // is always contained.
        if (held == nullptr || held->Amount < wanted.Amount) return false;
    }
    return true;
}

bool GoodInfo::IsGoodCollectionEmpty(const GoodsCollection& goodsCollection) {
    for (const GoodInfo& good : goodsCollection)
        if (good.Amount > 0) return false;
    return true;
}

void GoodInfo::AddMissingGoodsToBeZer0Amount(GoodsCollection& goods, bool removeOthers) {
    std::array<bool, NumberOfBasicGoodsTypes> present{};
    // Runs backwards so that an erase shifts only entries already visited. The test comes before
    // the decrement, so index 0 is handled without the unsigned counter wrapping.
    for (std::size_t i = goods.size(); i-- > 0;) {
        if (IsGoodTypeBasic(goods[i].GoodType)) {
            present[static_cast<std::size_t>(GetIndexFromGoodType(goods[i].GoodType, false))] = true;
        } else if (removeOthers) {
            goods.erase(goods.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Missing types are appended in enum order behind the existing entries, whose order is kept
    // and so still decides ties in the search.
    for (int i = 0; i < NumberOfBasicGoodsTypes; ++i)
        if (!present[static_cast<std::size_t>(i)]) goods.emplace_back(GetGoodTypeFromIndex(i, false), 0);
}
