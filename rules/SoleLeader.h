#pragma once

#include <cstddef>

// The player whose value is strictly above every other player's, found as every device finds it: ids
// walked upwards from a best of -1; a value equal to the best so far clears the leader until a strictly
// higher one comes. -1 when the top is shared or nobody reaches 0. Owners of regions, continents and maps.
template <typename Values>
int SoleLeader(const Values& values) {
    int best = -1;
    int leader = -1;
    for (std::size_t p = 0; p < values.size(); ++p) {
        const int value = values[p];
        if (value > best) {
            best = value;
            leader = static_cast<int>(p);
        } else if (value == best) {
            leader = -1;
        }
    }
    return leader;
}
