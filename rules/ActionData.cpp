/*
 * Keeps a move's regions usable when boards come and go. A region pointer is cached together with
 * a weak token of its board, and once that token has expired the getters look the stored address
 * up on the current game's board instead. The getters are const yet may refill the mutable caches,
 * so a read can write.
 */
#include "rules/ActionData.h"

#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/Map.h"
#include "rules/Region.h"

void ActionData::CachedRegion::Set(Region* value) {
    region = value;
    // Token and flag are cleared before the early return, so setting null leaves no trace of an
    // earlier board.
    boardLife.reset();
    onBoard = false;
    if (value == nullptr) return;
    const Continent* continent = value->GetContinent();
    const Map* map = continent != nullptr ? continent->GetMap() : nullptr;
    const Board* board = map != nullptr ? map->GetBoard() : nullptr;
    // A region with no continent, map or board keeps onBoard false, and Get then returns it
    // without a lifetime test.
    if (board != nullptr) {
        boardLife = board->LifeToken();
        onBoard = true;
    }
}

Region* ActionData::CachedRegion::Get() const {
    if (region == nullptr) return nullptr;
    // Once the token has expired the pointer may dangle, so this test comes before the pointer is
    // handed out and never dereferences it.
    if (onBoard && boardLife.expired()) return nullptr;
    return region;
}

ActionData::ActionData(Region* targetRegion, Region* sourceRegion, int targetId, bool decision)
    : TargetId(targetId), Decision(decision) {
    SetTargetRegion(targetRegion);
    SetSourceRegion(sourceRegion);
}

ActionData::ActionData(Region* targetRegion) : ActionData(targetRegion, nullptr, -1, false) {}

ActionData::ActionData(const ActionData& other)
    : TargetId(other.TargetId),
      Decision(other.Decision),
      fullTargetRegionID(other.fullTargetRegionID),
      fullSourceRegionID(other.fullSourceRegionID) {
    targetRegion.Set(other.TargetRegion());
    sourceRegion.Set(other.SourceRegion());
}

ActionData& ActionData::operator=(const ActionData& other) {
    if (this != &other) {
        Region* target = other.TargetRegion();
        Region* source = other.SourceRegion();
        TargetId = other.TargetId;
        Decision = other.Decision;
        fullTargetRegionID = other.fullTargetRegionID;
        fullSourceRegionID = other.fullSourceRegionID;
        targetRegion.Set(target);
        sourceRegion.Set(source);
    }
    return *this;
}

Region* ActionData::resolve(CachedRegion& cache, const FullRegionID& id) {
    if (Region* cached = cache.Get()) return cached;
    cache.Set(getRegionIfAvailable(id));
    // A failed lookup leaves null in the cache, which Get reports as absent, so the next read
    // tries the address again.
    return cache.region;
}

Region* ActionData::TargetRegion() const {
    return resolve(targetRegion, fullTargetRegionID);
}

Region* ActionData::SourceRegion() const {
    return resolve(sourceRegion, fullSourceRegionID);
}

void ActionData::SetTargetRegion(Region* region) {
    targetRegion.Set(region);
    // If the address stayed, the next getter would find the cache empty and resolve the old region
    // again.
    if (region == nullptr) fullTargetRegionID = FullRegionID::InvalidID();
}

void ActionData::SetSourceRegion(Region* region) {
    sourceRegion.Set(region);
    if (region == nullptr) fullSourceRegionID = FullRegionID::InvalidID();
}

Region* ActionData::getRegionIfAvailable(const FullRegionID& id) {
    if (id == FullRegionID::InvalidID()) return nullptr;
    const GameState* game = GameState::GameStateInstance();
    if (game == nullptr || !game->Board()) return nullptr;
    return game->Board()->GetRegion(id);
}
