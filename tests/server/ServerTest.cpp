// clang-format off
#include <utility>  // ahead of Boost.Asio: its coroutine header needs std::exchange
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/wire/Codes.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using realtime::ClientState;

// Sends raw bytes and reads what comes back until the server closes (or 3 s pass).
std::string RawExchange(uint16_t port, const std::string& bytes, int pauseMs = 0) {
    asio::io_context io;
    tcp::socket s(io);
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    if (!bytes.empty()) asio::write(s, asio::buffer(bytes));
    if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    struct timeval tv {
        3, 0
    };
    ::setsockopt(s.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string out;
    char buf[4096];
    boost::system::error_code ec;
    // Any error ends the loop, a normal close as well as a reset. What arrived before it is
    // returned, so a peer that hangs up without answering yields an empty string.
    while (true) {
        const size_t n = s.read_some(asio::buffer(buf), ec);
        if (ec) break;
        out.append(buf, n);
    }
    return out;
}

TEST(ServerHttpTest, HealthAndBadRequests) {
    // Short enough that the unfinished request further down ends quickly, well within the 3 s
    // bound checked there.
    TestServer srv([](server::ServerSettings& s) { s.headerTimeoutMs = 300; });
    const uint16_t port = srv.Port();
    // HTTP/1.1 keeps connections open by default. Connection: close makes the server hang up after
    // the answer, which is what ends the read loop.
    const std::string health =
        RawExchange(port, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(health.rfind("HTTP/1.1 200", 0), 0u) << health;
    EXPECT_NE(health.find("{\"status\":\"ok\"}"), std::string::npos);
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    };
    // The large body is only announced: Content-Length says 10485760 but 4096 bytes follow, so the
    // 413 has to come without the whole body. The last case is a complete WebSocket handshake on
    // another path, which must get a plain 404 and no upgrade.
    const std::vector<Case> cases = {
        {"bad request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"10 MiB body",
         "POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 10485760\r\n\r\n" + std::string(4096, 'a'),
         "HTTP/1.1 413"},
        {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404"},
        {"WebSocket elsewhere",
         "GET /other HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
         "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         "HTTP/1.1 404"},
    };
    for (const Case& c : cases) {
        const std::string reply = RawExchange(port, c.request);
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << c.name << ": " << reply.substr(0, 40);
    }
    // Headers that never finish: the server hangs up after its header timeout, without an answer.
    const auto start = std::chrono::steady_clock::now();
    // The blank line that ends the headers is missing, so the server keeps waiting for more until
    // its 300 ms are over.
    EXPECT_EQ(RawExchange(port, "GET /health HTTP/1.1\r\nHost: x\r\n"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // And it still serves afterwards.
    EXPECT_EQ(RawExchange(port, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                  .rfind("HTTP/1.1 200", 0),
              0u);
}

// A raw WebSocket at /realtime.
class RawSocket {
  public:
    // These overloads throw on failure, so a constructed RawSocket has completed its upgrade.
    explicit RawSocket(uint16_t port) : ws_(io_) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        ws_.handshake("127.0.0.1", wire::kRealtimePath);
        // Messages would otherwise go out as text, which has to be valid UTF-8; encoded frames and
        // the deliberately broken bytes are not.
        ws_.binary(true);
        // Limits incoming messages only, to 4 x 1048576 = 4194304 bytes. What SendBytes() sends is
        // not affected, so the oversized case still reaches the server.
        ws_.read_message_max(4u << 20);
    }
    // Sends the bytes unencoded and unchecked, which lets a test send what Encode() would not
    // produce.
    void SendBytes(const std::string& bytes) { ws_.write(asio::buffer(bytes)); }
    // Takes a copy, so setting the kind leaves the caller's frame as it was and the frame can be
    // sent again.
    void Send(wire::Frame f) {
        f.kind = wire::FrameKind::Request;
        SendBytes(wire::Encode(f));
    }
    // The next frame, or nullopt when the server closed; then CloseCode() says how.
    std::optional<wire::Frame> Read() {
        beast::flat_buffer b;
        beast::error_code ec;
        // Blocks until a whole message or an error arrives. Beast also answers pings inside this
        // call, so a socket that is not being read answers none.
        ws_.read(b, ec);
        if (ec) return std::nullopt;
        const auto d = b.cdata();
        return wire::Decode(std::string_view(static_cast<const char*>(d.data()), d.size())).frame;
    }
    int CloseCode() const { return ws_.reason().code; }

  private:
    // Declared before ws_, which is built on it and must be destroyed first.
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
};

TEST(ServerSocketTest, BadFramesCloseWithTheRightCodeUnknownOperationsDoNot) {
    TestServer srv;
    {
        // One connection carries all three requests, so each answer also shows that the refusal
        // before it did not close the socket.
        RawSocket s(srv.Port());
        wire::Frame f;
        // The same unknown code is sent before and after authentication. The first answer is about
        // the state and the second about the operation, so the state is checked first.
        f.code = 99;
        s.Send(f);
        auto r = s.Read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->returnCode, wire::rc::NotAllowedInState);  // not yet authenticated
        wire::Frame auth;
        auth.code = wire::op::Authenticate;
        auth.params[wire::key::ApplicationId] = kTestApp;
        auth.params[wire::key::AppVersion] = "1.2.5";
        // The token is issued for the same name that is sent as username; a mismatch is refused,
        // as RefusedAuthenticationDisconnects shows.
        auth.params[wire::key::AuthValues] =
            wire::Table{{wire::Key{std::string("username")}, wire::Value("u")},
                        {wire::Key{std::string("token")}, wire::Value(srv.Token("u"))}};
        s.Send(auth);
        r = s.Read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->returnCode, 0) << r->message;
        s.Send(f);
        r = s.Read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->returnCode, wire::rc::InvalidOperation);
    }
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    wire::Frame deep;
    wire::Value v = int32_t{1};
    // Wraps the integer in eight tables, one inside the other, before it becomes a parameter of
    // the frame.
    for (int i = 0; i < 8; ++i) v = wire::Table{{wire::Key{std::string("k")}, v}};
    deep.params[wire::key::Data] = v;
    // The truncated case is the first 9 bytes of the deep frame, whereas the nested case sends it
    // whole, so only its depth is at fault. The last is 1048576 + 1 bytes, one over the limit. The
    // explicit length 5 fixes the size of the malformed case.
    const std::vector<Case> cases = {
        {"malformed", std::string("\xff\xff\xff\xff\x0f", 5), wire::closecode::BadPayload},
        {"truncated", wire::Encode(deep).substr(0, 9), wire::closecode::BadPayload},
        {"nested too deep", wire::Encode(deep), wire::closecode::BadPayload},
        {"over 1 MiB", std::string((1u << 20) + 1, '\x08'), wire::closecode::TooBig},
    };
    for (const Case& c : cases) {
        // Each case ends its connection, so each needs a new one. None authenticates first, so
        // these checks apply before any login.
        RawSocket s(srv.Port());
        s.SendBytes(c.bytes);
        EXPECT_FALSE(s.Read()) << c.name;
        EXPECT_EQ(s.CloseCode(), c.code) << c.name;
    }
}

TEST(ServerClientTest, TwoClientsPlayThroughARoom) {
    TestServer srv;
    Recorder ra, rb;
    realtime::RealtimeClient a(&ra), b(&rb);
    ASSERT_TRUE(a.Connect(srv.Options("alice")));
    ASSERT_TRUE(b.Connect(srv.Options("bob")));
    // Both clients are serviced in one loop, so neither stalls while the test waits for the other.
    ASSERT_TRUE(Until({&a, &b}, [&] {
        return a.State() == ClientState::ConnectedToMasterserver &&
               b.State() == ClientState::ConnectedToMasterserver;
    }));
    EXPECT_EQ(ra.statuses, std::vector<int>{realtime::status::Connect});
    EXPECT_EQ(a.UserId(), "alice");
    ASSERT_TRUE(b.OpJoinLobby());
    // Waiting for a first list shows that bob is receiving lobby updates before alice creates her
    // room.
    ASSERT_TRUE(Until({&b}, [&] { return b.State() == ClientState::JoinedLobby && !rb.lists.empty(); }));

    wire::Table props{{wire::Key{std::string("n")}, wire::Value("Friday game")},
                      {wire::Key{std::string("m")}, wire::Value(int32_t{4})},
                      {wire::Key{std::string("sg")}, wire::Value(true)}};
    // Of the three properties only "n" and "m" are named for the lobby, which is why bob's list
    // shows two.
    ASSERT_TRUE(a.OpCreateRoom("alice_20260101120000", props, 2, {"n", "m"}, "", "Alice"));
    ASSERT_TRUE(Until({&a, &b}, [&] { return a.InRoom() && !b.RoomList().empty(); }));
    const auto listed = b.RoomList();
    EXPECT_EQ(listed[0].props.size(), 2u);  // "sg" is not listed
    EXPECT_EQ(listed[0].maxPlayers, 2);

    ASSERT_TRUE(b.OpJoinRoom("alice_20260101120000", "", false, "Bob"));
    // Bob being in the room is not enough: alice's copy must count two players and bob's join
    // event must have arrived, or the checks below could run too early.
    ASSERT_TRUE(Until(
        {&a, &b}, [&] { return b.InRoom() && a.CurrentRoom()->players.size() == 2 && !rb.events.empty(); }));
    // Actors are numbered in order of joining: alice, the creator, is 1 and also the master, bob
    // is 2.
    EXPECT_EQ(b.LocalActorNr(), 2);
    EXPECT_EQ(b.CurrentRoom()->players.at(1).nickname, "Alice");
    EXPECT_EQ(b.CurrentRoom()->masterActor, 1);
    // The joiner hears its own join event, the creator the other's.
    EXPECT_EQ(rb.events.front().code, wire::ev::Join);
    // State 6 is joining, as in bob's list at the end of this test; creating a room passes through
    // it once too.
    EXPECT_EQ(std::count_if(ra.states.begin(), ra.states.end(), [](int s) { return s == 6; }), 1);

    // A move: the saved game as a write, then the turn as event 14; both arrive, in that order.
    ra.events.clear();
    // Drops the join events so that the count below starts at zero.
    rb.events.clear();
    for (int move = 0; move < 20; ++move) {
        // Each write fills its 8192 bytes with the move number, so the final value shows which
        // write came last.
        ASSERT_TRUE(a.OpSetRoomProperties(
            {{wire::Key{std::string("l")}, wire::Value(wire::Bytes(8192, uint8_t(move)))}}));
        ASSERT_TRUE(a.OpRaiseEvent(14, wire::Value(std::to_string(move))));
    }
    // Twenty moves with two events each make 40.
    ASSERT_TRUE(Until({&a, &b}, [&] { return rb.events.size() == 40; }));
    for (int move = 0; move < 20; ++move) {
        // Move n sits at index 2n for the write and 2n + 1 for the turn: move 3 is at 6 and 7.
        EXPECT_EQ(rb.events[2 * move].code, wire::ev::PropertiesChanged);
        EXPECT_EQ(*rb.events[2 * move + 1].Param(wire::key::Data), wire::Value(std::to_string(move)));
    }
    EXPECT_EQ(b.CurrentRoom()->props.at(std::string("l")), wire::Value(wire::Bytes(8192, 19)));
    EXPECT_TRUE(ra.events.empty());  // nothing of its own comes back to the sender

    // Check-and-set: accepted for both, refused silently.
    ASSERT_TRUE(b.OpSetRoomProperties({{wire::Key{std::string("pc0")}, wire::Value(int32_t{2})}},
                                      {{wire::Key{std::string("m")}, wire::Value(int32_t{4})}}));
    // The second table holds the expected values. "m" has been 4 since the room was created, so
    // the write goes through and "pc0" must show up in both copies of the room.
    ASSERT_TRUE(Until({&a, &b}, [&] {
        auto r = b.CurrentRoom();
        return r && r->props.count(std::string("pc0")) && a.CurrentRoom()->props.count(std::string("pc0"));
    }));

    // Friend look-up.
    ASSERT_TRUE(a.OpFindFriends({"bob", "carol"}));
    ASSERT_TRUE(Until({&a}, [&] { return !ra.friends.empty(); }));
    // Answers come in the order of the names asked for: index 0 is bob, who is in the room, and
    // index 1 is carol, who never connected.
    EXPECT_TRUE(ra.friends[0][0].online);
    EXPECT_EQ(ra.friends[0][0].room, "alice_20260101120000");
    EXPECT_FALSE(ra.friends[0][1].online);

    // Leaving as inactive: alice hears it with the inactive flag; bob goes back to the lobby.
    ASSERT_TRUE(b.OpLeaveRoom(true));
    ASSERT_TRUE(Until({&a, &b}, [&] {
        // Leaving as inactive keeps bob's entry in alice's copy of the room, so at(2) still finds
        // him; for a missing actor it would throw.
        return b.State() == ClientState::JoinedLobby && a.CurrentRoom()->players.at(2).inactive;
    }));
    EXPECT_EQ(wire::AsBool(ra.events.back().Param(wire::key::IsInactive)), true);
    // And a lost connection is the same for the others.
    ASSERT_TRUE(b.OpJoinRoom("alice_20260101120000", "", true));
    // The true passed to OpJoinRoom, false on the first join, brings bob back under his old number
    // 2, now active again.
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.InRoom() && !a.CurrentRoom()->players.at(2).inactive; }));
    b.Disconnect();
    ASSERT_TRUE(Until({&a, &b}, [&] {
        return b.State() == ClientState::Disconnected && a.CurrentRoom()->players.at(2).inactive;
    }));
    EXPECT_EQ(rb.statuses.back(), realtime::status::Disconnect);
    // The states the facade follows, in the order bob went through them: connecting, authenticating,
    // master (15), lobby (4), joining, joined, leaving, master, lobby again, joining, joined,
    // disconnecting, disconnected (14).
    EXPECT_EQ(rb.states, (std::vector<int>{1, 2, 15, 4, 6, 9, 11, 15, 4, 6, 9, 13, 14}));
}

