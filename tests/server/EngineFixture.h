/*
 * Runs a RoomEngine for tests without network, worker threads or a moving clock. A helper such as
 * Create or Join builds a request frame, Request feeds it to the engine and takes the response out
 * of the FakeTransport inbox, and Events collects what other clients were sent. Crypto work runs
 * inline, and so do storage commits unless a test holds them back, so a response is normally there
 * when the call returns. Tests share one fixture instance's transport, storage and clock with the
 * engine and may change them between calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/wire/Codes.h"
#include "server/Crypto.h"
#include "server/RoomEngine.h"

namespace servertest {

using server::ClientId;
using wire::Frame;
using wire::Key;
using wire::Table;
using wire::Value;

// Keeps sent frames per client in order, and for closed connections the last close code.
struct FakeTransport : server::Transport {
    std::map<ClientId, std::vector<Frame>> inbox;
    std::map<ClientId, uint16_t> closed;
    void Send(ClientId id, const Frame& f) override { inbox[id].push_back(f); }
    void Close(ClientId id, uint16_t code, const std::string&) override { closed[id] = code; }
};

inline bool PostgresRuns() {
    // Only the presence of the variable counts, not its value.
    return std::getenv("GAME_PG_TESTS") != nullptr;
}

// A real store behind the gate (SQLite in memory, or PostgreSQL emptied of rooms); commits can be held
// back or made to fail.
struct FakeStorage : server::RoomStorage {
    std::unique_ptr<server::Store> store;
    bool hold = false;
    bool fail = false;
    // Commits waiting for Release, oldest first, with the callbacks still owed to the engine.
    std::deque<std::pair<std::vector<server::StoreOp>, std::function<void(bool)>>> held;
    int commits = 0;

    explicit FakeStorage(const std::string& kind) {
        // Without PostgreSQL this falls through to SQLite. The fixture is constructed before SetUp
        // can skip the test, so construction must not need a database server.
        if (kind == "postgresql" && PostgresRuns()) {
            store = server::OpenPostgresStore("");
            store->Migrate();
            // This database outlives a test, so rooms left by an earlier one are deleted first;
            // the in-memory store starts empty.
            for (const auto& r : store->ListRooms()) store->Apply({server::StoreOp::DeleteRoom(r.room.name)});
        } else {
            store = server::OpenSqliteStore(":memory:");
            store->Migrate();
        }
    }
    void Commit(std::vector<server::StoreOp> ops, std::function<void(bool)> done) override {
        if (hold) {
            held.emplace_back(std::move(ops), std::move(done));
            return;
        }
        Finish(ops, done);
    }
    // The fail flag is read here and not in Commit, so a held commit succeeds or fails by the
    // flag's value at its release. Failed commits are counted too, but nothing is stored for them.
    void Finish(const std::vector<server::StoreOp>& ops, const std::function<void(bool)>& done) {
        ++commits;
        if (fail) return done(false);
        store->Apply(ops);
        done(true);
    }
    void Release() {
        // Cleared first, so that a commit made from inside a callback is carried out at once and
        // not queued again.
        hold = false;
        while (!held.empty()) {
            // The entry is moved out and popped before its callback runs, so the callback never
            // sees it in the queue.
            auto [ops, done] = std::move(held.front());
            held.pop_front();
            Finish(ops, done);
        }
    }
    void Load(const std::string& room,
              std::function<void(bool, std::optional<server::StoredRoom>)> done) override {
        // Loads ignore hold and fail: they are answered at once and reported as successful.
        done(true, store->LoadRoom(room));
    }
};

// Runs the work on the calling thread, so done has been called by the time Run returns.
struct InlineCrypto : server::CryptoRunner {
    void Run(std::function<std::string()> work, std::function<void(std::string)> done) override {
        done(work());
    }
};

inline const std::string kKey(32, 'k');
inline const std::string kApp = "test-app";
constexpr int64_t kNowSeconds = 1'800'000'000;

// The engine on a virtual clock with raw frames in and out, over each store kind.
class EngineTest : public ::testing::TestWithParam<std::string> {
  protected:
    EngineTest() { Make(); }
    void SetUp() override {
        if (GetParam() == "postgresql" && !PostgresRuns())
            GTEST_SKIP() << "PostgreSQL cases run under pg_virtualenv";
    }

    // Called by the constructor; a test may call it again to get a fresh engine, with or without
    // hooks, over the same transport and storage, with stored rooms still in place.
    void Make(server::WebHooks* hooks = nullptr) {
        server::EngineSettings s;
        s.appId = kApp;
        s.tokenKey = kKey;
        s.pbkdf2Iterations = 1000;
        // The wall clock for token expiry stands still; it is separate from the now member, which
        // is passed in with connections and frames.
        s.nowSeconds = [] { return kNowSeconds; };
        engine = std::make_unique<server::RoomEngine>(s, transport, storage, crypto, hooks);
    }

    ClientId Open() {
        const ClientId id = next++;
        engine->OnConnect(id, now);
        return id;
    }

    Frame Authenticate(ClientId id, const std::string& user, const std::string& token,
                       const std::string& app = kApp, const std::string& version = "1.2.5") {
        return Request(id, wire::op::Authenticate,
                       {{wire::key::ApplicationId, Value(app)},
                        {wire::key::AppVersion, Value(version)},
                        {wire::key::AuthValues, Value(Table{{Key{std::string("username")}, Value(user)},
                                                            {Key{std::string("token")}, Value(token)}})}});
    }

    ClientId Connect(const std::string& user) {
        const ClientId id = Open();
        // The token is good for 3600 seconds after the fixed time, that is until 1800003600.
        const Frame r = Authenticate(id, user, server::IssueRoomToken(kKey, kApp, user, kNowSeconds + 3600));
        EXPECT_EQ(r.returnCode, 0) << r.message;
        // Drops whatever the login left behind, so tests see only later frames.
        transport.inbox[id].clear();
        return id;
    }

    // Sends a request; answers its response (a frame with code 0 and return code 9999 when none came).
    Frame Request(ClientId id, uint8_t code, std::map<uint8_t, Value> params = {}) {
        Frame f;
        f.kind = wire::FrameKind::Request;
        f.code = code;
        f.params = std::move(params);
        engine->OnFrame(id, f, now);
        auto& in = transport.inbox[id];
        // Searches from the newest frame, so an older unread response with the same code is not
        // taken by mistake. With a commit on hold no response may exist yet, and 9999 comes back.
        for (auto it = in.rbegin(); it != in.rend(); ++it)
            if (it->kind == wire::FrameKind::Response && it->code == code) {
                Frame r = *it;
                // A reverse iterator's base lies one element further on, so the base of the next
                // one is the frame just copied.
                in.erase(std::next(it).base());
                return r;
            }
        Frame none;
        none.returnCode = 9999;
        return none;
    }

    static Table Props(std::initializer_list<std::pair<std::string, Value>> items) {
        Table t;
        for (const auto& [k, v] : items) t[k] = v;
        return t;
    }

    Frame Create(ClientId id, const std::string& room, Table props = {}, const std::string& password = "") {
        std::map<uint8_t, Value> p{{wire::key::RoomName, Value(room)},
                                   {wire::key::RoomProperties, Value(props)}};
        if (!password.empty()) p[wire::key::Password] = password;
        return Request(id, wire::op::CreateRoom, p);
    }

    Frame Join(ClientId id, const std::string& room, const std::string& password = "",
               bool rejoinOnly = false) {
        std::map<uint8_t, Value> p{{wire::key::RoomName, Value(room)}};
        if (!password.empty()) p[wire::key::Password] = password;
        if (rejoinOnly) p[wire::key::RejoinOnly] = true;
        return Request(id, wire::op::JoinRoom, p);
    }

    Frame Leave(ClientId id, bool inactive) {
        return Request(id, wire::op::LeaveRoom, {{wire::key::IsInactive, Value(inactive)}});
    }

    Frame Write(ClientId id, Table props, std::optional<Table> expected = std::nullopt, int32_t target = 0) {
        // Expected values and a target of 0 are left out of the request when not given, not sent
        // as empty.
        std::map<uint8_t, Value> p{{wire::key::Properties, Value(std::move(props))}};
        if (expected) p[wire::key::ExpectedValues] = *expected;
        if (target) p[wire::key::TargetActorNr] = target;
        return Request(id, wire::op::SetProperties, p);
    }

    Frame Raise(ClientId id, int32_t code, Value data, int32_t receivers = wire::receivers::Others) {
        return Request(id, wire::op::RaiseEvent,
                       {{wire::key::EventCode, Value(code)},
                        {wire::key::Data, std::move(data)},
                        {wire::key::ReceiverGroup, Value(receivers)}});
    }

    // The events a client has received since the last call, taken out of its inbox.
    std::vector<Frame> Events(ClientId id) {
        std::vector<Frame> out, rest;
        // Splits the inbox: events are returned, the other frames stay for later.
        for (Frame& f : transport.inbox[id]) (f.kind == wire::FrameKind::Event ? out : rest).push_back(f);
        transport.inbox[id] = rest;
        return out;
    }

    static int32_t Int(const Frame& f, uint8_t key) {
        auto v = wire::AsInteger(f.Param(key));
        // A missing or non-integer parameter gives -999, which makes a comparison fail visibly
        // instead of crashing.
        return v ? static_cast<int32_t>(*v) : -999;
    }

    static const Table& RoomProps(const Frame& joinResponse) {
        // Needs a response that carries room properties, and the reference is valid only as long
        // as that frame.
        return *joinResponse.Param(wire::key::RoomProperties)->Get<Table>();
    }

    FakeTransport transport;
    FakeStorage storage{GetParam()};
    InlineCrypto crypto;
    // Declared after the transport, storage and crypto it uses, so it is destroyed before them.
    std::unique_ptr<server::RoomEngine> engine;
    ClientId next = 1;
    int64_t now = 1000;
};

}  // namespace servertest
