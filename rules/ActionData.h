#pragma once

#include <memory>

#include "rules/FullRegionID.h"

class Region;

// Where and at whom a move is aimed: the target and source regions by their persistent address (with the
// live regions cached), the player aimed at, and a yes/no (the Builders answer, or whether an entered
// region held coins).
class ActionData {
  public:
    int TargetId = -1;
    bool Decision = false;
    FullRegionID fullTargetRegionID = FullRegionID::InvalidID();
    FullRegionID fullSourceRegionID = FullRegionID::InvalidID();

    ActionData() = default;
    ActionData(int targetId, bool decision) : TargetId(targetId), Decision(decision) {}
    ActionData(FullRegionID targetRegion, FullRegionID sourceRegion, int targetId, bool decision)
        : TargetId(targetId),
          Decision(decision),
          fullTargetRegionID(targetRegion),
          fullSourceRegionID(sourceRegion) {}
    explicit ActionData(FullRegionID targetRegion) : fullTargetRegionID(targetRegion) {}
    // Live regions; the stored addresses stay invalid until saving refreshes them.
    ActionData(Region* targetRegion, Region* sourceRegion, int targetId, bool decision);
    explicit ActionData(Region* targetRegion);
    // Takes the other record's regions as its getters resolve them, and its stored addresses.
    ActionData(const ActionData& other);
    ActionData& operator=(const ActionData& other);

    // The cached region while its board lives; otherwise the region at the stored address on the current
    // game's board (cached), or null.
    Region* TargetRegion() const;
    // Null also clears the stored address; a region leaves it as it is.
    void SetTargetRegion(Region* region);
    Region* SourceRegion() const;
    void SetSourceRegion(Region* region);

    // Null for the invalid address, when no game is current, or when the current board has no such region.
    static Region* getRegionIfAvailable(const FullRegionID& id);

  private:
    // A cached region and the lifetime of the board that owns it, so a destroyed board reads as absent.
    struct CachedRegion {
        Region* region = nullptr;
        std::weak_ptr<const void> boardLife;
        bool onBoard = false;  // false: a region outside any board, trusted as it is
        void Set(Region* value);
        Region* Get() const;
    };
    static Region* resolve(CachedRegion& cache, const FullRegionID& id);

    mutable CachedRegion targetRegion;
    mutable CachedRegion sourceRegion;
};
