/*
 * Checks the game lists, notifications, invitations, chat archive and recent players that a web
 * service builds from what a room engine tells it. The fixture hands the service to the engine as
 * its web hook, so calls go in as frames and the answers come back as tables. Two clocks are in
 * play: clockMs is what the service reads as the time, while the engine runs on the inherited now.
 * A property write reaches the service only when it carries the web flag, so a test must forward
 * what it wants to see listed.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "server/GameWebService.h"

namespace servertest {
namespace {

namespace key = wire::key;

// The web service behind a real room engine: rooms are made, joined and written through frames.
class GameWebTest : public EngineTest {
  protected:
    // The service reads the time through this lambda, so a test moves its clock by assigning
    // clockMs. Make must come before the Connect calls, because it builds the engine they talk to.
    GameWebTest() : web([this] { return clockMs; }) {
        Make(&web);
        a = Connect("ua");
        b = Connect("ub");
        c = Connect("uc");
    }
    // The engine is a member of the base class and would outlive web, to which it holds a pointer,
    // so it has to go first.
    ~GameWebTest() override { engine.reset(); }

    Frame Call(ClientId id, const std::string& name, Value params = Value()) {
        std::map<uint8_t, Value> p{{key::RpcName, Value(name)}};
        if (!params.IsNull()) p[key::RpcParams] = std::move(params);
        return Request(id, wire::op::WebRpc, std::move(p));
    }
    // Gives an empty table when the answer holds none, so a refused call and an empty list look
    // the same here; tests that care about the refusal compare returnCode instead.
    static Table Result(const Frame& reply) {
        const Value* v = reply.Param(key::RpcParams);
        const Table* t = v ? v->Get<Table>() : nullptr;
        return t ? *t : Table{};
    }
    static Table Texts(std::initializer_list<std::pair<std::string, std::string>> items) {
        Table t;
        for (const auto& [k, v] : items) t[Key{k}] = Value(v);
        return t;
    }
    // Returns a reference into t, so t must be a named table that outlives it. A missing key
    // throws from at and fails the test.
    static const Table& Sub(const Table& t, const std::string& k) { return *t.at(Key{k}).Get<Table>(); }
    // A room of three seats named Alpha made by a and joined by b (actors 1 and 2).
    void TwoPlayerRoom() {
        Table props = Props({{"n", Value("Alpha")}, {"m", Value(int32_t{4})}, {"sg", Value(false)}});
        // Three seats with two taken leave exactly one free, which the open list test relies on.
        props[Key{wire::roomkey::MaxPlayers}] = Value(int32_t{3});
        ASSERT_EQ(Create(a, "r", props).returnCode, 0);
        ASSERT_EQ(Join(b, "r").returnCode, 0);
    }
    // The web flag of 1 makes the engine pass the write on to the service as well as to the room;
    // Write leaves the flag off.
    Frame Forwarded(ClientId id, Table props) {
        return Request(id, wire::op::SetProperties,
                       {{key::Properties, Value(std::move(props))}, {key::WebFlags, Value(int32_t{1})}});
    }

    int64_t clockMs = 5000;
    server::GameWebService web;
    ClientId a = 0, b = 0, c = 0;
};

TEST_P(GameWebTest, SavedGamesCarryTheForwardedSummaryForEachMember) {
    TwoPlayerRoom();
    Forwarded(a, Props({{"t", Value(int32_t{2})},
                        {"tn", Value("bee")},
                        {"gp", Value(int32_t{1})},
                        {"l", Value(wire::Bytes{1, 2, 3})},
                        {"ha", Value(int32_t{2})},
                        {"t0", Value(int32_t{2})},
                        {"ha0", Value(int32_t{0})},
                        {"t1", Value(int32_t{1})},
                        {"ha1", Value(int32_t{1})},
                        {"arr2", Value(true)}}));
    // Not forwarded: the service never hears of it.
    Write(a, Props({{"tn", Value("changed")}}));

    const Table forB = Result(Call(b, "GetGameList"));
    ASSERT_EQ(forB.size(), 1u);
    const Table& rec = Sub(forB, "r");
    EXPECT_EQ(rec.at(Key{std::string("ActorNr")}), Value(int32_t{2}));
    // arr2 ends in b's actor number, so b gets it back as plain arr, while a, who is actor 1, gets
    // none below.
    EXPECT_EQ(rec.at(Key{std::string("arr")}), Value(true));
    EXPECT_EQ(rec.at(Key{std::string("n")}), Value("Alpha"));
    EXPECT_EQ(rec.at(Key{std::string("tn")}), Value("bee"));
    EXPECT_EQ(rec.at(Key{std::string("ac")}), Value(int32_t{2}));
    EXPECT_EQ(rec.at(Key{std::string("mp")}), Value(int32_t{3}));
    EXPECT_FALSE(rec.count(Key{std::string("l")}));
    const Table& ha = Sub(rec, "ha");
    EXPECT_EQ(ha.at(Key{std::string("ha")}), Value(int32_t{2}));
    EXPECT_EQ(ha.at(Key{std::string("t1")}), Value(int32_t{1}));
    EXPECT_EQ(ha.at(Key{std::string("ha1")}), Value(int64_t{1}));  // order numbers travel as longs

    const Table forA = Result(Call(a, "GetGameList"));
    EXPECT_FALSE(Sub(forA, "r").count(Key{std::string("arr")}));
    EXPECT_TRUE(Result(Call(c, "GetGameList")).empty());
}

TEST_P(GameWebTest, OpenGamesAreTheOthersNotStartedGamesWithAFreeSeat) {
    TwoPlayerRoom();
    EXPECT_TRUE(Result(Call(a, "GetOpenGameList")).empty());
    EXPECT_EQ(Result(Call(c, "GetOpenGameList")).size(), 1u);
    Forwarded(a, Props({{"aic", Value(int32_t{1})}}));  // a computer seat fills the third place
    EXPECT_TRUE(Result(Call(c, "GetOpenGameList")).empty());
    // Frees the seat again, so that the empty list after the next request is due to the started
    // game and not to a full room. Event 10 with the web flag is what marks the start.
    Forwarded(a, Props({{"aic", Value(int32_t{0})}}));
    Request(a, wire::op::RaiseEvent,
            {{key::EventCode, Value(int32_t{10})}, {key::WebFlags, Value(int32_t{1})}});
    EXPECT_TRUE(Result(Call(c, "GetOpenGameList")).empty());
}

TEST_P(GameWebTest, ARoomThatEndsLeavesEveryList) {
    TwoPlayerRoom();
    Leave(a, false);
    Leave(b, false);
    EXPECT_EQ(Result(Call(c, "GetOpenGameList")).size(), 1u);  // empty, but the room service keeps it a while
    // One millisecond past the sixty seconds the engine keeps an empty room; both members
    // abandoned it, so it is then deleted rather than just unloaded.
    engine->Tick(now + 60001);
    EXPECT_TRUE(Result(Call(c, "GetOpenGameList")).empty());
    EXPECT_EQ(Call(a, "GetGameDetails", Value(Texts({{"GameId", "r"}}))).returnCode,
              wire::rc::GameDoesNotExist);
}

TEST_P(GameWebTest, OnlyAbandoningAStartedGameCountsAsRemoved) {
    TwoPlayerRoom();
    const Table id = Texts({{"GameId", "r"}});
    Leave(b, true);  // inactive: may come back
    Join(b, "r");
    Forwarded(a, Props({{"gp", Value(int32_t{3})}}));
    EXPECT_TRUE(Result(Call(a, "GetKickedActorsInGame", Value(id))).empty());
    Leave(b, false);
    EXPECT_EQ(Result(Call(a, "GetKickedActorsInGame", Value(id))),
              (Table{{Key{std::string("0")}, Value(int32_t{2})}}));
    EXPECT_NE(Call(c, "GetKickedActorsInGame", Value(id)).returnCode, 0);  // not a member
}

TEST_P(GameWebTest, PushRequestsBecomeOneNotificationPerRoomAndType) {
    TwoPlayerRoom();
    const Table turn = Texts({{"GameId", "r"}, {"ActorNr", "2"}, {"NotType", "0"}});
    EXPECT_EQ(Call(a, "SendNotif", Value(turn)).returnCode, 0);
    // A later clock tells the second push from the first: one entry remains and its time is 9000,
    // not 5000.
    clockMs = 9000;
    EXPECT_EQ(Call(a, "SendNotif", Value(turn)).returnCode, 0);
    Table list = Result(Call(b, "GetNotifications"));
    ASSERT_EQ(list.size(), 1u);
    // The entry's key is the room name, an underscore and the type, here r and 0. n refers into
    // list, so it must not be used once list is assigned again below.
    const Table& n = Sub(list, "r_0");
    EXPECT_EQ(n.at(Key{std::string("rid")}), Value("r"));
    EXPECT_EQ(n.at(Key{std::string("n")}), Value("Alpha"));
    EXPECT_EQ(n.at(Key{std::string("to")}), Value(int64_t{9000}));
    EXPECT_EQ(n.at(Key{std::string("nor")}), Value(false));

    // x_1 names no notification, yet the call succeeds: unknown ids are passed over.
    EXPECT_EQ(Call(b, "SetReadNotifications", Value(wire::Array{Value("r_0"), Value("x_1")})).returnCode, 0);
    list = Result(Call(b, "GetNotifications"));
    EXPECT_EQ(Sub(list, "r_0").at(Key{std::string("nor")}), Value(true));
    EXPECT_TRUE(Result(Call(a, "GetNotifications")).empty());

    // A stranger cannot reach the room's members; an unknown type is refused.
    EXPECT_NE(Call(c, "SendNotif", Value(turn)).returnCode, 0);
    EXPECT_NE(
        Call(a, "SendNotif", Value(Texts({{"GameId", "r"}, {"ActorNr", "2"}, {"NotType", "8"}}))).returnCode,
        0);
}

TEST_P(GameWebTest, InvitationsReachOnlyOutsidersAndCanBeRejected) {
    TwoPlayerRoom();
    Call(c, "SaveUserToLastUsers");  // c has been in the lobby, so the service knows the account
    // The answer maps the invited account to whether the invitation went out, so a refusal shows
    // as false in the table.
    const auto invite = [&](ClientId from, const std::string& who) {
        return Result(
            Call(from, "InviteToRoom", Value(Texts({{"GameId", "r"}, {"isn", "Ann"}, {"ptiid", who}}))));
    };
    EXPECT_EQ(invite(a, "uc"), (Table{{Key{std::string("uc")}, Value(true)}}));
    EXPECT_EQ(invite(a, "ub"), (Table{{Key{std::string("ub")}, Value(false)}}));  // already in the room
    EXPECT_EQ(invite(c, "ub"), (Table{{Key{std::string("ub")}, Value(false)}}));  // not the inviter's room
    EXPECT_EQ(invite(a, "nobody"), (Table{{Key{std::string("nobody")}, Value(false)}}));  // no such account

    const Table inv = Result(Call(c, "GetInvitations"));
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(Sub(inv, "r"), Texts({{"isid", "ua"}, {"isn", "Ann"}}));
    const Table notes = Result(Call(c, "GetNotifications"));
    EXPECT_EQ(Sub(notes, "r_7").at(Key{std::string("isn")}), Value("Ann"));

    EXPECT_EQ(Call(c, "RejectInvitation", Value(Texts({{"GameId", "r"}}))).returnCode, 0);
    EXPECT_TRUE(Result(Call(c, "GetInvitations")).empty());
}

TEST_P(GameWebTest, GlobalChatArchiveKeepsTheNewestHundredByTime) {
    // Later than all of the message times from 1000 to 2030, so that only the one meant to be in
    // the future is cut back.
    clockMs = 100000;
    const auto archive = [&](const std::string& text, int64_t t) {
        now += 20;  // within the room service's message rate
        const Table msg = Texts({{"n", "Ann"}, {"m", text}, {"u", "ua"}, {"t", std::to_string(t)}});
        return Call(a, "ArchieveGlobalChatMessage", Value(msg)).returnCode;
    };
    for (int i = 0; i < 104; ++i) ASSERT_EQ(archive("m" + std::to_string(i), 1000 + 10 * i), 0);
    // Two messages of one millisecond both stay; a time ahead of the clock is taken as now.
    ASSERT_EQ(archive("same", 1000 + 10 * 103), 0);
    ASSERT_EQ(archive("future", 99999999), 0);
    // 104 + 2 messages came in and 100 are kept, so the times 1000 to 1050 are gone. The second
    // message of 2030 was moved on to 2031, and the future one sits at the clock's 100000.
    const Table history = Result(Call(b, "GetGlobalChatHistory"));
    ASSERT_EQ(history.size(), 100u);
    EXPECT_FALSE(history.count(Key{std::string("1050")}));  // the six oldest went
    EXPECT_EQ(Sub(history, "1060").at(Key{std::string("m")}), Value("m6"));
    EXPECT_EQ(Sub(history, "2030").at(Key{std::string("m")}), Value("m103"));
    EXPECT_EQ(Sub(history, "2031").at(Key{std::string("m")}), Value("same"));
    EXPECT_EQ(Sub(history, "100000").at(Key{std::string("m")}), Value("future"));
}

TEST_P(GameWebTest, RecentPlayersAreFellowMembersWithTheirLastVisit) {
    TwoPlayerRoom();
    clockMs = 7777;
    Call(a, "SaveUserToLastUsers");
    const Table recent = Result(Call(b, "GetLastUsers"));
    // b shares the room with a and sees only a, not itself; c shares no room with anyone and sees
    // nobody, although a's visit was saved.
    ASSERT_EQ(recent.size(), 1u);
    const Table& entry = Sub(recent, "ua");
    EXPECT_EQ(entry.at(Key{std::string("to")}), Value(int64_t{7777}));
    const Table& account = Sub(Sub(Sub(entry, "ud"), "InfoResultPayload"), "AccountInfo");
    EXPECT_EQ(account.at(Key{std::string("PlayFabId")}), Value("ua"));
    EXPECT_TRUE(Result(Call(c, "GetLastUsers")).empty());
}

TEST_P(GameWebTest, MalformedCallsAreRefusedCleanly) {
    TwoPlayerRoom();
    struct Case {
        const char* name;
        Value params;
    };
    // The cases cover missing parameters, a wrong value type, a number with a trailing letter, an
    // unknown room, a text that is no boolean, a table where an array is due, a negative time and
    // an oversized message.
    const Case cases[] = {
        {"GetKickedActorsInGame", Value()},
        {"GetKickedActorsInGame", Value(Table{{Key{std::string("GameId")}, Value(int32_t{3})}})},
        {"SendNotif", Value(Texts({{"GameId", "r"}, {"ActorNr", "2x"}, {"NotType", "0"}}))},
        {"SendNotif", Value(Texts({{"GameId", "nowhere"}, {"ActorNr", "2"}, {"NotType", "0"}}))},
        {"SetEmailNewsEnabled", Value(Texts({{"EmailNewsEnabled", "yes"}}))},
        {"SetReadNotifications", Value(Texts({{"a", "b"}}))},
        {"SetReadNotifications", Value(wire::Array{Value(int32_t{1})})},
        {"ArchieveGlobalChatMessage", Value(Texts({{"n", "Ann"}, {"m", "hi"}, {"t", "-5"}}))},
        {"ArchieveGlobalChatMessage",
         Value(Texts({{"n", "Ann"}, {"m", std::string(5000, 'x')}, {"t", "5"}}))},
        {"NoSuchCall", Value()},
    };
    for (const Case& k : cases) EXPECT_NE(Call(a, k.name, k.params).returnCode, 0) << k.name;
    EXPECT_EQ(Call(a, "SetEmailNewsEnabled", Value(Texts({{"EmailNewsEnabled", "True"}}))).returnCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, GameWebTest, ::testing::Values("sqlite"));

}  // namespace
}  // namespace servertest
