/*
 * Drives the room engine directly, without sockets or real time, and checks its answers, events
 * and stored rooms. Helpers such as Join and Write hand a frame to the engine for one connection
 * and return the answer; Events returns what that connection has been sent since the last look, so
 * many tests call it first just to throw away earlier news. Time stands still unless a test moves
 * now. The storage double can hold commits back or make them fail, which shows what the engine
 * lets out before a change is stored.
 */
#include <gtest/gtest.h>

#include "tests/server/EngineFixture.h"

namespace servertest {
namespace {

namespace key = wire::key;
namespace rc = wire::rc;
namespace ev = wire::ev;

TEST_P(EngineTest, AuthenticationChecksApplicationVersionAccountAndExpiry) {
    struct Case {
        const char* name;
        std::string app, version, user, token;
        int32_t expected;
    };
    // Good for sixty more seconds. Each case below changes one thing against the valid one, so
    // that the code it gets has a single cause.
    const std::string good = server::IssueRoomToken(kKey, kApp, "alice", kNowSeconds + 60);
    // The expired token runs out exactly at the current second, so a token counts only while its
    // expiry is still ahead.
    const std::vector<Case> cases = {
        {"valid", kApp, "1.2.5", "alice", good, rc::Ok},
        {"wrong application id", "other-app", "1.2.5", "alice", good, rc::InvalidAuthentication},
        {"wrong version", kApp, "1.2.4", "alice", good, rc::InvalidAuthentication},
        {"another account's token", kApp, "1.2.5", "bob", good, rc::InvalidAuthentication},
        {"expired token", kApp, "1.2.5", "alice", server::IssueRoomToken(kKey, kApp, "alice", kNowSeconds),
         rc::AuthenticationExpired},
        {"token under another key", kApp, "1.2.5", "alice",
         server::IssueRoomToken(std::string(32, 'x'), kApp, "alice", kNowSeconds + 60),
         rc::InvalidAuthentication},
        {"token of another application", kApp, "1.2.5", "alice",
         server::IssueRoomToken(kKey, "other-app", "alice", kNowSeconds + 60), rc::InvalidAuthentication},
        {"garbage token", kApp, "1.2.5", "alice", "12.zz", rc::InvalidAuthentication},
        {"empty token", kApp, "1.2.5", "alice", "", rc::InvalidAuthentication},
    };
    for (const Case& c : cases) {
        const ClientId id = Open();
        EXPECT_EQ(Authenticate(id, c.user, c.token, c.app, c.version).returnCode, c.expected) << c.name;
        // Refused or not, the connection stays open.
        EXPECT_FALSE(transport.closed.count(id)) << c.name;
    }
}

TEST_P(EngineTest, NothingButAuthenticationBeforeIt) {
    const ClientId id = Open();
    for (uint8_t op : {wire::op::JoinLobby, wire::op::CreateRoom, wire::op::JoinRoom, wire::op::SetProperties,
                       wire::op::RaiseEvent, wire::op::FindFriends, wire::op::WebRpc})
        EXPECT_EQ(Request(id, op).returnCode, rc::NotAllowedInState) << int(op);
    // CreateRoom was among the refused operations and left nothing behind.
    EXPECT_EQ(engine->LoadedRoomCount(), 0u);
}

TEST_P(EngineTest, UnknownOperationIsRefusedAndTheConnectionKept) {
    const ClientId a = Connect("alice");
    // 17 is no known operation; JoinRandomRoom has a name among the codes but is refused in the
    // same way.
    EXPECT_EQ(Request(a, 17).returnCode, rc::InvalidOperation);
    EXPECT_EQ(Request(a, wire::op::JoinRandomRoom).returnCode, rc::InvalidOperation);
    EXPECT_FALSE(transport.closed.count(a));
    EXPECT_EQ(Create(a, "r1").returnCode, rc::Ok);
}

TEST_P(EngineTest, JoinCodes) {
    const ClientId owner = Connect("owner");
    ASSERT_EQ(Create(owner, "open", Props({{"n", Value("Open game")}})).returnCode, rc::Ok);
    // The owner leaves so that the same connection can make the next room; the emptied room stays
    // joinable because the clock does not move in this test.
    Leave(owner, false);
    ASSERT_EQ(Create(owner, "private", {}, "secret").returnCode, rc::Ok);
    Leave(owner, false);
    // Two seats: owner2 takes one and second the other, and when second goes inactive the room is
    // still full.
    ASSERT_EQ(
        Request(Connect("owner2"), wire::op::CreateRoom,
                {{key::RoomName, Value("full")},
                 {key::RoomProperties, Value(Table{{Key{wire::roomkey::MaxPlayers}, Value(int32_t{2})}})}})
            .returnCode,
        rc::Ok);
    const ClientId second = Connect("second");
    ASSERT_EQ(Join(second, "full").returnCode, rc::Ok);
    Leave(second, true);  // an inactive member still takes a seat

    const ClientId creator = Connect("creator");
    ASSERT_EQ(Create(creator, "closed").returnCode, rc::Ok);
    ASSERT_EQ(Write(creator, Table{{Key{wire::roomkey::IsOpen}, Value(false)}}).returnCode, rc::Ok);

    struct Case {
        const char* name;
        std::string room, password;
        bool rejoinOnly;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"no such room", "nothing", "", false, rc::GameDoesNotExist},
        {"closed", "closed", "", false, rc::GameClosed},
        {"full counting inactive members", "full", "", false, rc::GameFull},
        {"no password", "private", "", false, rc::WrongPassword},
        {"wrong password", "private", "guess", false, rc::WrongPassword},
        {"rejoin only, not a member", "open", "", true, rc::RejoinerNotFound},
        {"taken name", "", "", false, rc::GameIdExists},
        {"right password", "private", "secret", false, rc::Ok},
    };
    for (const Case& c : cases) {
        // A new account for each case, since a returning member is let in where a newcomer is not,
        // such as a closed room or one with a password.
        const ClientId id = Connect(std::string("joiner-") + c.name);
        // The case without a room name makes a second room called open, to see the taken name
        // refused.
        const Frame r = c.room.empty() ? Create(id, "open") : Join(id, c.room, c.password, c.rejoinOnly);
        EXPECT_EQ(r.returnCode, c.expected) << c.name << ": " << r.message;
        // Refused or not, the answer names the room it was for.
        EXPECT_EQ(wire::AsString(r.Param(key::RoomName)), c.room.empty() ? "open" : c.room) << c.name;
    }
}

TEST_P(EngineTest, LeaveAnswerNamesTheRoomLeft) {
    const ClientId a = Connect("alice");
    ASSERT_EQ(Create(a, "left-room").returnCode, rc::Ok);
    const Frame left = Leave(a, true);
    EXPECT_EQ(left.returnCode, rc::Ok);
    EXPECT_EQ(wire::AsString(left.Param(key::RoomName)), "left-room");
    // Not in a room: refused, and no room to name.
    const Frame again = Leave(a, false);
    EXPECT_EQ(again.returnCode, rc::NotAllowedInState);
    EXPECT_EQ(again.Param(key::RoomName), nullptr);
}

TEST_P(EngineTest, RejoinIntoAClosedRoomKeepsTheActorNumber) {
    const ClientId a = Connect("alice");
    Create(a, "r");
    const ClientId b = Connect("bob");
    ASSERT_EQ(Int(Join(b, "r"), key::ActorNr), 2);
    Write(a, Table{{Key{wire::roomkey::IsOpen}, Value(false)}});
    // The lost connection makes bob inactive. Without this step his next join would be refused as
    // already active, as the second connection below is.
    engine->OnDisconnect(b, now);
    const ClientId b2 = Connect("bob");
    const Frame r = Join(b2, "r", "", true);
    ASSERT_EQ(r.returnCode, rc::Ok) << r.message;
    EXPECT_EQ(Int(r, key::ActorNr), 2);
    // A second connection of an active member is refused.
    EXPECT_EQ(Join(Connect("bob"), "r").returnCode, rc::AlreadyActive);
    // Alice heard bob leave as inactive and come back.
    auto events = Events(a);
    // Earlier events such as bob's first join come before these, so only the last two are looked
    // at.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].code, ev::Leave);
    EXPECT_EQ(wire::AsBool(events[events.size() - 2].Param(key::IsInactive)), true);
    EXPECT_EQ(events.back().code, ev::Join);
    EXPECT_EQ(Int(events.back(), key::ActorNr), 2);
}

TEST_P(EngineTest, ActorNumbersStartAtOneAndAreNeverReused) {
    const ClientId a = Connect("a");
    EXPECT_EQ(Int(Create(a, "r"), key::ActorNr), 1);
    const ClientId b = Connect("b");
    EXPECT_EQ(Int(Join(b, "r"), key::ActorNr), 2);
    // b abandons the room and its number 2 falls free, yet c gets 3: the next number only ever
    // grows.
    Leave(b, false);
    const ClientId c = Connect("c");
    EXPECT_EQ(Int(Join(c, "r"), key::ActorNr), 3);
    // Even after the room was read back from the store.
    Leave(a, true);
    Leave(c, true);
    now += 60000;
    engine->Tick(now);
    // Both remaining members left as inactive, so the room is unloaded and not deleted. That d
    // gets 4 shows that the next number is stored with the room.
    ASSERT_EQ(engine->LoadedRoomCount(), 0u);
    EXPECT_EQ(Int(Join(Connect("d"), "r"), key::ActorNr), 4);
}

TEST_P(EngineTest, InactiveLeaveKeepsTheMemberAbandonRemovesIt) {
    const ClientId a = Connect("a");
    Create(a, "r");
    const ClientId b = Connect("b"), c = Connect("c");
    Join(b, "r");
    Join(c, "r");
    // Clears the join events so that exactly the two leaves remain to be counted.
    Events(a);
    ASSERT_EQ(Leave(b, true).returnCode, rc::Ok);
    ASSERT_EQ(Leave(c, false).returnCode, rc::Ok);
    const auto events = Events(a);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, ev::Leave);
    EXPECT_EQ(Int(events[0], key::ActorNr), 2);
    EXPECT_EQ(wire::AsBool(events[0].Param(key::IsInactive)), true);
    EXPECT_EQ(events[1].code, ev::Leave);
    EXPECT_EQ(events[1].Param(key::IsInactive), nullptr);  // abandoning carries no inactive flag
    // A later joiner sees actor 2 (inactive) but not actor 3.
    const ClientId d = Connect("d");
    const Frame r = Join(d, "r");
    std::vector<std::pair<int32_t, bool>> members;
    for (const Value& v : *r.Param(key::ActorList)->Get<wire::Array>()) {
        const Table& t = *v.Get<Table>();
        members.emplace_back(*t.at(wire::actorkey::ActorNr).Get<int32_t>(),
                             *t.at(wire::actorkey::IsInactive).Get<bool>());
    }
    // The joiner finds itself in the list, as 4: the abandoned 3 is not handed out again.
    EXPECT_EQ(members, (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, true}, {4, false}}));
    // A lost connection leaves the actor inactive, like a leave without abandoning; only those present hear
    // it.
    Events(b);
    Events(d);
    engine->OnDisconnect(a, now);
    // b's connection is still open, but its actor is inactive, so nothing is sent to it.
    EXPECT_TRUE(Events(b).empty());
    const auto lost = Events(d);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(Int(lost[0], key::ActorNr), 1);
    EXPECT_EQ(wire::AsBool(lost[0].Param(key::IsInactive)), true);
}

