#pragma once

class Region;

// One directed link from the region that keeps it to TargetRegion, over land or over water. The board
// never sets StartRegion; the computer players use connections as (start, target) pairs in their own
// move lists and fill it in there.
class Connection {
  public:
    Connection(Region* targetRegion, bool overWaterConnection);

    Region* TargetRegion() const { return targetRegion; }
    void SetTargetRegion(Region* region) { targetRegion = region; }
    bool IsOverWaterConnection() const { return isOverWaterConnection; }
    void SetIsOverWaterConnection(bool overWater) { isOverWaterConnection = overWater; }
    Region* StartRegion() const { return startRegion; }
    void SetStartRegion(Region* region) { startRegion = region; }

  private:
    Region* targetRegion = nullptr;
    bool isOverWaterConnection = false;
    Region* startRegion = nullptr;
};