TEST(ServerClientTest, SendingFromTwoThreadsKeepsEachThreadsOrder) {
    TestServer srv;
    Recorder ra, rb;
    realtime::RealtimeClient a(&ra), b(&rb);
    ASSERT_TRUE(a.Connect(srv.Options("alice")));
    ASSERT_TRUE(b.Connect(srv.Options("bob")));
    ASSERT_TRUE(Until({&a, &b}, [&] { return a.IsConnected() && b.IsConnected(); }));
    ASSERT_TRUE(a.OpCreateRoom("r", {}, 2, {}));
    ASSERT_TRUE(Until({&a}, [&] { return a.InRoom(); }));
    ASSERT_TRUE(b.OpJoinRoom("r"));
    // Its own join event comes after the join's answer; wait for it so that only the moves follow.
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.InRoom() && !rb.events.empty(); }));
    rb.events.clear();
    // Runs on two threads at once against the same client, while the test thread waits in join()
    // and services nothing. Raising an event must therefore work from any thread.
    auto sender = [&a](int32_t base) {
        for (int32_t i = 0; i < 40; ++i) EXPECT_TRUE(a.OpRaiseEvent(11, wire::Value(base + i)));
    };
    // The bases keep the senders apart: one sends 0 to 39, the other 1000 to 1039.
    std::thread t1(sender, 0), t2(sender, 1000);
    t1.join();
    t2.join();
    ASSERT_TRUE(Until({&a, &b}, [&] { return rb.events.size() == 80; }));
    // Each starts one below its sender's first value, so the first event of either passes the same
    // last + 1 check.
    int32_t last0 = -1, last1 = 999;
    for (const auto& e : rb.events) {
        const int32_t v = *e.Param(wire::key::Data)->Get<int32_t>();
        // The two sequences may interleave in any way; only the order within each is checked.
        // After 0, 1000, 1 the trackers hold 1 and 1000.
        int32_t& last = v >= 1000 ? last1 : last0;
        EXPECT_EQ(v, last + 1);
        last = v;
    }
}

