#pragma once

#include "rules/FullRegionID.h"

// Where and at whom a move is aimed: the target and source regions by their persistent address, the
// player aimed at, and a yes/no (the Builders answer, or whether an entered region held coins).
class ActionData {
public:
    int TargetId = -1;
    bool Decision = false;
    FullRegionID fullTargetRegionID = FullRegionID::InvalidID();
    FullRegionID fullSourceRegionID = FullRegionID::InvalidID();

    ActionData() = default;
    ActionData(int targetId, bool decision) : TargetId(targetId), Decision(decision) {}
    ActionData(FullRegionID targetRegion, FullRegionID sourceRegion, int targetId, bool decision)
        : TargetId(targetId), Decision(decision), fullTargetRegionID(targetRegion), fullSourceRegionID(sourceRegion) {}
    explicit ActionData(FullRegionID targetRegion) : fullTargetRegionID(targetRegion) {}
    ActionData(const ActionData&) = default;
    ActionData& operator=(const ActionData&) = default;
};
