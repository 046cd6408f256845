#pragma once

#include <cstdint>
#include <string>

#include "online/LobbyRoomEntry.h"
#include "platform/wire/Value.h"
#include "rules/Enums.h"

// The summary of one online game as the lists show it: from a lobby row (an open room) or from one entry
// of the web service's game lists. Both sources are other clients' writes, so a value of an unexpected
// type or outside its range is taken as absent and the field keeps its default.
class RoomGameInfo {
  public:
    // Orders the saved games: the local player's move first, then ended games, then the rest.
    class TurnAndGameStateInRoomComparer {
      public:
        static int Compare(const RoomGameInfo* a, const RoomGameInfo* b);
        // For std::sort: a strictly before b.
        bool operator()(const RoomGameInfo& a, const RoomGameInfo& b) const { return Compare(&a, &b) < 0; }
    };

    int32_t MyPlayerId = 0;
    bool ActorRequestedRestart = false;
    int32_t PlayersCount = 0;
    int32_t MaxPlayers = 0;
    std::string RoomName;
    std::string DisplayRoomName = "No Name";
    int32_t MapNumber = 1;
    bool GoodTokens = false;
    bool ThreeGamesSet = false;
    bool MountainsExpansion = false;
    bool PrivateRoom = false;  // never the password itself
    int32_t CurrentPlayerId = -1;
    int32_t NearestHumanPlayerId = -1;
    std::string CurrentPlayerNick;
    ::GamePhase GamePhase = ::GamePhase::NoPhase;
    bool GameIsEnded = false;
    bool RoomIsOnline = false;
    bool SynchronousGame = false;
    int32_t CurrentRoundNumber = -1;
    int32_t AmountOfRounds = 0;
    int64_t LastMoveTimestamp = 0;
    bool UserNameChecked = false;
    bool DisplayRoomNameChecked = false;
    std::string OriginalCurrentPlayerNick;
    std::string OriginalDisplayName;

    static constexpr int32_t MinMapNumber = 1;
    static constexpr int32_t MaxMapNumber = 7;

    void SetupFromPhotonRoomInfo(const LobbyRoomEntry& room, bool isOnline);
    void SetupFromKeyValuePairWebResponse(const std::string& key, const wire::Value& value);

    bool IsLocalPlayerMoveExpected() const;

    // The lobby row's members plus its computer seats ("aic"); 0 without a row.
    static int32_t GetAllPlayersCountForPhotonRoom(const LobbyRoomEntry* room);
    std::string ToStringFull() const;

  private:
    void readNearestHumanPlayer(const wire::Table& ha);
};
