/*
 * Checks how a RoomGameInfo is filled from a lobby row or from a saved-game entry of a web
 * response, and what is then derived from it: whether the local player's move is expected, the
 * text form and the sort order. Input tables are built with T(), and the C++ type inside each
 * Value matters as much as its number, because a value of the wrong type is ignored and the field
 * keeps its default. The web tests go through FromWeb(), which names each room "room1". The last
 * test covers an invitation, which holds the room by shared pointer and copies the sender's texts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "online/InvitationToRoomInfo.h"
#include "online/RoomGameInfo.h"

using wire::Key;
using wire::Table;
using wire::Value;

namespace {

// Entries are assigned through operator[], so if a key is given twice the later value wins.
Table T(std::initializer_list<std::pair<const char*, Value>> entries) {
    Table t;
    for (const auto& [k, v] : entries) t[Key(std::string(k))] = v;
    return t;
}

// The room name is passed beside the entry and not read from it, so tests that need distinct rooms
// overwrite RoomName afterwards.
RoomGameInfo FromWeb(const Table& entry) {
    RoomGameInfo info;
    info.SetupFromKeyValuePairWebResponse("room1", Value(entry));
    return info;
}

// The turn order of three humans with the given order numbers; the local actor 7 is second.
Table Order(int64_t o0, int64_t o1, int64_t o2) {
    // The index ties "t0" to "ha0" and so on: an int32 actor and its int64 order number. Actors 5,
    // 7 and 9 stand in that sequence, and the plain "ha" entry matches the three pairs.
    return T({{"ha", Value(int32_t{3})},
              {"t0", Value(int32_t{5})},
              {"ha0", Value(o0)},
              {"t1", Value(int32_t{7})},
              {"ha1", Value(o1)},
              {"t2", Value(int32_t{9})},
              {"ha2", Value(o2)}});
}

}  // namespace

TEST(RoomGameInfoTest, LobbyRowFillsOptionsAndLiveFlag) {
    struct Case {
        Table props;
        bool live;
    };
    // Without "sg" a turn time above zero makes the game live, so 2.5 does and 0 does not. A false
    // "sg" decides the matter even against 180.
    const Case cases[] = {
        {T({}), false},
        {T({{"stt", Value(2.5f)}}), true},
        {T({{"stt", Value(0.0f)}}), false},
        {T({{"sg", Value(false)}, {"stt", Value(180.0f)}}), false},
    };
    for (const Case& c : cases) {
        LobbyRoomEntry row{"r9", 2, 4, c.props};
        RoomGameInfo info;
        info.SetupFromPhotonRoomInfo(row, true);
        EXPECT_EQ(info.SynchronousGame, c.live);
    }
    LobbyRoomEntry row{"r9", 2, 4,
                       T({{"n", Value("Alpha")},
                          {"m", Value(int32_t{5})},
                          {"vme", Value(true)},
                          {"p", Value(true)},
                          {"aic", Value(int32_t{1})}})};
    RoomGameInfo info;
    info.SetupFromPhotonRoomInfo(row, false);
    EXPECT_EQ(info.RoomName, "r9");
    // The row's own name stays the room's identity in RoomName, while the "n" property supplies
    // only the name for display.
    EXPECT_EQ(info.DisplayRoomName, "Alpha");
    EXPECT_EQ(info.MapNumber, 5);
    EXPECT_TRUE(info.MountainsExpansion);
    EXPECT_TRUE(info.PrivateRoom);
    EXPECT_EQ(info.PlayersCount, 2);
    EXPECT_EQ(info.MaxPlayers, 4);
    // A lobby room never waits for the local player.
    EXPECT_FALSE(info.IsLocalPlayerMoveExpected());
    // The 2 players of the row plus the 1 under "aic" give 3; a null row counts as 0.
    EXPECT_EQ(RoomGameInfo::GetAllPlayersCountForPhotonRoom(&row), 3);
    EXPECT_EQ(RoomGameInfo::GetAllPlayersCountForPhotonRoom(nullptr), 0);
}

TEST(RoomGameInfoTest, PeerValuesOfTheWrongTypeOrRangeAreIgnored) {
    // 99 has the right type for "m" but is out of range, so the map stays at 1; the number under
    // "n" is of the wrong type and leaves "No Name".
    LobbyRoomEntry row{"r", 1, 2,
                       T({{"n", Value(int32_t{4})}, {"m", Value(int32_t{99})}, {"p", Value("secret")}})};
    RoomGameInfo lobby;
    lobby.SetupFromPhotonRoomInfo(row, true);
    EXPECT_EQ(lobby.DisplayRoomName, "No Name");
    EXPECT_EQ(lobby.MapNumber, 1);
    EXPECT_FALSE(lobby.PrivateRoom);  // a text under "p" is no marker, and never shown

    // Each entry fails in its own way: 42 is no known phase, "glm" is 32-bit where a 64-bit value
    // belongs, "ActorNr" and "stt" are texts, and "ha" is a number instead of a table. The checks
    // below therefore see defaults.
    const RoomGameInfo web = FromWeb(T({{"gp", Value(int32_t{42})},
                                        {"glm", Value(int32_t{5})},
                                        {"ActorNr", Value("3")},
                                        {"ha", Value(int32_t{3})},
                                        {"stt", Value("60")}}));
    EXPECT_EQ(web.GamePhase, GamePhase::NoPhase);
    EXPECT_EQ(web.LastMoveTimestamp, 0);
    EXPECT_EQ(web.MyPlayerId, 0);
    EXPECT_EQ(web.NearestHumanPlayerId, -1);
    EXPECT_FALSE(web.SynchronousGame);

    RoomGameInfo notATable;
    // When the whole response value is not a table, the room name is still taken and the other
    // fields checked here keep their defaults, -1 for the current player.
    notATable.SetupFromKeyValuePairWebResponse("only-name", Value(int32_t{1}));
    EXPECT_EQ(notATable.RoomName, "only-name");
    EXPECT_EQ(notATable.DisplayRoomName, "No Name");
    EXPECT_EQ(notATable.CurrentPlayerId, -1);
}

TEST(RoomGameInfoTest, GameListEntryFillsEveryField) {
    // "glm" must be written as int64_t: 123456789012 does not fit 32 bits, and a 32-bit value
    // under this key would be ignored.
    const RoomGameInfo info = FromWeb(T({{"ActorNr", Value(int32_t{2})},
                                         {"arr", Value(true)},
                                         {"n", Value("Beta")},
                                         {"m", Value(int32_t{3})},
                                         {"vgt", Value(true)},
                                         {"vtgs", Value(true)},
                                         {"stt", Value(int32_t{60})},
                                         {"t", Value(int32_t{4})},
                                         {"tn", Value("Cy")},
                                         {"gp", Value(int32_t{3})},
                                         {"ge", Value(false)},
                                         {"ac", Value(int32_t{3})},
                                         {"mp", Value(int32_t{4})},
                                         {"MaxPlayers", Value(int32_t{5})},
                                         {"gar", Value(int32_t{10})},
                                         {"grn", Value(int32_t{6})},
                                         {"glm", Value(int64_t{123456789012})},
                                         {"csa", Value(true)}}));
    EXPECT_EQ(info.RoomName, "room1");
    EXPECT_EQ(info.MyPlayerId, 2);
    EXPECT_TRUE(info.ActorRequestedRestart);
    EXPECT_EQ(info.DisplayRoomName, "Beta");
    // The entry has no "vme", so MountainsExpansion must stay false while its two neighbours are
    // set.
    EXPECT_TRUE(info.GoodTokens && info.ThreeGamesSet && !info.MountainsExpansion);
    EXPECT_TRUE(info.SynchronousGame);  // an integer turn time counts
    EXPECT_EQ(info.CurrentPlayerId, 4);
    EXPECT_EQ(info.CurrentPlayerNick, "Cy");
    EXPECT_EQ(info.GamePhase, GamePhase::Action);
    EXPECT_EQ(info.PlayersCount, 3);
    EXPECT_EQ(info.MaxPlayers, 4);  // "mp" wins over "MaxPlayers"
    EXPECT_EQ(info.AmountOfRounds, 10);
    EXPECT_EQ(info.CurrentRoundNumber, 6);
    EXPECT_EQ(info.LastMoveTimestamp, 123456789012);
    // The whole text is compared, so a change of label, order or spacing in ToStringFull() fails
    // here. "Room Name" shows the display name, "Room ID" the RoomName, and "Round: 6,10" is the
    // current round followed by the amount of rounds.
    EXPECT_EQ(
        info.ToStringFull(),
        "Room Name: Beta, Actor Number: 2, ActorRequestedRestart: True, Players inside room: 3, Room ID: "
        "room1, Map Number: 3, GoodTokens: True, ThreeGamesSet: True, MountainsExpansion: False, Current "
        "Player Nick: Cy, Round: 6,10, Last Move: 123456789012");
}

TEST(RoomGameInfoTest, HumansActingAtTheSameStepShareTheExpectedMove) {
    struct Case {
        Table ha;
        int32_t nearest;
        bool expected;
    };
    // With equal order numbers actor 7 would share the step with actor 5; without "ha1" the walk
    // stops after actor 5, although "ha" still says 3.
    Table gap = Order(0, 0, 0);
    gap.erase(Key(std::string("ha1")));
    // In each case the turn is at 5 and the local actor is 7. With 0, 0, 1 both act at step 0, so
    // 7 is the nearest human and its move is expected. With 0, 1, 1 step 0 belongs to 5 alone, so
    // nothing is expected of 7 yet.
    const Case cases[] = {
        {Order(0, 0, 1), 7, true},   // the bid: the first two still bid together
        {Order(0, 1, 1), 5, false},  // the local player acts later
        {gap, 5, false},             // a missing entry ends the walk
    };
    for (const Case& c : cases) {
        const RoomGameInfo info =
            FromWeb(T({{"ActorNr", Value(int32_t{7})}, {"t", Value(int32_t{5})}, {"ha", Value(c.ha)}}));
        EXPECT_EQ(info.NearestHumanPlayerId, c.nearest);
        EXPECT_EQ(info.IsLocalPlayerMoveExpected(), c.expected);
    }
    // The turn is at the local actor here, yet the "ge" flag of an ended game overrules it.
    const RoomGameInfo ended =
        FromWeb(T({{"ActorNr", Value(int32_t{7})}, {"t", Value(int32_t{7})}, {"ge", Value(true)}}));
    EXPECT_FALSE(ended.IsLocalPlayerMoveExpected());
}

TEST(RoomGameInfoTest, SavedGamesSortMyMoveFirstThenEndedGames) {
    // The local actor is 1 in all three. The first and third both have the turn at 1 and differ
    // only in "ge", which drops the ended game behind the one still waiting for a move.
    std::vector<RoomGameInfo> games{
        FromWeb(T({{"ActorNr", Value(int32_t{1})}, {"t", Value(int32_t{1})}, {"ge", Value(true)}})),
        FromWeb(T({{"ActorNr", Value(int32_t{1})}, {"t", Value(int32_t{2})}})),
        FromWeb(T({{"ActorNr", Value(int32_t{1})}, {"t", Value(int32_t{1})}})),
    };
    games[0].RoomName = "ended";
    games[1].RoomName = "waiting";
    games[2].RoomName = "mine";
    // std::sort uses the comparer as a less-than test, so it must stay a strict weak ordering:
    // false for equal games and never true both ways round.
    std::sort(games.begin(), games.end(), RoomGameInfo::TurnAndGameStateInRoomComparer());
    EXPECT_EQ(games[0].RoomName, "mine");
    EXPECT_EQ(games[1].RoomName, "ended");
    EXPECT_EQ(games[2].RoomName, "waiting");
    EXPECT_EQ(RoomGameInfo::TurnAndGameStateInRoomComparer::Compare(nullptr, &games[0]), 0);
}

TEST(RoomGameInfoTest, InvitationCopiesTheSenderAndSharesTheRoom) {
    auto room = std::make_shared<RoomGameInfo>();
    const InvitationToRoomBasicInfo basic("r1", "Ann", "id-ann");
    InvitationToRoomInfo inv(room, &basic);
    // Changed after the invitation was built, so the new name can appear through inv only if both
    // refer to the same room object.
    room->DisplayRoomName = "Renamed";
    EXPECT_EQ(inv.RoomGameInfo->DisplayRoomName, "Renamed");
    EXPECT_EQ(inv.SenderDisplayName, "Ann");
    EXPECT_EQ(inv.SenderPlayfabID, "id-ann");
    // The sender is optional: a null pointer leaves the display name empty.
    InvitationToRoomInfo bare(room, nullptr);
    EXPECT_TRUE(bare.SenderDisplayName.empty());
}