TEST_P(EngineTest, MasterIsTheLowestActiveActorUnlessSet) {
    const ClientId a = Connect("a");
    Create(a, "r");
    const ClientId b = Connect("b"), c = Connect("c");
    EXPECT_EQ(Int(Join(b, "r"), key::MasterActorNr), 1);
    Join(c, "r");
    Events(c);
    // Set to 3 on request; when 3 leaves, the lowest active actor takes over again.
    ASSERT_EQ(Write(a, Table{{Key{wire::roomkey::MasterActor}, Value(int32_t{3})}}).returnCode, rc::Ok);
    EXPECT_EQ(Int(Join(Connect("d"), "r"), key::MasterActorNr), 3);
    Leave(a, true);
    auto events = Events(b);
    ASSERT_FALSE(events.empty());
    // a, the lowest number, has gone, but the chosen master 3 is still active and keeps the role.
    EXPECT_EQ(Int(events.back(), key::MasterActorNr), 3);
    Leave(c, true);
    events = Events(b);
    // Active now are 2 and 4, the d that joined above, so the role goes to 2.
    EXPECT_EQ(Int(events.back(), key::MasterActorNr), 2);
    // An inactive actor cannot be made master.
    EXPECT_EQ(Write(b, Table{{Key{wire::roomkey::MasterActor}, Value(int32_t{1})}}).returnCode,
              rc::InvalidArgument);
}

