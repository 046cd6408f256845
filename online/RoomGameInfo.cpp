/*
 * Fills a game summary from a lobby row or a web service entry and ranks summaries for sorting.
 * Both setups read through RoomProperties and Take, so an absent or refused value leaves the field
 * as it was. The web path also works out which human acts next; IsLocalPlayerMoveExpected builds
 * on that, and the comparer on it in turn.
 */
#include "online/RoomGameInfo.h"

#include "online/RoomProperties.h"

using P = RoomProperties;

namespace {

const char* Flag(bool b) {
    return b ? "True" : "False";
}

std::optional<::GamePhase> PhaseFrom(std::optional<int32_t> v) {
    // The range test comes before the cast, so a number below 0 or above Action never becomes a
    // phase.
    if (!v || *v < 0 || *v > static_cast<int32_t>(::GamePhase::Action)) return std::nullopt;
    return static_cast<::GamePhase>(*v);
}

std::optional<int32_t> MapFrom(std::optional<int32_t> v) {
    // With the limits 1 and 7, map number 0 or 8 is refused and a fresh summary keeps map 1.
    if (!v || *v < RoomGameInfo::MinMapNumber || *v > RoomGameInfo::MaxMapNumber) return std::nullopt;
    return v;
}

// A turn time: a float, a double or an int; anything else is no turn time.
bool TurnTimeAboveZero(const wire::Value* v) {
    if (!v) return false;
    if (const float* f = v->Get<float>()) return *f > 0.0f;
    if (const double* d = v->Get<double>()) return *d > 0.0;
    if (const int32_t* i = v->Get<int32_t>()) return *i > 0;
    return false;
}

template <class T>
void Take(std::optional<T> v, T& field) {
    if (v) field = *v;
}

}  // namespace

void RoomGameInfo::SetupFromPhotonRoomInfo(const LobbyRoomEntry& room, bool isOnline) {
    RoomName = room.Name;
    // 0 differs from the default -1 of CurrentPlayerId and NearestHumanPlayerId, so a fresh
    // summary filled from the lobby does not count as the local player's move.
    MyPlayerId = 0;
    ActorRequestedRestart = false;
    PlayersCount = room.PlayerCount;
    MaxPlayers = room.MaxPlayers;
    RoomIsOnline = isOnline;
    const wire::Table& p = room.CustomProperties;
    Take(P::ReadString(p, P::RoomOptionsDisplayNameKey), DisplayRoomName);
    Take(MapFrom(P::ReadInt(p, P::RoomOptionsMapNumberKey)), MapNumber);
    Take(P::ReadBool(p, P::RoomOptionsGoodTokensKey), GoodTokens);
    Take(P::ReadBool(p, P::RoomOptionsThreeGamesSetKey), ThreeGamesSet);
    Take(P::ReadBool(p, P::RoomOptionsMountainsExpansionKey), MountainsExpansion);
    Take(P::ReadBool(p, P::RoomOptionsPasswordKey), PrivateRoom);
    // The explicit flag wins; the turn time decides only when the flag is absent, and with neither
    // the field stays unchanged.
    if (auto sg = P::ReadBool(p, P::RoomOptionsSynchronousGame))
        SynchronousGame = *sg;
    else if (auto stt = P::ReadFloat(p, P::RoomOptionsSyncTurnTime))
        SynchronousGame = *stt > 0.0f;
}

