#pragma once

#include <cstdint>
#include <functional>

// The persistent address of a region: position of its map on the board, of its continent on the map and
// of the region on the continent. Key of a saved game's region table and the form move records keep.
struct FullRegionID {
    std::int32_t mapId = -1;
    std::int32_t continentId = -1;
    std::int32_t regionId = -1;

    constexpr FullRegionID() = default;
    constexpr FullRegionID(std::int32_t map, std::int32_t continent, std::int32_t region)
        : mapId(map), continentId(continent), regionId(region) {}

    static constexpr FullRegionID InvalidID() { return FullRegionID(-1, -1, -1); }

    constexpr bool operator==(const FullRegionID&) const = default;
    constexpr bool Equals(const FullRegionID& other) const { return *this == other; }
    // A value of any other kind is never the same address.
    template <typename Other>
    constexpr bool Equals(const Other&) const {
        return false;
    }

    // mapId * 1,000,000 + continentId * 1,000 + regionId, wrapping in 32 bits as the peers compute it.
    constexpr std::int32_t GetHashCode() const {
        const std::uint32_t h = static_cast<std::uint32_t>(mapId) * 1000000u +
                                static_cast<std::uint32_t>(continentId) * 1000u +
                                static_cast<std::uint32_t>(regionId);
        return static_cast<std::int32_t>(h);
    }
};

template <>
struct std::hash<FullRegionID> {
    std::size_t operator()(const FullRegionID& id) const noexcept {
        return std::hash<std::int32_t>()(id.GetHashCode());
    }
};