TEST_P(EngineTest, PlainWritesGoToOthersCheckAndSetToAllOrNobody) {
    const ClientId a = Connect("a");
    Create(a, "r", Props({{"pc0", Value(int32_t{0})}}));
    const ClientId b = Connect("b");
    Join(b, "r");
    Events(a);
    Events(b);

    // No expected values, so this is a plain write: the writer learns of it from the answer alone
    // and gets no event.
    ASSERT_EQ(Write(a, Props({{"r1", Value(true)}})).returnCode, rc::Ok);
    EXPECT_TRUE(Events(a).empty());
    auto got = Events(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, ev::PropertiesChanged);
    EXPECT_EQ(Int(got[0], key::ActorNr), 1);

    // Accepted: everybody hears it, the writer too.
    ASSERT_EQ(
        Write(a, Props({{"pc0", Value(int32_t{1})}, {"x", Value("y")}}), Props({{"pc0", Value(int32_t{0})}}))
            .returnCode,
        rc::Ok);
    // pc0 was 0 as expected, so both new values were taken and pc0 is now 1.
    EXPECT_EQ(Events(a).size(), 1u);
    EXPECT_EQ(Events(b).size(), 1u);
    // Refused: the expected value no longer holds; nothing changes and nobody hears of it.
    EXPECT_EQ(
        Write(b, Props({{"pc0", Value(int32_t{2})}, {"z", Value(true)}}), Props({{"pc0", Value(int32_t{0})}}))
            .returnCode,
        rc::CasRefused);
    // An int64 0 is not the int32 0 that is expected.
    EXPECT_EQ(Write(b, Props({{"pc0", Value(int32_t{2})}}), Props({{"pc0", Value(int64_t{1})}})).returnCode,
              rc::CasRefused);
    // pc0 holds an int32 1 by now. The last refusal expected an int64 1: the number is the same
    // but the type is not, and values match only when both do.
    EXPECT_TRUE(Events(a).empty());
    const Table props = RoomProps(Join(Connect("c"), "r"));
    EXPECT_EQ(props.at(std::string("pc0")), Value(int32_t{1}));
    // z came with the refused write to pc0, and no part of such a write is applied.
    EXPECT_EQ(props.count(std::string("z")), 0u);
    EXPECT_EQ(props.at(std::string("x")), Value("y"));
}

