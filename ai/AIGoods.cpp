#include "ai/AIGoods.h"

#include <algorithm>

namespace {

// Least amount reaching tiers 1..4, by basic good (Ruby .. Carrot).
constexpr int kThresholds[5][4] = {{1, 2, 3, 4}, {2, 3, 4, 5}, {2, 4, 5, 6}, {2, 4, 6, 7}, {3, 5, 7, 8}};

int BasicIndex(GoodType type) {
    const int v = static_cast<int>(type);
    return v >= 2 && v <= 6 ? v - 2 : -1;
}

constexpr int kMaxUnits = 30;  // more than the room of all five goods together
using UnitsTable = std::array<int, kMaxUnits + 1>;

// Adds basic good b (held at amount a) to best[u], the most points with at most u universal units
// over the goods folded so far, for u up to k.
void FoldGood(UnitsTable& best, int b, int a, int k, const std::array<int, 5>& pointsOnTiers) {
    const GoodType type = static_cast<GoodType>(b + 2);
    const int room = std::max(0, kThresholds[b][3] - a);
    // The points of each amount this good can reach, once rather than in every step of the search.
    UnitsTable points{};
    for (int give = 0; give <= std::min(room, k); ++give)
        points[static_cast<std::size_t>(give)] = AIGoods::PointsOfGood(type, a + give, pointsOnTiers);
    UnitsTable next{};
    for (int u = 0; u <= k; ++u) {
        int value = -1;
        for (int give = 0; give <= std::min(u, room); ++give)
            value = std::max(
                value, best[static_cast<std::size_t>(u - give)] + points[static_cast<std::size_t>(give)]);
        next[static_cast<std::size_t>(u)] = value;
    }
    best = next;
}

}  // namespace

AIGoods::AIGoods(const GoodsCollection& goods) {
    for (const GoodInfo& good : goods) {
        // A type listed twice counts where the rules look first; later duplicates are merged into it.
        Add(good.GoodType, good.Amount);
    }
}

void AIGoods::Add(GoodType type, int amount) {
    for (int i = 0; i < count_; ++i) {
        if (entries_[static_cast<std::size_t>(i)].type == type) {
            entries_[static_cast<std::size_t>(i)].amount += amount;
            return;
        }
    }
    if (count_ >= MaxEntries) return;  // only 7 types exist
    entries_[static_cast<std::size_t>(count_++)] = {type, amount};
}

bool AIGoods::Take(GoodType type, int amount) {
    for (int i = 0; i < count_; ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.type != type) continue;
        if (e.amount < amount) return false;
        e.amount -= amount;
        return true;
    }
    return false;
}

int AIGoods::AmountOf(GoodType type) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].type == type)
            return entries_[static_cast<std::size_t>(i)].amount;
    return 0;
}

void AIGoods::AddMissingBasicGoods() {
    for (int t = 2; t <= 6; ++t) {
        const GoodType type = static_cast<GoodType>(t);
        bool present = false;
        for (int i = 0; i < count_; ++i)
            present = present || entries_[static_cast<std::size_t>(i)].type == type;
        if (!present && count_ < MaxEntries) entries_[static_cast<std::size_t>(count_++)] = {type, 0};
    }
}

