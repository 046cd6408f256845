#pragma once

#include <cstdint>
#include <string>

#include "online/RoomMembers.h"
#include "rules/Enums.h"

// One seat of the current room, human or computer, read from the room's members and properties.
class MultiplayerPlayerInfo {
  public:
    std::string Nickname;
    int32_t ActorID = -1;
    int32_t PlayerInGameID = -1;
    ::PlayerColor PlayerColor = ::PlayerColor::NoColor;
    bool IsLocal = false;
    bool IsActive = false;
    bool Ready = false;
    ::PlayerType PlayerType = ::PlayerType::Human;
    std::string PlayfabID;
    int32_t ConvertionRoundNumber = 0;

    MultiplayerPlayerInfo() = default;
    // A human seat; logs "NullParam" when either is missing and keeps what it took before.
    MultiplayerPlayerInfo(const RoomMember* player, const RoomMembers* room);
    // The member with that actor number, else a computer seat for an actor number above 1000000.
    MultiplayerPlayerInfo(const RoomMembers* room, int32_t actorID, bool localClientIsMasterClient);
    // A copy; logs "NullParam" and keeps the defaults without a source.
    explicit MultiplayerPlayerInfo(const MultiplayerPlayerInfo* other);

    MultiplayerPlayerInfo GetCopy() const { return *this; }
    bool IsAI() const { return PlayerType != ::PlayerType::Human; }
    int32_t ShortAIActorID() const;

    static bool IsActorIDAIActorID(int32_t actorID);
    static MultiplayerPlayerInfo GetDefaultAI(const std::string& playerName, ::PlayerType playerType,
                                              int32_t actorID);

  private:
    void setupHuman(const RoomMember& player, const wire::Table& props);
    void setupAI(const wire::Table& props, int32_t actorID, bool localClientIsMasterClient);
};