TEST_P(EngineTest, ANullDeletesTheKeyForLaterJoinersAndAfterRestore) {
    const ClientId a = Connect("a");
    Create(a, "r", Props({{"t", Value(int32_t{5})}, {"keep", Value(true)}}));
    ASSERT_EQ(Write(a, Table{{Key{std::string("t")}, Value(wire::Null{})}}).returnCode, rc::Ok);
    EXPECT_EQ(RoomProps(Join(Connect("b"), "r")).count(std::string("t")), 0u);
    // And in the store: a fresh engine over the same store reads the room back without it.
    Make();
    // A new engine starts without rooms in memory and has to be told which ones the store has, so
    // that the join finds r and loads it.
    engine->SetKnownRooms(storage.store->ListRooms());
    const Table back = RoomProps(Join(Connect("c"), "r"));
    EXPECT_EQ(back.count(std::string("t")), 0u);
    EXPECT_EQ(back.at(std::string("keep")), Value(true));
}

TEST_P(EngineTest, TheLobbySeesOpenVisibleRoomsAndListedKeysOnly) {
    const ClientId lobby = Connect("watcher");
    ASSERT_EQ(Request(lobby, wire::op::JoinLobby).returnCode, rc::Ok);
    // Throws away the list sent on joining the lobby, so that what follows is news.
    Events(lobby);
    const ClientId a = Connect("a");
    Table props =
        Props({{"n", Value("Game")}, {"m", Value(int32_t{3})}, {"p", Value(true)}, {"l", Value("x")}});
    // Of the four custom properties only these three may be shown in the lobby; l is left off and
    // must not turn up in the row.
    props[wire::roomkey::LobbyKeys] = wire::Array{Value("p"), Value("n"), Value("m")};
    ASSERT_EQ(Create(a, "r", props, "hunter2").returnCode, rc::Ok);
    const auto news = Events(lobby);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].code, ev::RoomListUpdate);
    const Table& row = *news[0].Param(key::RoomList)->Get<wire::Array>()->at(0).Get<Table>();
    const Table& listed = *row.at(wire::lobbykey::Properties).Get<Table>();
    EXPECT_EQ(listed, Props({{"n", Value("Game")}, {"m", Value(int32_t{3})}, {"p", Value(true)}}));
    EXPECT_EQ(wire::Describe(Value(row)).find("hunter2"), std::string::npos);
    // A write to an unlisted key is no lobby news; closing the room removes it from the list.
    Write(a, Props({{"l", Value("y")}}));
    EXPECT_TRUE(Events(lobby).empty());
    // Hiding the room is enough to have it taken off the list: the row then carries the removed
    // mark.
    Write(a, Table{{Key{wire::roomkey::IsVisible}, Value(false)}});
    const auto gone = Events(lobby);
    ASSERT_EQ(gone.size(), 1u);
    const Table& removed = *gone[0].Param(key::RoomList)->Get<wire::Array>()->at(0).Get<Table>();
    EXPECT_EQ(removed.at(wire::lobbykey::Removed), Value(true));
    // A room whose creation is not yet committed is in nobody's list.
    storage.hold = true;
    // With commits held back the room exists in the engine but not yet in the store.
    Create(Connect("b"), "pending", Props({{"n", Value("Pending")}}));
    const ClientId early = Connect("early");
    Request(early, wire::op::JoinLobby);
    // r is hidden and pending is not committed, so the list sent on joining is empty.
    EXPECT_TRUE(Events(early)[0].Param(key::RoomList)->Get<wire::Array>()->empty());
    storage.Release();
    EXPECT_EQ(Events(early).size(), 1u);  // and then it is news
    // A fresh lobby member sees the committed room but not the hidden one.
    const ClientId late = Connect("late");
    Request(late, wire::op::JoinLobby);
    const auto list = Events(late);
    ASSERT_EQ(list.size(), 1u);
    const wire::Array& rows = *list[0].Param(key::RoomList)->Get<wire::Array>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Get<Table>()->at(wire::lobbykey::Name), Value("pending"));
}

