#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wire/Value.h"

// The custom properties the game keeps in a room and on its players: the key texts, how a key of a family
// is made and taken apart, and readers that treat a value of an unexpected type as absent. Peers write
// these tables, so every reader checks the type before it trusts a value.
class RoomProperties {
  public:
    // Room options, written once when the room is made.
    static constexpr const char* RoomOptionsDisplayNameKey = "n";
    static constexpr const char* RoomOptionsMapNumberKey = "m";
    static constexpr const char* RoomOptionsGoodTokensKey = "vgt";
    static constexpr const char* RoomOptionsThreeGamesSetKey = "vtgs";
    static constexpr const char* RoomOptionsMountainsExpansionKey = "vme";
    static constexpr const char* RoomOptionsSynchronousGame = "sg";
    static constexpr const char* RoomOptionsSyncTurnTime = "stt";
    static constexpr const char* RoomOptionsChangeSurrenderedToAI = "csa";
    static constexpr const char* RoomOptionsPasswordKey = "p";
    static constexpr const char* AIPlayersCountKey = "aic";

    // Seats and start-up; all but "rg" are prefixes of a family.
    static constexpr const char* PlayerColorKey = "pc";
    static constexpr const char* PlayerReadyKey = "r";
    static constexpr const char* PlayerInGameIDKey = "i";
    static constexpr const char* ActorRequestedRestart = "arr";
    static constexpr const char* PlayerHasSeenResults = "hsr";
    static constexpr const char* RestartedGameKey = "rg";
    static constexpr const char* AIPlayersActorIDsKey = "aiai";
    static constexpr const char* AIPlayerNameKey = "aipn";
    static constexpr const char* AIPlayerType = "aipt";
    static constexpr const char* AIPlayerInGameIDKey = "aipi";
    static constexpr const char* AIPlayerConvertionRound = "aicr";

    // The saved game and its summary for the web service.
    static constexpr const char* logSaveKey = "l";
    static constexpr const char* ActorNumberTurnKey = "t";
    static constexpr const char* ActorNickTurnKey = "tn";
    static constexpr const char* GameEndedKey = "ge";
    static constexpr const char* GamePhaseKey = "gp";
    static constexpr const char* GameCurrentRoundNumberKey = "grn";
    static constexpr const char* GameAmountOfRoundsKey = "gar";
    static constexpr const char* GameLastMoveTimestampKey = "glm";
    static constexpr const char* HumanActorsInOrder = "ha";
    static constexpr const char* KeepOldTimeLimitForGamePhaseKey = "kotl";
    static constexpr const char* LastNotifiedActorNumber = "lan";

    // Invitations.
    static constexpr const char* InvitationsToRoomCountKey = "ic";
    static constexpr const char* InvatedPlayerIdKey = "ipid";

    // The room chat ring.
    static constexpr const char* chatMessageKey = "c";
    static constexpr const char* chatMessageActorKey = "ca";
    static constexpr const char* chatMessageNickKey = "cn";
    static constexpr const char* chatMessageTimeKey = "ct";
    static constexpr const char* chatMessageUserIDKey = "cui";

    // Player properties of the local player.
    static constexpr const char* chatLastSeenMessageInRoomKey = "clm";
    static constexpr const char* chatLastSeenTime = "clt";

    static constexpr int32_t AIPlayerBaseActorID = 1000000;
    static constexpr int32_t NoActor = 0;
    static constexpr int ChatSizeHistory = 8;
    static constexpr int ColorCount = 5;
    // The room service's web-forwarding flag; no other flag is used.
    static constexpr int32_t WebForwardFlag = 1;

    // How a property write travels (the room client performs it).
    struct WriteMode {
        bool checkAndSet = false;
        bool wholeTable = false;
        bool webForwarded = false;
    };

    // "pc" + 3 gives "pc3"; negative numbers are not part of any family.
    static std::string Key(std::string_view prefix, int64_t number);
    // The number of a family key ("pc3" with prefix "pc" gives 3); none for another prefix, a sign, a
    // leading zero or a number that does not fit 32 bits.
    static std::optional<int32_t> FamilyNumber(std::string_view key, std::string_view prefix);

    static const wire::Value* Find(const wire::Table& table, std::string_view key);
    static std::optional<bool> ReadBool(const wire::Table& table, std::string_view key);
    static std::optional<int32_t> ReadInt(const wire::Table& table, std::string_view key);
    static std::optional<int64_t> ReadLong(const wire::Table& table, std::string_view key);
    static std::optional<float> ReadFloat(const wire::Table& table, std::string_view key);
    static std::optional<std::string> ReadString(const wire::Table& table, std::string_view key);
    static const wire::Bytes* ReadBytes(const wire::Table& table, std::string_view key);
    static const wire::Table* ReadTable(const wire::Table& table, std::string_view key);

    // "sg" when present; otherwise whether "stt" is above 0.
    static bool IsSynchronousGame(const wire::Table& props);
    // "gp" present and not NoPhase.
    static bool HasGameStarted(const wire::Table& props);
    // The colour index (0..4) whose "pc" + index names the actor; none when no index does.
    static std::optional<int> ColorIndexOfActor(const wire::Table& props, int32_t actorNumber);
    static bool IsAIActorID(int32_t actorNumber) { return actorNumber > AIPlayerBaseActorID; }

    // The keys listed to lobby clients: at creation, and again by a client joining a room not yet started.
    static std::vector<std::string> LobbyKeysAtCreation(bool privateRoom);
    static std::vector<std::string> LobbyKeysAtJoin(const wire::Table& props);
};
