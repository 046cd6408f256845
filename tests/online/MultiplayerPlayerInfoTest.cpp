/*
 * Checks how a player's seat in an online room is put together from the room's member list and its
 * property table. Human seats combine a member entry with properties keyed by actor number, while
 * computer seats come from properties alone, keyed by the actor number less 1000000. The tests
 * fill a fake room, build the info from it and compare the fields, including the defaults and log
 * lines left when an actor or argument is missing.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "online/MultiplayerPlayerInfo.h"

using wire::Key;
using wire::Table;
using wire::Value;

namespace {

// A room held in two plain containers, so a test can set exactly the properties and members that
// the info will read.
class FakeRoom : public RoomMembers {
  public:
    const Table& CustomProperties() const override { return props; }
    // Gives null for an unknown actor. The pointer leads into the map and stays good until that
    // entry is erased.
    const RoomMember* FindMember(int32_t actor) const override {
        auto it = members.find(actor);
        return it == members.end() ? nullptr : &it->second;
    }
    void Set(const std::string& key, Value v) { props[Key(key)] = std::move(v); }
    Table props;
    std::map<int32_t, RoomMember> members;
};

}  // namespace

TEST(MultiplayerPlayerInfoTest, HumanSeatReadsItsActorKeys) {
    FakeRoom room;
    room.members[3] = RoomMember{3, "Ann", "id-ann", true, false};
    room.members[4] = RoomMember{4, "Bob", "id-bob", false, true};
    room.Set("r3", Value(true));
    room.Set("i3", Value(int32_t{1}));
    // Colour keys run the other way round: the colour number is in the name and the actor in the
    // value. "pc2" holding 3 therefore makes actor 3 Blue.
    room.Set("pc2", Value(int32_t{3}));
    room.Set("r4", Value(int32_t{1}));  // not a flag
    const MultiplayerPlayerInfo ann(&room, 3, false);
    EXPECT_EQ(ann.Nickname, "Ann");
    EXPECT_EQ(ann.PlayfabID, "id-ann");
    EXPECT_TRUE(ann.IsLocal && ann.IsActive && ann.Ready);
    EXPECT_EQ(ann.PlayerInGameID, 1);
    EXPECT_EQ(ann.PlayerColor, PlayerColor::Blue);
    EXPECT_FALSE(ann.IsAI());
    // Bob has no "i4" and no colour key holds 4, so the id in the game stays -1 and the colour
    // NoColor.
    const MultiplayerPlayerInfo bob(&room, 4, false);
    EXPECT_FALSE(bob.IsActive);
    EXPECT_FALSE(bob.Ready);
    EXPECT_EQ(bob.PlayerInGameID, -1);
    EXPECT_EQ(bob.PlayerColor, PlayerColor::NoColor);
}

TEST(MultiplayerPlayerInfoTest, ComputerSeatLivesInRoomPropertiesOnly) {
    FakeRoom room;
    // The suffix 2 is the short id of seat 1000002, that is 1000002 - 1000000.
    room.Set("aipn2", Value("Bot"));
    room.Set("aipt2", Value(int32_t{3}));
    room.Set("aipi2", Value(int32_t{4}));
    room.Set("aicr2", Value(int32_t{6}));
    // Unlike the "ai" keys, the colour key holds the full actor number.
    room.Set("pc4", Value(int32_t{1000002}));
    const MultiplayerPlayerInfo ai(&room, 1000002, true);
    EXPECT_EQ(ai.Nickname, "Bot");
    EXPECT_EQ(ai.PlayerType, PlayerType::AIHard);
    EXPECT_EQ(ai.PlayerInGameID, 4);
    EXPECT_EQ(ai.ConvertionRoundNumber, 6);
    EXPECT_EQ(ai.PlayerColor, PlayerColor::Yellow);
    EXPECT_EQ(ai.ShortAIActorID(), 2);
    EXPECT_TRUE(ai.IsLocal && ai.IsActive && ai.Ready && ai.IsAI());

    // Without "aipt" (or with a number that is no level) the seat stays Human.
    room.Set("aipt5", Value(int32_t{17}));
    // Both numbers lie in the computer range, yet IsAI is false: it depends on a valid type having
    // been read. Seat 1000001 has no "aipt1", and seat 1000005 has 17.
    EXPECT_FALSE(MultiplayerPlayerInfo(&room, 1000001, false).IsAI());
    EXPECT_FALSE(MultiplayerPlayerInfo(&room, 1000005, false).IsAI());
}

TEST(MultiplayerPlayerInfoTest, UnknownActorsAndMissingArgumentsKeepDefaults) {
    FakeRoom room;
    engine::LogCapture log;
    const MultiplayerPlayerInfo none(&room, 1000000, false);  // the base itself is no computer seat
    EXPECT_EQ(none.ActorID, -1);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Actor ID not found."});

    const RoomMember member{8, "Cy", "id-cy", false, false};
    const MultiplayerPlayerInfo half(&member, nullptr);
    EXPECT_EQ(half.Nickname, "Cy");  // taken before the room was found missing
    EXPECT_FALSE(half.Ready);
    const MultiplayerPlayerInfo noRoom(nullptr, 3, false);
    const MultiplayerPlayerInfo noSource(static_cast<const MultiplayerPlayerInfo*>(nullptr));
    EXPECT_EQ(noSource.ActorID, -1);
    // One error each for half, noRoom and noSource, in the order they were built.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"NullParam", "NullParam", "NullParam"}));
    EXPECT_EQ(MultiplayerPlayerInfo(nullptr).ShortAIActorID(), -1);
}

TEST(MultiplayerPlayerInfoTest, DefaultComputerSeat) {
    // Needs no room: the name, level and actor number are passed in, and the id in the game stays
    // -1.
    const auto ai = MultiplayerPlayerInfo::GetDefaultAI("Bot", PlayerType::AIEasy, 1000003);
    EXPECT_EQ(ai.ActorID, 1000003);
    EXPECT_EQ(ai.PlayerInGameID, -1);
    EXPECT_TRUE(ai.IsLocal && ai.IsActive && ai.Ready);
    EXPECT_TRUE(ai.PlayfabID.empty());
    EXPECT_TRUE(MultiplayerPlayerInfo::IsActorIDAIActorID(1000001));
    // The range begins just above the base: 1000001 is a computer seat, 1000000 is not.
    EXPECT_FALSE(MultiplayerPlayerInfo::IsActorIDAIActorID(1000000));
}