TEST_P(EngineTest, WritesAndEventsLeaveOnlyAfterTheCommitAndInOrder) {
    const ClientId a = Connect("a");
    Create(a, "r");
    const ClientId b = Connect("b");
    Join(b, "r");
    Events(a);
    Events(b);
    // From here commits wait until Release, while the engine goes on taking requests.
    storage.hold = true;
    Write(a, Props({{"l", Value(wire::Bytes(8192, 1))}}));
    Raise(a, 14, Value("turn 1"));
    Write(a, Props({{"l", Value(wire::Bytes(8192, 2))}}));
    Raise(a, 14, Value("turn 2"));
    EXPECT_TRUE(Events(b).empty());  // nothing before the commit
    // The writer's own answers wait as well: an answer promises that the change is stored.
    EXPECT_TRUE(transport.inbox[a].empty());
    storage.Release();
    const auto got = Events(b);
    // Two writes and two events, in the order they were made. The events had to wait behind the
    // writes, or turn 1 could reach b before the property change that precedes it.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, ev::PropertiesChanged);
    EXPECT_EQ(got[1].code, 14);
    EXPECT_EQ(*got[1].Param(key::Data), Value("turn 1"));
    EXPECT_EQ(got[2].code, ev::PropertiesChanged);
    EXPECT_EQ(*got[3].Param(key::Data), Value("turn 2"));
    EXPECT_EQ(Int(got[3], key::ActorNr), 1);  // the sender is stamped by the service
}

