/*
 * Assembles one player's record from the room's members and its custom properties. A human's
 * identity comes from the member entry, and readiness, in-game id and colour from properties keyed
 * by actor number; a computer player has no member entry, so setupAI reads its name, type and
 * colour from the properties instead. A null argument or an unknown actor is logged and leaves the
 * defaults in whatever has not been filled.
 */
#include "online/MultiplayerPlayerInfo.h"

#include "engine/Log.h"
#include "online/RoomProperties.h"
#include "rules/PlayerInfo.h"

using engine::Log;
using P = RoomProperties;

namespace {

::PlayerColor ColorOf(const wire::Table& props, int32_t actor) {
    auto k = P::ColorIndexOfActor(props, actor);
    return k ? PlayerInfo::GetPlayerColorFromIndex(*k) : ::PlayerColor::NoColor;
}

}  // namespace

MultiplayerPlayerInfo::MultiplayerPlayerInfo(const RoomMember* player, const RoomMembers* room) {
    if (!player) {
        Log::Error("NullParam");
        return;
    }
    Nickname = player->NickName;
    ActorID = player->ActorNumber;
    IsLocal = player->IsLocal;
    IsActive = !player->IsInactive;
    // The member PlayerType hides the enum of the same name here, hence the leading colons.
    PlayerType = ::PlayerType::Human;
    PlayfabID = player->UserId;
    // Without a room the member's own fields above are kept; only what the room's properties would
    // add is missing.
    if (!room) {
        Log::Error("NullParam");
        return;
    }
    setupHuman(*player, room->CustomProperties());
}

MultiplayerPlayerInfo::MultiplayerPlayerInfo(const RoomMembers* room, int32_t actorID,
                                             bool localClientIsMasterClient) {
    if (!room) {
        Log::Error("NullParam");
        return;
    }
    // Members are searched first, so the computer range is tested only for an id that no member
    // holds.
    if (const RoomMember* member = room->FindMember(actorID)) {
        *this = MultiplayerPlayerInfo(member, room);
    } else if (IsActorIDAIActorID(actorID)) {
        setupAI(room->CustomProperties(), actorID, localClientIsMasterClient);
    } else {
        Log::Warning("Actor ID not found.");
    }
}

MultiplayerPlayerInfo::MultiplayerPlayerInfo(const MultiplayerPlayerInfo* other) {
    if (!other) {
        Log::Error("NullParam");
        return;
    }
    *this = *other;
}

void MultiplayerPlayerInfo::setupHuman(const RoomMember& player, const wire::Table& props) {
    // Missing properties mean not ready, in-game id -1 and no colour.
    Ready = P::ReadBool(props, P::Key(P::PlayerReadyKey, player.ActorNumber)).value_or(false);
    PlayerInGameID = P::ReadInt(props, P::Key(P::PlayerInGameIDKey, player.ActorNumber)).value_or(-1);
    PlayerColor = ColorOf(props, player.ActorNumber);
}

void MultiplayerPlayerInfo::setupAI(const wire::Table& props, int32_t actorID,
                                    bool localClientIsMasterClient) {
    // Name, type, in-game id and round are keyed by this remainder, but the colour lookup takes
    // the full actor id.
    const int32_t s = actorID % P::AIPlayerBaseActorID;
    ActorID = actorID;
    if (auto name = P::ReadString(props, P::Key(P::AIPlayerNameKey, s))) Nickname = *name;
    PlayerColor = ColorOf(props, actorID);
    // Only the computer levels name a computer seat; anything else leaves it unset.
    if (auto type = P::ReadInt(props, P::Key(P::AIPlayerType, s));
        type && *type >= static_cast<int32_t>(::PlayerType::Human) &&
        *type <= static_cast<int32_t>(::PlayerType::AITest))
        PlayerType = static_cast<::PlayerType>(*type);
    if (auto id = P::ReadInt(props, P::Key(P::AIPlayerInGameIDKey, s))) PlayerInGameID = *id;
    if (auto round = P::ReadInt(props, P::Key(P::AIPlayerConvertionRound, s))) ConvertionRoundNumber = *round;
    // Computer players count as local on the master client alone, and are active and ready without
    // any property saying so.
    IsLocal = localClientIsMasterClient;
    IsActive = true;
    Ready = true;
}

int32_t MultiplayerPlayerInfo::ShortAIActorID() const {
    return ActorID % P::AIPlayerBaseActorID;
}

bool MultiplayerPlayerInfo::IsActorIDAIActorID(int32_t actorID) {
    return P::IsAIActorID(actorID);
}

MultiplayerPlayerInfo MultiplayerPlayerInfo::GetDefaultAI(const std::string& playerName,
                                                          ::PlayerType playerType, int32_t actorID) {
    // Needs no room: in-game id and colour keep their defaults, and the player is local whatever
    // client this is.
    MultiplayerPlayerInfo ai;
    ai.Nickname = playerName;
    ai.PlayerType = playerType;
    ai.ActorID = actorID;
    ai.IsLocal = ai.IsActive = ai.Ready = true;
    return ai;
}