TEST(ServerClientTest, RefusedAuthenticationDisconnects) {
    TestServer srv;
    Recorder r;
    realtime::RealtimeClient c(&r);
    auto o = srv.Options("mallory");
    // The token is properly issued, but for another user than the one named in the options.
    o.token = srv.Token("alice");
    ASSERT_TRUE(c.Connect(o));
    ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::Disconnected; }));
    // The refusal must reach the listener as a response, not just as a dropped connection.
    ASSERT_FALSE(r.responses.empty());
    EXPECT_EQ(r.responses[0].returnCode, wire::rc::InvalidAuthentication);
    // Once disconnected, an operation is turned down at the call itself by returning false.
    EXPECT_FALSE(c.OpJoinLobby());
}

TEST(ServerClientTest, ThePingIsAnsweredWhileTheMainThreadIsBusy) {
    // The server pings idle connections; a client whose main thread does not service it for longer
    // than the server's idle time-out must keep its connection.
    TestServer srv([](server::ServerSettings& s) { s.idleTimeoutMs = 300; });
    Recorder r;
    realtime::RealtimeClient c(&r);
    ASSERT_TRUE(c.Connect(srv.Options("sleepy")));
    ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::ConnectedToMasterserver; }));
    // Five idle time-outs long, with nobody calling Service(), so the pings have to be answered
    // off this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The state alone could be stale; a completed operation shows that the connection still works.
    ASSERT_TRUE(c.OpJoinLobby());
    ASSERT_TRUE(Until({&c}, [&] { return c.State() == ClientState::JoinedLobby; }));
    // A single Connect status rules out a drop and reconnect in between.
    EXPECT_EQ(r.statuses, std::vector<int>{realtime::status::Connect});
    // A peer that never reads answers no ping and is dropped.
    RawSocket silent(srv.Port());
    // More than three idle time-outs without a read, so no ping gets an answer. The Read() that
    // follows must find the connection closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(silent.Read());
}

}  // namespace
}  // namespace servertest