TEST_P(EngineTest, EventsReachOthersOrAllPresentMembersOnly) {
    const ClientId a = Connect("a");
    Create(a, "r");
    const ClientId b = Connect("b"), c = Connect("c");
    Join(b, "r");
    Join(c, "r");
    Leave(c, true);
    Events(a);
    Events(b);
    Events(c);
    // Without a receiver group the event goes to the others only; with All it comes back to the
    // sender too. So a gets one of the two and b gets both.
    Raise(a, 11, Value(int32_t{3}));
    Raise(a, 20, Value("hello"), wire::receivers::All);
    EXPECT_EQ(Events(a).size(), 1u);  // its own chat event only
    EXPECT_EQ(Events(b).size(), 2u);
    EXPECT_TRUE(Events(c).empty());  // inactive: hears nothing
    // 200 lies outside the codes a client may raise, so the engine refuses it.
    EXPECT_EQ(Raise(a, 200, Value()).returnCode, rc::InvalidArgument);
}

TEST_P(EngineTest, WritesAndEventsOutsideARoomAreRefused) {
    const ClientId a = Connect("a");
    Create(a, "r");
    Events(a);
    const ClientId outsider = Connect("outsider");
    EXPECT_EQ(Write(outsider, Props({{"x", Value(true)}})).returnCode, rc::NotAllowedInState);
    EXPECT_EQ(Raise(outsider, 14, Value("x")).returnCode, rc::NotAllowedInState);
    EXPECT_TRUE(Events(a).empty());
    // Another actor's properties are not the writer's to set.
    const ClientId b = Connect("b");
    Join(b, "r");
    // The last argument is the actor whose properties are set. b is actor 2 and may write to 2 but
    // not to 1; nullopt means that no old values are expected.
    EXPECT_EQ(Write(b, Props({{"clm", Value(int64_t{1})}}), std::nullopt, 1).returnCode,
              rc::InvalidOperation);
    EXPECT_EQ(Write(b, Props({{"clm", Value(int64_t{1})}}), std::nullopt, 2).returnCode, rc::Ok);
}

