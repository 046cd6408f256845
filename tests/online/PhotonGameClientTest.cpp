/*
 * Runs the online game client against a test server in the same process and checks which events it
 * raises, what it logs and which state it ends in. A Member connects a client and records its
 * events in a Heard, in order. Requests and answers move only when a client is serviced, so most
 * tests issue a request and then wait with Until, naming the clients that must be serviced for the
 * condition to come true. Some tests hand frames or room lists straight to the client's handlers
 * instead, and the last one leaves the servicing to the PhotonServicer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "online/PhotonGameClient.h"
#include "online/PhotonServicer.h"
#include "platform/wire/Codes.h"
#include "tests/server/ServerFixture.h"

namespace {

namespace key = wire::key;
namespace rc = wire::rc;
using servertest::TestServer;
using servertest::Until;
using wire::Frame;
using wire::Key;
using wire::Table;
using wire::Value;

// What one client raised, in order, with the frames and the threads they came on.
struct Heard {
    // names, frames and threads grow together in Note, so one index describes the same event in
    // all three. failures and friends grow only with their own kind of event.
    std::vector<std::string> names;
    std::vector<Frame> frames;
    std::vector<std::thread::id> threads;
    std::vector<std::pair<int32_t, std::string>> failures;
    std::vector<std::vector<realtime::FriendInfo>> friends;

    // An event that carries no frame stores an empty one, which keeps the three lists the same
    // length.
    void Note(const std::string& name, const Frame& f = {}) {
        names.push_back(name);
        frames.push_back(f);
        threads.push_back(std::this_thread::get_id());
    }
    size_t Count(const std::string& name) const { return std::count(names.begin(), names.end(), name); }
    // Searches from the newest entry back. The test i-- > 0 compares before it decrements, so with
    // three entries i takes 2, 1, 0 and the unsigned index never wraps inside the loop. The
    // pointer leads into the vector and may dangle after the next Note, so read it before
    // servicing again.
    const Frame* Last(const std::string& name) const {
        for (size_t i = names.size(); i-- > 0;)
            if (names[i] == name) return &frames[i];
        return nullptr;
    }
};

// Subscribes to the client's events and writes each down under a short name. The handlers keep a
// reference to h, so h must stay where it is while the client can still raise events.
void Listen(PhotonGameClient& c, Heard& h) {
    auto frameEvent = [&h](const char* name) {
        return [&h, name](PhotonGameClient*, const Frame& f) { h.Note(name, f); };
    };
    c.OnJoinToRoom.Subscribe(frameEvent("join"));
    c.OnOtherPlayerJoinToRoom.Subscribe(frameEvent("other join"));
    c.OnOtherPlayerLeaveRoom.Subscribe(frameEvent("other leave"));
    c.OnOtherPlayerAbandonRoom.Subscribe(frameEvent("other abandon"));
    c.OnPropertiesUpdated.Subscribe(frameEvent("properties"));
    c.OnCustomEvent.Subscribe(frameEvent("custom"));
    // Notes the name like the others and also keeps code and message, which have no frame to
    // travel in.
    c.OnJoinToRoomFailed.Subscribe([&h](PhotonGameClient*, int32_t code, const std::string& message) {
        h.Note("join failed");
        h.failures.emplace_back(code, message);
    });
    c.OnErrorEstablishingPhotonConnection.Subscribe([&h](PhotonGameClient*) { h.Note("connect error"); });
    c.OnDisconnect.Subscribe([&h](PhotonGameClient*) { h.Note("disconnect"); });
    c.OnFriendsInfoUpdated.Subscribe([&h](PhotonGameClient*, const std::vector<realtime::FriendInfo>& f) {
        h.Note("friends");
        h.friends.push_back(f);
    });
}

// A client as the online layer makes it, listened to.
struct Member {
    PhotonGameClient client;
    Heard heard;
    std::vector<std::string> filtered;

    // Pass connect as false when the test needs connection options of its own.
    explicit Member(const TestServer& server, const std::string& user, bool connect = true) {
        // The callback captures this and Listen captures heard, so a Member must not be copied or
        // moved after construction. Listening starts before connecting, so events raised while
        // connecting are recorded too.
        client.Init(servertest::kTestApp, wire::kAppVersion,
                    [this](const std::string& n) { filtered.push_back(n); });
        Listen(client, heard);
        if (connect) {
            // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed connection
            // is reported here and the test runs on.
            EXPECT_TRUE(client.ConnectToMaster(server.Options(user)));
            EXPECT_TRUE(Until({&client}, [this] {
                return client.State() == realtime::ClientState::ConnectedToMasterserver;
            }));
        }
    }
};

// Compares whole lines, unlike LineAt, which accepts a matching start.
bool InfoHas(const engine::LogCapture& log, const std::string& line) {
    const auto infos = log.Infos();
    return std::find(infos.begin(), infos.end(), line) != infos.end();
}

// The client's join lines in order (the server in this process logs into the same capture).
std::vector<std::string> JoinLines(const engine::LogCapture& log) {
    // Keeps the lines that begin with "Join", the bare "Join" as well as "Join or Create ...". A
    // line such as "We have joined to room." is left out because the word is not at its start.
    std::vector<std::string> out;
    for (const std::string& line : log.Infos())
        if (line.rfind("Join", 0) == 0) out.push_back(line);
    return out;
}

// The position of the first line that starts with the text; npos when none does.
size_t LineAt(const std::vector<std::string>& lines, const std::string& start) {
    // rfind with position 0 can match only at the start of the line, so it serves as a starts-with
    // test.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    return std::string::npos;
}

// The owner creates the room and the joiner comes in; both have heard of it.
void MeetIn(const std::string& room, Member& owner, Member& joiner) {
    // A failed ASSERT leaves only this helper, not the calling test. The owner enters first, which
    // makes it actor 1 and the joiner actor 2; the tests rely on these numbers.
    ASSERT_TRUE(owner.client.OpCreateRoom(room, {}, 4, {}));
    ASSERT_TRUE(Until({&owner.client}, [&] { return owner.client.InRoom(); }));
    ASSERT_TRUE(joiner.client.OpJoinRoom(room));
    // The owner is serviced as well, because it has to receive the news of the joiner before the
    // test goes on.
    ASSERT_TRUE(Until({&owner.client, &joiner.client},
                      [&] { return joiner.client.InRoom() && owner.heard.Count("other join"); }));
}

TEST(PhotonGameClientTest, CreateAndJoinRaiseTheJoinEventsOnceEach) {
    TestServer server;
    engine::LogCapture log;
    Member a(server, "alice"), b(server, "bob");
    ASSERT_TRUE(a.client.OpCreateRoom("room-1", Table{{Key{std::string("n")}, Value("First")}}, 4, {"n"}));
    ASSERT_TRUE(Until({&a.client}, [&] { return a.heard.Count("join") == 1; }));
    EXPECT_TRUE(InfoHas(log, "Join or Create succes. Room Id: room-1"));
    EXPECT_TRUE(InfoHas(log, "We have joined to room."));

    ASSERT_TRUE(b.client.OpJoinRoom("room-1"));
    ASSERT_TRUE(Until({&a.client, &b.client},
                      [&] { return b.heard.Count("join") == 1 && a.heard.Count("other join") == 1; }));
    // The joiner hears only its own join; the member only the other's.
    EXPECT_EQ(b.heard.Count("other join"), 0u);
    EXPECT_EQ(a.heard.Count("join"), 1u);
    // Bob is the second to enter, so his actor number is 2.
    EXPECT_EQ(wire::AsInteger(a.heard.Last("other join")->Param(key::ActorNr)), 2);
    const std::string success = "Join or Create succes. Room Id: room-1";
    // Alice's create gives the first success line, and Bob's join gives "Join" followed by the
    // second. A create logs no bare "Join".
    EXPECT_EQ(JoinLines(log), (std::vector<std::string>{success, "Join", success}));
    EXPECT_TRUE(InfoHas(log, "Other player has joined to room."));
}

TEST(PhotonGameClientTest, RefusedCreateAndJoinReportCodeAndMessage) {
    TestServer server;
    Member owner(server, "owner");
    ASSERT_TRUE(owner.client.OpCreateRoom("taken", {}, 2, {}));
    // The owner stays in the room through both cases, so the name "taken" remains in use.
    ASSERT_TRUE(Until({&owner.client}, [&] { return owner.client.InRoom(); }));
    struct Case {
        const char* name;
        bool create;
        std::string room;
        int32_t code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no such room", false, "nothing", rc::GameDoesNotExist, "game does not exist"},
        {"taken name", true, "taken", rc::GameIdExists, "game id already exists"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the lines of the previous one out of the comparison.
        engine::LogCapture log;
        Member m(server, std::string("joiner-") + c.name);
        ASSERT_TRUE(c.create ? m.client.OpCreateRoom(c.room, {}, 2, {}) : m.client.OpJoinRoom(c.room))
            << c.name;
        // Only the joiner is serviced; the refusal concerns no other client.
        ASSERT_TRUE(Until({&m.client}, [&] { return m.heard.Count("join failed") == 1; })) << c.name;
        EXPECT_EQ(m.heard.failures[0], std::make_pair(c.code, c.message)) << c.name;
        // The failure must be the only event: no "join" and no connection error beside it.
        EXPECT_EQ(m.heard.names, std::vector<std::string>{"join failed"}) << c.name;
        const std::string failed = "Join or Create failed for: '" + c.room +
                                   "' Code: " + std::to_string(c.code) + " Msg: " + c.message;
        // A refused join logs "Join" first; a refused create does not.
        const std::vector<std::string> expected =
            c.create ? std::vector<std::string>{failed} : std::vector<std::string>{"Join", failed};
        EXPECT_EQ(JoinLines(log), expected) << c.name;
        // The client is back where it was and may try again.
        EXPECT_EQ(m.client.State(), realtime::ClientState::ConnectedToMasterserver) << c.name;
    }
}

TEST(PhotonGameClientTest, PropertiesAndEventsTravelBothWays) {
    TestServer server;
    Member a(server, "alice"), b(server, "bob");
    MeetIn("room-2", a, b);

    ASSERT_TRUE(a.client.OpSetRoomProperties(Table{{Key{std::string("m")}, Value(int32_t{3})}}));
    // Alice is serviced so that her write leaves, Bob so that he receives it.
    ASSERT_TRUE(Until({&a.client, &b.client}, [&] { return b.heard.Count("properties") == 1; }));
    const Value* changed = b.heard.Last("properties")->Param(key::Properties);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Get<Table>()->at(std::string("m")), Value(int32_t{3}));
    // The change must reach Bob's own copy of the room, not just the frame passed to his listener.
    EXPECT_EQ(b.client.CurrentRoom()->props.at(std::string("m")), Value(int32_t{3}));

    ASSERT_TRUE(b.client.OpSetLocalPlayerProperties(Table{{Key{std::string("r2")}, Value(true)}}));
    ASSERT_TRUE(Until({&a.client, &b.client}, [&] { return a.heard.Count("properties") == 1; }));
    // Properties of a player raise the same event as those of the room. The target actor tells
    // them apart, here 2 for Bob.
    EXPECT_EQ(wire::AsInteger(a.heard.Last("properties")->Param(key::TargetActorNr)), 2);

    // A check-and-set write that does not match is refused and changes nothing.
    engine::LogCapture log;
    // m is 3 at this point while the second table expects 1, so the write of 5 is refused. The
    // call itself still returns true, since it only reports that the request was accepted for
    // sending; the refusal comes later as a log line.
    ASSERT_TRUE(a.client.OpSetRoomProperties(Table{{Key{std::string("m")}, Value(int32_t{5})}},
                                             Table{{Key{std::string("m")}, Value(int32_t{1})}}));
    ASSERT_TRUE(Until({&a.client},
                      [&] { return LineAt(log.Infos(), "Update properties failed") != std::string::npos; }));
    EXPECT_TRUE(InfoHas(log, "Update properties failed for room: 'room-2' Code: " +
                                 std::to_string(rc::CasRefused) + " Msg: expected values do not match"));

    ASSERT_TRUE(a.client.OpRaiseEvent(14, Value("turn text")));
    // 199 is the highest code that is raised as a custom event; the table of frames further down
    // shows 200 raising nothing. The payload is a table with a byte key, where Alice's was plain
    // text.
    ASSERT_TRUE(b.client.OpRaiseEvent(199, Value(Table{{Key{uint8_t{1}}, Value(int32_t{7})}})));
    ASSERT_TRUE(
        Until({&a.client, &b.client}, [&] { return a.heard.Count("custom") && b.heard.Count("custom"); }));
    EXPECT_EQ(b.heard.Last("custom")->code, 14);
    EXPECT_EQ(*b.heard.Last("custom")->Param(key::Data), Value("turn text"));
    EXPECT_EQ(a.heard.Last("custom")->code, 199);
    EXPECT_EQ(wire::AsInteger(a.heard.Last("custom")->Param(key::ActorNr)), 2);
}

TEST(PhotonGameClientTest, LeavingAndAbandoningAreToldApart) {
    TestServer server;
    engine::LogCapture log;
    Member a(server, "alice"), b(server, "bob"), c(server, "carol");
    MeetIn("room-3", a, b);
    c.client.OpJoinRoom("room-3");
    ASSERT_TRUE(Until({&a.client, &b.client, &c.client}, [&] { return a.heard.Count("other join") == 2; }));

    // The argument decides what the others hear: true is raised as "other leave", false as "other
    // abandon".
    b.client.OpLeaveRoom(true);
    ASSERT_TRUE(Until({&a.client, &b.client}, [&] { return a.heard.Count("other leave") == 1; }));
    // Carol was not serviced while Alice waited for Bob's departure, so his leave event reaches
    // her only in the next wait, where she is serviced again.
    c.client.OpLeaveRoom(false);
    ASSERT_TRUE(Until({&a.client, &c.client}, [&] { return a.heard.Count("other abandon") == 1; }));
    // Still one: Carol's departure was not counted as a leave as well.
    EXPECT_EQ(a.heard.Count("other leave"), 1u);
    EXPECT_EQ(wire::AsInteger(a.heard.Last("other leave")->Param(key::ActorNr)), 2);
    // Actor numbers follow the order of entry: Alice 1, Bob 2, Carol 3.
    EXPECT_EQ(wire::AsInteger(a.heard.Last("other abandon")->Param(key::ActorNr)), 3);
    // A leaver is out only once its own client has been serviced, so both are waited for before
    // their records are compared.
    ASSERT_TRUE(Until({&b.client, &c.client}, [&] { return !b.client.InRoom() && !c.client.InRoom(); }));
    // The leavers hear nothing of their own leaving but log the room they left.
    EXPECT_EQ(b.heard.names, (std::vector<std::string>{"join", "other join"}));
    EXPECT_EQ(c.heard.names, (std::vector<std::string>{"join", "other leave"}));
    EXPECT_TRUE(InfoHas(log, "Left room. Room Id: room-3"));
    EXPECT_TRUE(InfoHas(log, "Room left by other player."));
    EXPECT_TRUE(InfoHas(log, "Room ahandoned by other player."));
}

TEST(PhotonGameClientTest, LobbyListKeepsTheLiveRoomsAndSendsTheirNamesToTheFilter) {
    TestServer server;
    Member watcher(server, "watcher"), owner(server, "owner");
    ASSERT_TRUE(watcher.client.OpJoinLobby());
    ASSERT_TRUE(Until({&watcher.client},
                      [&] { return watcher.client.State() == realtime::ClientState::JoinedLobby; }));
    owner.client.OpCreateRoom("listed", Table{{Key{std::string("n")}, Value("Evening game")}}, 3, {"n"});
    // Both are serviced: the owner so that the create goes out, the watcher so that the new list
    // comes in.
    ASSERT_TRUE(
        Until({&watcher.client, &owner.client}, [&] { return watcher.client.RoomInfoList.size() == 1; }));
    EXPECT_EQ(watcher.client.RoomInfoList[0].name, "listed");
    // The filter receives the value of property "n", not the room's id "listed".
    EXPECT_EQ(watcher.filtered, std::vector<std::string>{"Evening game"});

    // Rooms marked removed go; the rest replace the list as a whole.
    realtime::RoomInfo kept{"kept", 2, 1, false, {}}, gone{"gone", 2, 0, true, {}};
    // Removed rooms stand on both sides of the kept one here and next to each other in the later
    // call, so a removal that skipped a neighbour would show.
    watcher.client.OnRoomListUpdate({gone, kept, gone});
    ASSERT_EQ(watcher.client.RoomInfoList.size(), 1u);
    // "listed" is gone although it was not marked as removed, because the new list replaces the
    // old one.
    EXPECT_EQ(watcher.client.RoomInfoList[0].name, "kept");
    watcher.client.OnRoomListUpdate({gone, gone});
    EXPECT_TRUE(watcher.client.RoomInfoList.empty());

    // Leaving the lobby empties it.
    watcher.client.OnRoomListUpdate({kept});
    // The list holds "kept" again at this point, so finding it empty afterwards is the work of
    // leaving the lobby.
    ASSERT_TRUE(watcher.client.OpLeaveLobby());
    ASSERT_TRUE(Until({&watcher.client}, [&] { return watcher.client.RoomInfoList.empty(); }));
}

TEST(PhotonGameClientTest, FriendLookUpIsRaisedOncePerAnswer) {
    TestServer server;
    Member a(server, "alice"), b(server, "bob");
    ASSERT_TRUE(a.client.OpFindFriends({"bob", "nobody"}));
    ASSERT_TRUE(Until({&a.client}, [&] { return a.heard.Count("friends") == 1; }));
    // The answer covers both names in the order asked: Bob is online, "nobody" is not.
    ASSERT_EQ(a.heard.friends[0].size(), 2u);
    EXPECT_TRUE(a.heard.friends[0][0].online);
    EXPECT_FALSE(a.heard.friends[0][1].online);
    // Extra rounds give a repeated event the chance to appear before the count is checked again.
    for (int i = 0; i < 20; ++i) a.client.Service();
    EXPECT_EQ(a.heard.Count("friends"), 1u);
}

TEST(PhotonGameClientTest, ALostConnectionIsReportedAndOurOwnDisconnectIsNot) {
    // Held by pointer so that the test can destroy the server while the clients are still there.
    auto server = std::make_unique<TestServer>();
    engine::LogCapture log;
    Member a(*server, "alice"), b(*server, "bob");
    a.client.OpJoinLobby();
    ASSERT_TRUE(Until({&a.client}, [&] { return a.client.State() == realtime::ClientState::JoinedLobby; }));
    // Puts a room in the list by hand, so there is something to empty when the connection drops.
    a.client.OnRoomListUpdate({realtime::RoomInfo{"x", 2, 1, false, {}}});

    // The state does reach Disconnected, but no event is raised, because the client asked for it.
    b.client.Disconnect();
    ASSERT_TRUE(Until({&b.client}, [&] { return b.client.State() == realtime::ClientState::Disconnected; }));
    EXPECT_EQ(b.heard.Count("disconnect"), 0u);

    // Takes the server away under Alice, who is still in the lobby. This is the loss that has to
    // be reported.
    server.reset();
    ASSERT_TRUE(Until({&a.client}, [&] { return a.heard.Count("disconnect") == 1; }));
    EXPECT_TRUE(a.client.RoomInfoList.empty());
    EXPECT_EQ(a.client.State(), realtime::ClientState::Disconnected);
    EXPECT_NE(LineAt(log.Errors(), "Error on connection level. StatusCode: "), std::string::npos);
    // Servicing a client that is already disconnected must not raise the loss again.
    for (int i = 0; i < 20; ++i) a.client.Service();
    EXPECT_EQ(a.heard.Count("disconnect"), 1u) << "once per loss";
}

TEST(PhotonGameClientTest, AnUnreachableServerIsAConnectionError) {
    // A port that was just free: nothing listens there.
    uint16_t port = 0;
    {
        // Starts a server only to learn a usable port; the end of the block shuts it down and
        // frees the port.
        TestServer probe;
        port = probe.Port();
    }
    TestServer server;
    engine::LogCapture log;
    // Not connected by the constructor, because the options have to be changed first: they come
    // from the running server, and only the port is replaced.
    Member m(server, "alice", false);
    realtime::ConnectOptions o = server.Options("alice");
    o.port = port;
    // True means only that the attempt began. The failure arrives as an event while the client is
    // serviced.
    ASSERT_TRUE(m.client.ConnectToMaster(o));
    ASSERT_TRUE(Until({&m.client}, [&] { return m.heard.Count("connect error") == 1; }));
    // A connection that never came about is not a lost one, so only the connect error may be
    // raised.
    EXPECT_EQ(m.heard.Count("disconnect"), 0u);
    EXPECT_NE(LineAt(log.Warnings(),
                     "Exception on connection level. Is the server running? Is the address (127.0.0.1:" +
                         std::to_string(port) + ") reachable?"),
              std::string::npos);
}

TEST(PhotonGameClientTest, FramesAServerMightSendAreSortedByCode) {
    TestServer server;
    Member a(server, "alice");
    a.client.OpCreateRoom("room-4", {}, 4, {});
    ASSERT_TRUE(Until({&a.client}, [&] { return a.client.InRoom(); }));
    // The server chose this number; the table needs it to build joins and leaves of the client
    // itself.
    const int32_t me = a.client.LocalActorNr();
    // Builds an event frame as it would come off the wire, so that cases can hold combinations a
    // well-behaved server does not send.
    auto event = [](uint8_t code, std::map<uint8_t, Value> params) {
        Frame f;
        f.kind = wire::FrameKind::Event;
        f.code = code;
        f.params = std::move(params);
        return f;
    };
    struct Case {
        const char* name;
        Frame frame;
        std::vector<std::string> raised;
    };
    // Codes 0 to 199 are custom, and the two cases at 199 and 200 mark the edge. A join or leave
    // depends on the actor: the local one raises "join" but no leave, and a join without an
    // integer actor raises nothing. Only a flag that is boolean true makes a departure "other
    // leave"; a missing flag, false or the text "yes" gives "other abandon".
    const std::vector<Case> cases = {
        {"custom code 0", event(0, {}), {"custom"}},
        {"custom code 199", event(199, {}), {"custom"}},
        {"code 200", event(200, {}), {}},
        {"code 252", event(252, {}), {}},
        {"join of the local actor", event(255, {{key::ActorNr, Value(me)}}), {"join"}},
        {"join without an actor", event(255, {}), {}},
        {"join with a text actor", event(255, {{key::ActorNr, Value("2")}}), {}},
        {"leave of the local actor", event(254, {{key::ActorNr, Value(me)}}), {}},
        {"leave without the inactive flag",
         event(254, {{key::ActorNr, Value(int32_t{9})}}),
         {"other abandon"}},
        {"leave with the flag false",
         event(254, {{key::ActorNr, Value(int32_t{9})}, {key::IsInactive, Value(false)}}),
         {"other abandon"}},
        {"leave with the flag true",
         event(254, {{key::ActorNr, Value(int32_t{9})}, {key::IsInactive, Value(true)}}),
         {"other leave"}},
        {"leave with a text flag",
         event(254, {{key::ActorNr, Value(int32_t{9})}, {key::IsInactive, Value("yes")}}),
         {"other abandon"}},
        {"properties", event(253, {}), {"properties"}},
    };
    for (const Case& c : cases) {
        // Assigning a new value empties the record in place, so the handlers' reference to it
        // stays good.
        a.heard = Heard{};
        // Called directly, without server or servicing, so the result can be checked at once.
        a.client.OnEvent(c.frame);
        EXPECT_EQ(a.heard.names, c.raised) << c.name;
    }
}

TEST(PhotonGameClientTest, ASuccessfulJoinAnswerOutsideARoomRaisesNothing) {
    TestServer server;
    engine::LogCapture log;
    Member a(server, "alice");
    Frame ok;
    ok.kind = wire::FrameKind::Response;
    ok.code = wire::op::JoinRoom;
    ok.params[key::RoomName] = Value(int32_t{5});  // not a text: logged as empty
    // The client is connected but in no room, so even an answer with a success code raises no
    // event.
    a.client.OnOperationResponse(ok);
    EXPECT_TRUE(a.heard.names.empty());
    // Only the bare "Join" appears; the success line is missing because there is no room to
    // report.
    EXPECT_EQ(JoinLines(log), std::vector<std::string>{"Join"});
    // The same answer with a refusal code. It keeps the room name that is not a text, which is why
    // the log line shows '' as the name.
    Frame refused = ok;
    refused.returnCode = rc::GameFull;
    refused.message = "game full";
    a.client.OnOperationResponse(refused);
    EXPECT_EQ(a.heard.failures, (std::vector<std::pair<int32_t, std::string>>{{rc::GameFull, "game full"}}));
    EXPECT_TRUE(InfoHas(log, "Join or Create failed for: '' Code: 32765 Msg: game full"));
}

TEST(PhotonGameClientTest, AFailedWebCallIsLogged) {
    TestServer server;
    engine::LogCapture log;
    Member a(server, "alice");
    // A name no web service answers: refused whatever stands behind the room service.
    ASSERT_TRUE(a.client.OpWebRpc("NoSuchCall", Value()));
    ASSERT_TRUE(Until({&a.client}, [&] { return !log.Errors().empty(); }));
    // The code may be negative but not 0, and the message must not be empty. Their exact values
    // are left open because they depend on what stands behind the room service.
    const std::regex line(R"(WebRpc failed! Code: -?[1-9][0-9]* Name: NoSuchCall Message: .+)");
    EXPECT_TRUE(std::regex_match(log.Errors()[0], line)) << log.Errors()[0];
}

TEST(PhotonGameClientTest, SendOnlyServiceSendsWithoutDispatching) {
    TestServer server;
    Member a(server, "alice"), b(server, "bob");
    MeetIn("room-5", a, b);

    // Held until serviced: nothing leaves by itself.
    ASSERT_TRUE(a.client.OpRaiseEvent(11, Value(int32_t{1})));
    // The event is counted as held because Alice has not been serviced since raising it.
    EXPECT_EQ(a.client.HeldCount(), 1u);
    // Expects the wait to run out: only Bob is serviced for these 300 ms, so Alice's event cannot
    // leave.
    EXPECT_FALSE(Until(
        {&b.client}, [&] { return b.heard.Count("custom") > 0; }, 300));
    // And bob's event to alice waits for her full service.
    ASSERT_TRUE(b.client.OpRaiseEvent(12, Value(int32_t{2})));
    // true means send only: Bob's event goes out, but nothing that has arrived for him is
    // dispatched.
    b.client.Service(true);
    // Gives Bob's event time to reach Alice, so that the zero count below means it was held back
    // and not merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Sends Alice's held event, which Bob then hears, while his own event to her stays
    // undispatched.
    a.client.Service(true);
    EXPECT_EQ(a.client.HeldCount(), 0u);
    ASSERT_TRUE(Until({&b.client}, [&] { return b.heard.Count("custom") == 1; }));
    EXPECT_EQ(a.heard.Count("custom"), 0u);
    // A full service at last dispatches the event that was waiting.
    ASSERT_TRUE(Until({&a.client}, [&] { return a.heard.Count("custom") == 1; }));
    EXPECT_EQ(a.heard.Last("custom")->code, 12);
}

TEST(PhotonGameClientTest, ServicedByItsServicerEverythingHappensOnTheMainThread) {
    TestServer server;
    engine::Engine engine;
    Member a(server, "alice"), b(server, "bob");
    // The servicer gets a callback and decides when to call it and with which flag. From here on
    // the test does not service Alice itself.
    PhotonServicer* servicer =
        PhotonServicer::CreatePhotonServicer([&a](bool background) { a.client.Service(background); });
    // Plays the main loop: each round steps the engine's clock by 0.05 s and then checks the
    // condition. The limit of five seconds is real time, and the short sleep leaves the server
    // time to answer.
    auto frames = [&engine](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            engine.clock().step(0.05f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    a.client.OpCreateRoom("room-6", {}, 4, {});
    ASSERT_TRUE(frames([&] { return a.client.InRoom(); }));
    b.client.OpJoinRoom("room-6");
    ASSERT_TRUE(frames([&] {
        // Bob has no servicer, so he is serviced by hand in each round.
        b.client.Service();
        return b.client.InRoom() && a.heard.Count("other join");
    }));

    // A scene loads: the main loop stands still, the background thread keeps sending.
    servicer->SetBackgroundService(true);
    ASSERT_TRUE(a.client.OpRaiseEvent(14, Value("turn")));
    ASSERT_TRUE(b.client.OpRaiseEvent(15, Value("reply")));
    b.client.Service(true);
    // The engine's clock is not stepped here, so Alice's event can have reached Bob only through
    // the background thread.
    ASSERT_TRUE(Until({&b.client}, [&] { return b.heard.Count("custom") == 1; }));
    // Leaves the background thread running long enough for Bob's reply to be raised if it were
    // going to dispatch.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(a.heard.Count("custom"), 0u) << "nothing is dispatched on the background thread";

    servicer->SetBackgroundService(false);
    // Back in the foreground, stepping the clock is enough to deliver the reply that was waiting.
    ASSERT_TRUE(frames([&] { return a.heard.Count("custom") == 1; }));
    // Covers every event Alice raised during the test, since Note stored the thread with each one.
    for (std::thread::id t : a.heard.threads) EXPECT_EQ(t, std::this_thread::get_id());
    // The servicer's callback refers to a, so the servicer has to go before the Member does.
    PhotonServicer::DestroyPhotonServicer(servicer);
}

}  // namespace
