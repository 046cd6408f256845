/*
 * Stores the target and the over-water flag; a null target is logged but still kept.
 */
#include "rules/Connection.h"

#include "engine/Log.h"

Connection::Connection(Region* targetRegion, bool overWaterConnection)
    : targetRegion(targetRegion), isOverWaterConnection(overWaterConnection) {
    if (targetRegion == nullptr) {
        engine::Log::Error("Podano null jako targetRegion przy tworzeniu nowego połączenia");
    }
}