void RoomGameInfo::SetupFromKeyValuePairWebResponse(const std::string& key, const wire::Value& value) {
    RoomName = key;
    PlayersCount = 0;
    ActorRequestedRestart = false;
    const wire::Table* t = value.Get<wire::Table>();
    // A value that is no table still leaves the name set and the player count at 0.
    if (!t) return;
    // Must precede readNearestHumanPlayer, which compares the listed actors with MyPlayerId.
    Take(P::ReadInt(*t, "ActorNr"), MyPlayerId);
    Take(P::ReadBool(*t, P::ActorRequestedRestart), ActorRequestedRestart);
    Take(P::ReadString(*t, P::RoomOptionsDisplayNameKey), DisplayRoomName);
    Take(MapFrom(P::ReadInt(*t, P::RoomOptionsMapNumberKey)), MapNumber);
    Take(P::ReadBool(*t, P::RoomOptionsGoodTokensKey), GoodTokens);
    Take(P::ReadBool(*t, P::RoomOptionsThreeGamesSetKey), ThreeGamesSet);
    Take(P::ReadBool(*t, P::RoomOptionsMountainsExpansionKey), MountainsExpansion);
    Take(P::ReadBool(*t, P::RoomOptionsPasswordKey), PrivateRoom);
    if (const wire::Value* stt = P::Find(*t, P::RoomOptionsSyncTurnTime))
        SynchronousGame = TurnTimeAboveZero(stt);
    // Read after the turn time so that the explicit flag overrides it: stt 30 with sg false gives
    // false.
    Take(P::ReadBool(*t, P::RoomOptionsSynchronousGame), SynchronousGame);
    Take(P::ReadInt(*t, P::ActorNumberTurnKey), CurrentPlayerId);
    if (const wire::Table* ha = P::ReadTable(*t, P::HumanActorsInOrder)) readNearestHumanPlayer(*ha);
    Take(P::ReadString(*t, P::ActorNickTurnKey), CurrentPlayerNick);
    Take(PhaseFrom(P::ReadInt(*t, P::GamePhaseKey)), GamePhase);
    Take(P::ReadBool(*t, P::GameEndedKey), GameIsEnded);
    Take(P::ReadInt(*t, "ac"), PlayersCount);
    if (auto mp = P::ReadInt(*t, "mp"))
        MaxPlayers = *mp;
    else
        Take(P::ReadInt(*t, "MaxPlayers"), MaxPlayers);
    Take(P::ReadInt(*t, P::GameAmountOfRoundsKey), AmountOfRounds);
    Take(P::ReadInt(*t, P::GameCurrentRoundNumberKey), CurrentRoundNumber);
    Take(P::ReadLong(*t, P::GameLastMoveTimestampKey), LastMoveTimestamp);
}

// Picks the first human in the order, or the local player when he shares the first order number.
// With ha = 3, ha0 = 5, ha1 = 5, ha2 = 6, t0 = 2, t1 = 4 and t2 = 7, local actor 4 gets 4, while
// local actor 7 gets 2, since the loop stops at ha2.
void RoomGameInfo::readNearestHumanPlayer(const wire::Table& ha) {
    auto first = P::ReadInt(ha, "t0");
    if (!first) return;
    NearestHumanPlayerId = *first;
    if (*first == MyPlayerId) return;
    auto count = P::ReadInt(ha, P::HumanActorsInOrder);
    auto base = P::ReadLong(ha, "ha0");
    if (!count || !base) return;
    // The humans who act at the same step as the first one: equal order numbers, from the start.
    for (int32_t i = 1; i < *count; ++i) {
        auto order = P::ReadLong(ha, P::Key(P::HumanActorsInOrder, i));
        // A missing order number also ends the search, so a count larger than the keys present
        // costs only one lookup past them; the first actor set above then stands.
        if (!order || *order != *base) return;
        auto actor = P::ReadInt(ha, P::Key(P::ActorNumberTurnKey, i));
        if (!actor) return;
        if (*actor == MyPlayerId) {
            NearestHumanPlayerId = MyPlayerId;
            return;
        }
    }
}

bool RoomGameInfo::IsLocalPlayerMoveExpected() const {
    return (MyPlayerId == CurrentPlayerId || MyPlayerId == NearestHumanPlayerId) && !GameIsEnded;
}

int32_t RoomGameInfo::GetAllPlayersCountForPhotonRoom(const LobbyRoomEntry* room) {
    if (!room) return 0;
    return room->PlayerCount + P::ReadInt(room->CustomProperties, P::AIPlayersCountKey).value_or(0);
}

std::string RoomGameInfo::ToStringFull() const {
    return "Room Name: " + DisplayRoomName + ", Actor Number: " + std::to_string(MyPlayerId) +
           ", ActorRequestedRestart: " + Flag(ActorRequestedRestart) +
           ", Players inside room: " + std::to_string(PlayersCount) + ", Room ID: " + RoomName +
           ", Map Number: " + std::to_string(MapNumber) + ", GoodTokens: " + Flag(GoodTokens) +
           ", ThreeGamesSet: " + Flag(ThreeGamesSet) + ", MountainsExpansion: " + Flag(MountainsExpansion) +
           ", Current Player Nick: " + CurrentPlayerNick + ", Round: " + std::to_string(CurrentRoundNumber) +
           "," + std::to_string(AmountOfRounds) + ", Last Move: " + std::to_string(LastMoveTimestamp);
}

int RoomGameInfo::TurnAndGameStateInRoomComparer::Compare(const RoomGameInfo* a, const RoomGameInfo* b) {
    if (!a || !b) return 0;
    // An ended game is never an awaited move, so each game falls into exactly one of three groups,
    // which keeps the order consistent for std::sort; games of one group compare equal.
    const bool myA = a->IsLocalPlayerMoveExpected(), myB = b->IsLocalPlayerMoveExpected();
    if (myA != myB) return myA ? -1 : 1;
    if (a->GameIsEnded != b->GameIsEnded) return a->GameIsEnded ? -1 : 1;
    return 0;
}