bool AIGoods::Contains(const AIGoods& wanted) const {
    for (int i = 0; i < wanted.count_; ++i) {
        const Entry& w = wanted.entries_[static_cast<std::size_t>(i)];
        bool found = false;
        for (int j = 0; j < count_ && !found; ++j) {
            const Entry& h = entries_[static_cast<std::size_t>(j)];
            if (h.type == w.type) {
                if (h.amount < w.amount) return false;
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

int AIGoods::PointsOfGood(GoodType type, int amount, const std::array<int, 5>& pointsOnTiers) {
    const int b = BasicIndex(type);
    if (b < 0) return 0;
    int points = 0;
    for (int tier = 1; tier <= 4; ++tier) {
        if (amount < kThresholds[b][tier - 1]) break;
        points = pointsOnTiers[static_cast<std::size_t>(tier)];
    }
    return points;
}

int AIGoods::MaxAmountOfGood(GoodType type) {
    const int b = BasicIndex(type);
    return b < 0 ? 0 : kThresholds[b][3];
}

int AIGoods::UniversalAmount() const {
    for (int i = 0; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].type == GoodType::Universal)
            return entries_[static_cast<std::size_t>(i)].amount;
    return 0;
}

int AIGoods::VictoryPoints(const std::array<int, 5>& pointsOnTiers) const {
    const int universal = UniversalAmount();
    if (universal <= 0) {
        int sum = 0;
        for (int i = 0; i < count_; ++i)
            sum += PointsOfGood(entries_[static_cast<std::size_t>(i)].type,
                                entries_[static_cast<std::size_t>(i)].amount, pointsOnTiers);
        return sum;
    }
    // The best assignment of the universal goods to the five basic goods; the points only grow with the
    // amount, so the best of at most k units equals the rules' search over exactly as many as fit.
    std::array<int, 5> amounts{};
    for (int i = 0; i < count_; ++i) {
        const int b = BasicIndex(entries_[static_cast<std::size_t>(i)].type);
        if (b >= 0) amounts[static_cast<std::size_t>(b)] = entries_[static_cast<std::size_t>(i)].amount;
    }
    const int k = std::min(universal, kMaxUnits);
    UnitsTable best{};  // best[u]: the most points with at most u units so far
    for (int b = 0; b < 5; ++b) FoldGood(best, b, amounts[static_cast<std::size_t>(b)], k, pointsOnTiers);
    return best[static_cast<std::size_t>(k)];
}

AIGoods::PointsTable::PointsTable(const std::array<int, 5>& pointsOnTiers) {
    for (int b = 0; b < 5; ++b)
        for (int a = 0; a <= MaxAmount; ++a)
            byAmount_[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] =
                PointsOfGood(static_cast<GoodType>(b + 2), a, pointsOnTiers);
}

bool AIGoods::PointsByEntry(const PointsTable& points, std::array<int, MaxEntries>& out) const {
    if (UniversalAmount() > 0) return false;
    for (int i = 0; i < count_; ++i)
        out[static_cast<std::size_t>(i)] = points.Of(entries_[static_cast<std::size_t>(i)].type,
                                                     entries_[static_cast<std::size_t>(i)].amount);
    return true;
}

bool AIGoods::RaisedPoints(int i, int n, const std::array<int, 5>& pointsOnTiers,
                           std::array<int, MaxRaise + 1>& out) const {
    if (i < 0 || i >= count_ || n < 0 || n > MaxRaise) return false;
    const GoodType raisedType = entries_[static_cast<std::size_t>(i)].type;
    const int raised = BasicIndex(raisedType);
    if (raised < 0) return false;
    for (int j = 0; j < count_; ++j)
        if (j != i && entries_[static_cast<std::size_t>(j)].type == raisedType) return false;
    const int a0 = entries_[static_cast<std::size_t>(i)].amount;
    const int universal = UniversalAmount();
    if (universal <= 0) {
        // A sum by good: only the raised term changes.
        int others = 0;
        for (int j = 0; j < count_; ++j)
            if (j != i)
                others += PointsOfGood(entries_[static_cast<std::size_t>(j)].type,
                                       entries_[static_cast<std::size_t>(j)].amount, pointsOnTiers);
        for (int r = 0; r <= n; ++r)
            out[static_cast<std::size_t>(r)] = others + PointsOfGood(raisedType, a0 + r, pointsOnTiers);
        return true;
    }
    // The best assignment of the universal goods is a maximum over assignments, the same in any order of
    // the goods: the other four are assigned once, the raised one last for each raise.
    std::array<int, 5> amounts{};
    for (int j = 0; j < count_; ++j) {
        const int b = BasicIndex(entries_[static_cast<std::size_t>(j)].type);
        if (b >= 0) amounts[static_cast<std::size_t>(b)] = entries_[static_cast<std::size_t>(j)].amount;
    }
    const int k = std::min(universal, kMaxUnits);
    UnitsTable best{};
    for (int b = 0; b < 5; ++b)
        if (b != raised) FoldGood(best, b, amounts[static_cast<std::size_t>(b)], k, pointsOnTiers);
    for (int r = 0; r <= n; ++r) {
        const int a = a0 + r;
        const int room = std::max(0, kThresholds[raised][3] - a);
        int value = -1;
        for (int give = 0; give <= std::min(k, room); ++give)
            value = std::max(value, best[static_cast<std::size_t>(k - give)] +
                                        PointsOfGood(raisedType, a + give, pointsOnTiers));
        out[static_cast<std::size_t>(r)] = value;
    }
    return true;
}