TEST_P(EngineTest, AnEmptyRoomLeavesMemoryAfterSixtySecondsAndComesBack) {
    const ClientId a = Connect("a");
    Create(a, "r", Props({{"l", Value(wire::Bytes{1, 2, 3})}, {"gp", Value(int32_t{2})}}));
    Leave(a, true);
    // One millisecond short of the limit: the room stays. The next tick at exactly 60000 unloads
    // it.
    now += 59999;
    engine->Tick(now);
    EXPECT_EQ(engine->LoadedRoomCount(), 1u);
    now += 1;
    engine->Tick(now);
    EXPECT_EQ(engine->LoadedRoomCount(), 0u);
    // Unloaded is not deleted: a is still an inactive member, so the engine goes on knowing the
    // room.
    EXPECT_EQ(engine->KnownRoomCount(), 1u);
    const Frame r = Join(Connect("a"), "r");
    ASSERT_EQ(r.returnCode, rc::Ok);
    EXPECT_EQ(Int(r, key::ActorNr), 1);
    EXPECT_EQ(RoomProps(r).at(std::string("l")), Value(wire::Bytes{1, 2, 3}));
    EXPECT_EQ(RoomProps(r).at(std::string("gp")), Value(int32_t{2}));
    // A room whose every member abandoned goes for good.
    Create(Connect("z"), "gone");
    // next - 1 is the connection just opened for z, so no other may be opened between these two
    // lines.
    Leave(next - 1, false);
    now += 60000;
    engine->Tick(now);
    EXPECT_EQ(Join(Connect("y"), "gone").returnCode, rc::GameDoesNotExist);
    // The room is gone from the store too, since nobody was left who could come back to it.
    EXPECT_FALSE(storage.store->LoadRoom("gone"));
}

TEST_P(EngineTest, AFailedCommitClosesTheRoomAndTheStoreStaysTheTruth) {
    const ClientId a = Connect("a");
    Create(a, "r", Props({{"v", Value(int32_t{1})}}));
    const ClientId b = Connect("b");
    Join(b, "r");
    Events(b);
    // From here commits fail, so the new v is never stored. Both connections are closed instead of
    // being told of a value that would be gone after a reload.
    storage.fail = true;
    Write(a, Props({{"v", Value(int32_t{2})}}));
    EXPECT_EQ(transport.closed[a], wire::closecode::InternalError);
    EXPECT_EQ(transport.closed[b], wire::closecode::InternalError);
    EXPECT_TRUE(Events(b).empty());
    storage.fail = false;
    // The test reports the closed connections to the engine itself, standing in for the transport.
    // The new join then finds v as the store has it, 1.
    engine->OnDisconnect(a, now);
    engine->OnDisconnect(b, now);
    const Frame r = Join(Connect("a"), "r");
    ASSERT_EQ(r.returnCode, rc::Ok);
    EXPECT_EQ(RoomProps(r).at(std::string("v")), Value(int32_t{1}));
}

TEST_P(EngineTest, OverAHundredMessagesASecondClosesTheConnection) {
    const ClientId a = Connect("a");  // the authentication was one message
    // With the authentication that makes 100 messages in one second, which is allowed; the next
    // one is the 101st and closes the connection.
    for (int i = 0; i < 99; ++i) Request(a, wire::op::FindFriends, {{key::FriendIds, Value(wire::Array{})}});
    EXPECT_FALSE(transport.closed.count(a));
    Request(a, wire::op::FindFriends, {{key::FriendIds, Value(wire::Array{})}});
    EXPECT_EQ(transport.closed[a], wire::closecode::PolicyViolation);
    // A client that keeps to the rate is never closed.
    const ClientId b = Connect("b");
    for (int i = 0; i < 300; ++i) {
        // Ten milliseconds apart is 100 a second, just at the limit, kept up for three seconds.
        now += 10;
        Request(b, wire::op::FindFriends, {{key::FriendIds, Value(wire::Array{})}});
    }
    EXPECT_FALSE(transport.closed.count(b));
}

TEST_P(EngineTest, FriendLookUpTellsOnlineAndVisibleRoom) {
    const ClientId a = Connect("a");
    Create(a, "r");
    const ClientId b = Connect("b");
    Create(b, "hidden", Table{{Key{wire::roomkey::IsVisible}, Value(false)}});
    const Frame r = Request(Connect("asker"), wire::op::FindFriends,
                            {{key::FriendIds, Value(wire::Array{Value("a"), Value("b"), Value("nobody")})}});
    // The answer lists follow the order of the ids asked for. b counts as online, but its room is
    // hidden and is not named.
    EXPECT_EQ(*r.Param(key::FriendOnline), Value(wire::Array{Value(true), Value(true), Value(false)}));
    EXPECT_EQ(*r.Param(key::FriendRooms), Value(wire::Array{Value("r"), Value(""), Value("")}));
}

TEST_P(EngineTest, WebCallsGoToTheHook) {
    const Frame r = Request(Connect("a"), wire::op::WebRpc,
                            {{key::RpcName, Value("GetGameList")}, {key::RpcParams, Value(Table{})}});
    // This engine was made without a web hook, so the call is refused; the answer still names the
    // call it was for.
    EXPECT_EQ(r.returnCode, rc::WebServiceUnavailable);
    EXPECT_EQ(wire::AsString(r.Param(key::RpcName)), "GetGameList");
}

// Writes down each hook call as a line of text, in order of arrival, so a test can compare the
// whole run at once. Call answers right away, before it returns.
struct RecordingHooks : server::WebHooks {
    std::vector<std::string> seen;
    void Call(const std::string& user, const std::string& name, const Value&, Reply reply) override {
        seen.push_back("call " + name + " by " + user);
        reply(0, "", Value(Table{{Key{std::string("ok")}, Value(true)}}));
    }
    void ForwardedWrite(const std::string& room, int32_t actor, int32_t, const Table& props) override {
        seen.push_back("write " + room + " by " + std::to_string(actor) + " keys " +
                       std::to_string(props.size()));
    }
    void ForwardedEvent(const std::string& room, int32_t actor, uint8_t code, const Value&) override {
        seen.push_back("event " + std::to_string(code) + " in " + room + " by " + std::to_string(actor));
    }
};

TEST_P(EngineTest, WebForwardedWritesAndEventsReachTheHookOnlyWhenFlagged) {
    RecordingHooks hooks;
    Make(&hooks);
    const ClientId a = Connect("a");
    Create(a, "r");
    Write(a, Props({{"x", Value(true)}}));
    Request(a, wire::op::SetProperties,
            {{key::Properties, Value(Props({{"r1", Value(true)}, {"pc0", Value(int32_t{1})}}))},
             {key::WebFlags, Value(int32_t{1})}});
    // Neither this event nor the first write carries the web flag, so both must be missing from
    // the record.
    Raise(a, 11, Value(int32_t{1}));
    Request(a, wire::op::RaiseEvent,
            {{key::EventCode, Value(int32_t{10})}, {key::WebFlags, Value(int32_t{1})}});
    const Frame r = Request(a, wire::op::WebRpc, {{key::RpcName, Value("GetGameList")}});
    EXPECT_EQ(r.returnCode, 0);
    // keys 2 counts r1 and pc0 of the flagged write; the x written before is not carried along.
    EXPECT_EQ(hooks.seen, (std::vector<std::string>{"write r by 1 keys 2", "event 10 in r by 1",
                                                    "call GetGameList by a"}));
    engine.reset();  // before the hooks go
}

TEST_P(EngineTest, RoomPasswordsAreStoredOnlyAsSaltedHashes) {
    const ClientId a = Connect("a");
    ASSERT_EQ(Create(a, "r", Props({{"p", Value(true)}}), "open sesame").returnCode, rc::Ok);
    const auto stored = storage.store->LoadRoom("r");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->room.passwordHash.find("open sesame"), std::string::npos);
    // rfind with position 0 tests only the start of the text: the hash names its method there.
    EXPECT_EQ(stored->room.passwordHash.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_TRUE(server::VerifyPassword("open sesame", stored->room.passwordHash));
    for (const auto& [k, v] : stored->props) EXPECT_EQ(v.find("open sesame"), std::string::npos) << k;
    // A member comes back without the password.
    const ClientId b = Connect("b");
    ASSERT_EQ(Join(b, "r", "open sesame").returnCode, rc::Ok);
    Leave(b, true);
    EXPECT_EQ(Join(Connect("b"), "r").returnCode, rc::Ok);
}

// Runs the whole suite once per store; the lambda puts the store's name at the end of the test
// name, as in Stores/EngineTest.JoinCodes/sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, EngineTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace servertest
