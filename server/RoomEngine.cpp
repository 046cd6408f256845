/*
 * Serves rooms to connected clients: it checks each request, changes the room in memory, and tells
 * the members and the lobby once storage has confirmed the change. A frame passes from OnFrame
 * through the rate limit to Handle and on to one operation, which either refuses with Reply or
 * hands its store operations and outgoing messages to Gate. Gate queues them in the room's outbox,
 * so members see changes in the order they were made. index_ knows rooms by name even when they
 * are not in memory, while rooms_ holds the loaded ones. Password, token and load work finishes in
 * callbacks, which must look the client up again by id because it may have gone. SetKnownRooms
 * fills the index from stored rooms, and Tick must run regularly for idle rooms to be dropped.
 */
#include "server/RoomEngine.h"

#include <algorithm>
#include <chrono>

#include "platform/wire/Codes.h"
#include "server/Crypto.h"
#include "server/ServerLog.h"

namespace server {

using wire::Frame;
using wire::FrameKind;
using wire::Key;
using wire::Table;
using wire::Value;
namespace op = wire::op;
namespace ev = wire::ev;
namespace key = wire::key;
namespace rc = wire::rc;

namespace {

// Lengths are counted in bytes, as std::string::size gives them, so a name with multi-byte
// characters reaches the limit with fewer visible characters.
constexpr size_t kMaxNameLength = 200;
// The ceiling for a room whose maxPlayers is 0. It equals the highest maxPlayers a client may set,
// so an unlimited room never outgrows a limited one.
constexpr size_t kMaxMembers = 255;
constexpr size_t kMaxLobbyKeys = 64;

// A key is either text or a byte. Text keys are the clients' own properties and byte keys are the
// fixed ones, so a null result here means the caller must take the ByteKey path.
const std::string* TextKey(const Key& k) {
    return std::get_if<std::string>(&k);
}
const uint8_t* ByteKey(const Key& k) {
    return std::get_if<uint8_t>(&k);
}

// Takes the parameters by value so that a caller can hand over a large table without a copy.
Frame EventFrame(uint8_t code, std::map<uint8_t, Value> params) {
    Frame f;
    f.kind = FrameKind::Event;
    f.code = code;
    f.params = std::move(params);
    return f;
}

// Treats a missing value, a non-text value, an empty text and one over the limit alike. A caller
// that gets a result needs no further length check.
std::optional<std::string> ShortText(const Value* v, size_t maxLength) {
    auto s = wire::AsString(v);
    if (!s || s->empty() || s->size() > maxLength) return std::nullopt;
    return s;
}

}  // namespace

// The default answers at once with an error, so a client that makes a web call still gets a reply
// when no hooks are installed.
void WebHooks::Call(const std::string&, const std::string&, const wire::Value&, Reply reply) {
    reply(rc::WebServiceUnavailable, "web service not available", wire::Null{});
}

// hooks may be null. hooks_ then points at the engine's own default object, which is why the rest
// of the code calls it without a null check.
RoomEngine::RoomEngine(EngineSettings settings, Transport& transport, RoomStorage& storage,
                       CryptoRunner& crypto, WebHooks* hooks)
    : settings_(std::move(settings)),
      transport_(transport),
      storage_(storage),
      crypto_(crypto),
      hooks_(hooks ? hooks : &defaultHooks_) {
    // This clock gives wall time in seconds and is used for token expiry. Rate limits and room
    // lifetimes use the nowMs passed in by the caller instead, so the two must not be mixed.
    if (!settings_.nowSeconds)
        settings_.nowSeconds = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
}

// Callbacks still held by storage, crypto or hooks keep their own copy of the alive_ handle. They
// test it before touching this, so one that arrives after destruction returns without using the
// engine.
RoomEngine::~RoomEngine() {
    *alive_ = false;
}

// Fills the index without loading any room: an entry is enough to list a room and to reserve its
// name. The first join reads the actual content from storage.
void RoomEngine::SetKnownRooms(const std::vector<StoredRoom>& rooms) {
    for (const StoredRoom& s : rooms) {
        IndexEntry& e = index_[s.room.name];
        e.row = s.room;
        // Counts inactive members too, the same way UpdateIndex does later from the loaded room.
        e.members = static_cast<int32_t>(s.actors.size());
        // A property whose bytes cannot be decoded is left out, and the rest of the room is still
        // indexed.
        for (const auto& [k, bytes] : s.props)
            if (auto v = wire::DecodeValue(bytes)) e.listed[k] = *v;
    }
}

// A client starts with a full bucket, so it may send one second's worth of messages in a burst
// before the refill rate limits it.
void RoomEngine::OnConnect(ClientId id, int64_t nowMs) {
    Client c;
    c.id = id;
    c.tokens = settings_.messagesPerSecond;
    c.refilledAt = nowMs;
    clients_[id] = std::move(c);
}

RoomEngine::Client* RoomEngine::FindClient(ClientId id) {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : &it->second;
}

RoomEngine::Room* RoomEngine::LoadedRoom(const std::string& name) {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// Returns null both for a client outside a room and for one whose room is no longer loaded, so
// callers treat the two cases alike.
RoomEngine::Room* RoomEngine::CurrentRoom(Client& c) {
    return c.room.empty() ? nullptr : LoadedRoom(c.room);
}

// Sends at once, past the outbox. That suits refusals, which change nothing in the room; a success
// that depends on a commit is instead wrapped in a function and given to Gate.
void RoomEngine::Reply(ClientId id, const Frame& request, int32_t code, std::string message,
                       std::map<uint8_t, Value> params) {
    Frame f;
    f.kind = FrameKind::Response;
    f.code = request.code;
    f.returnCode = code;
    f.message = std::move(message);
    f.params = std::move(params);
    // A refused create or join names the room it was for: a client may have several on their way.
    if (code != rc::Ok && (request.code == op::CreateRoom || request.code == op::JoinRoom) &&
        !f.params.count(key::RoomName))
        if (auto name = ShortText(request.Param(key::RoomName), kMaxNameLength))
            f.params[key::RoomName] = *name;
    transport_.Send(id, f);
}

// A token bucket limits each client: every frame costs one token, and time refills the bucket up
// to messagesPerSecond. With a rate of 50, a frame arriving 20 ms after the last one adds 50 * 20
// / 1000 = 1 token, which is just what it costs.
void RoomEngine::OnFrame(ClientId id, const Frame& f, int64_t nowMs) {
    // Load and crypto callbacks get no time of their own and use this value when they resume a
    // join.
    lastNowMs_ = nowMs;
    Client* c = FindClient(id);
    if (!c) return;
    const double rate = settings_.messagesPerSecond;
    c->tokens = std::min(rate, c->tokens + static_cast<double>(nowMs - c->refilledAt) * rate / 1000.0);
    c->refilledAt = nowMs;
    if (c->tokens < 1.0) {
        LogWarning("client " + std::to_string(id) + " closed: over the message rate");
        transport_.Close(id, wire::closecode::PolicyViolation, "message rate exceeded");
        // This erases the client, so c dangles afterwards and the function has to return without
        // using it.
        OnDisconnect(id, nowMs);
        return;
    }
    c->tokens -= 1.0;
    Handle(*c, f, nowMs);
}

void RoomEngine::Handle(Client& c, const Frame& f, int64_t nowMs) {
    // Reply returns nothing, so returning its result is just a short way to answer and stop.
    if (f.kind != FrameKind::Request) return Reply(c.id, f, rc::InvalidOperation, "not a request");
    if (!c.authenticated && f.code != op::Authenticate)
        return Reply(c.id, f, rc::NotAllowedInState, "not authenticated");
    // Set while a token check, a password job or a room load is running. Refusing other requests
    // keeps the client's state as it was when that work began, so its callback can carry on from
    // there.
    if (c.busy) return Reply(c.id, f, rc::NotAllowedInState, "an earlier request is still running");
    switch (f.code) {
        case op::Authenticate:
            return Authenticate(c, f);
        case op::JoinLobby:
            return JoinLobby(c, f);
        case op::LeaveLobby:
            c.inLobby = false;
            // Erasing an id that is not in the set does nothing, so leaving the lobby twice still
            // answers Ok.
            lobby_.erase(c.id);
            return Reply(c.id, f, rc::Ok);
        case op::CreateRoom:
            return CreateRoom(c, f, nowMs);
        case op::JoinRoom:
            return JoinRoom(c, f, nowMs, false);
        case op::LeaveRoom:
            return LeaveRoom(c, f, nowMs);
        case op::SetProperties:
            return SetProperties(c, f);
        case op::RaiseEvent:
            return RaiseEvent(c, f);
        case op::FindFriends:
            return FindFriends(c, f);
        case op::WebRpc:
            return WebCall(c, f);
        default:
            return Reply(c.id, f, rc::InvalidOperation, "unknown operation");
    }
}

// Cheap checks run first and answer directly; the token check goes to the crypto runner. The
// client stays unauthenticated and busy until the result comes back.
void RoomEngine::Authenticate(Client& c, const Frame& f) {
    if (c.authenticated) return Reply(c.id, f, rc::NotAllowedInState, "already authenticated");
    // AsString gives an empty optional for a missing or non-text parameter, and that never equals
    // a string, so absence is refused here as well.
    if (wire::AsString(f.Param(key::ApplicationId)) != settings_.appId)
        return Reply(c.id, f, rc::InvalidAuthentication, "wrong application id");
    if (wire::AsString(f.Param(key::AppVersion)) != settings_.appVersion)
        return Reply(c.id, f, rc::InvalidAuthentication, "wrong application version");
    const Value* auth = f.Param(key::AuthValues);
    const Table* t = auth ? auth->Get<Table>() : nullptr;
    // Tolerates a missing table, so absent credentials and an absent table end in the same refusal
    // below.
    auto find = [t](const char* name) -> const Value* {
        if (!t) return nullptr;
        auto it = t->find(std::string(name));
        return it == t->end() ? nullptr : &it->second;
    };
    auto user = ShortText(find("username"), 128);
    auto token = ShortText(find("token"), 256);
    if (!user || !token) return Reply(c.id, f, rc::InvalidAuthentication, "missing username or token");
    c.busy = true;
    // The job gets copies of the key, the id and the time, so it reads nothing from the engine
    // while it runs.
    const std::string keyText = settings_.tokenKey, app = settings_.appId;
    const int64_t now = settings_.nowSeconds();
    crypto_.Run(
        [keyText, app, u = *user, tk = *token, now] {
            // Jobs return text, so the outcome is turned into a word here and compared again in
            // the callback below.
            switch (CheckRoomToken(keyText, app, u, tk, now)) {
                case TokenCheck::Ok:
                    return std::string("ok");
                case TokenCheck::Expired:
                    return std::string("expired");
                case TokenCheck::Invalid:
                    break;
            }
            return std::string("invalid");
        },
        [this, alive = alive_, id = c.id, f, u = *user](std::string result) {
            if (!*alive) return;
            // The client may have disconnected during the check, so the id is carried across
            // instead of a pointer.
            Client* cl = FindClient(id);
            if (!cl) return;
            cl->busy = false;
            if (result == "ok") {
                cl->authenticated = true;
                cl->userId = u;
                return Reply(id, f, rc::Ok, {}, {{key::UserId, Value(u)}});
            }
            LogInfo("authentication refused for client " + std::to_string(id) + ": " + result);
            Reply(id, f, result == "expired" ? rc::AuthenticationExpired : rc::InvalidAuthentication,
                  result == "expired" ? "token expired" : "invalid token");
        });
}

// A removal row carries just the name and the Removed flag; the other fields would mean nothing
// for a room that is gone from the list.
wire::Table RoomEngine::LobbyRow(const std::string& name, const IndexEntry& e, bool removed) const {
    namespace lk = wire::lobbykey;
    Table row{{Key{lk::Name}, Value(name)}};
    if (removed) {
        row[lk::Removed] = true;
        return row;
    }
    row[lk::MaxPlayers] = e.row.maxPlayers;
    row[lk::PlayerCount] = e.members;
    row[lk::Properties] = e.listed;
    return row;
}

// Joining answers first and then sends the full list once. After that the client gets single-row
// updates from LobbyBroadcast, because it is in lobby_.
void RoomEngine::JoinLobby(Client& c, const Frame& f) {
    if (!c.room.empty()) return Reply(c.id, f, rc::NotAllowedInState, "in a room");
    c.inLobby = true;
    lobby_.insert(c.id);
    Reply(c.id, f, rc::Ok);
    wire::Array rows;
    for (const auto& [name, e] : index_) {
        // An entry exists as soon as a room is created, but its first commit may still fail. Until
        // it succeeds the name is taken and the room is not shown.
        if (!Listed(e) || !e.committed) continue;
        if (rows.size() >= settings_.maxLobbyRows) break;
        rows.push_back(LobbyRow(name, e, false));
    }
    transport_.Send(c.id, EventFrame(ev::RoomList, {{key::RoomList, Value(std::move(rows))}}));
}

// Looks the room up when it runs, not when it was queued, so lobby clients get the newest row. A
// room that was erased or is no longer listed is sent as a removal.
void RoomEngine::LobbyBroadcast(const std::string& name) {
    auto it = index_.find(name);
    const bool removed = it == index_.end() || !Listed(it->second);
    const Table row = LobbyRow(name, removed ? IndexEntry{} : it->second, removed);
    const Frame f = EventFrame(ev::RoomListUpdate, {{key::RoomList, Value(wire::Array{Value(row)})}});
    for (ClientId id : lobby_) transport_.Send(id, f);
}

// Copies the room's public state into the index and reports whether the lobby should hear of it.
// Callers run it after changing the room and before Gate, since the result decides whether a
// broadcast joins the sends.
bool RoomEngine::UpdateIndex(const Room& room) {
    IndexEntry& e = index_[room.row.name];
    e.loaded = true;
    Table listed;
    // A lobby key with no matching property is skipped, so the listed table holds just the values
    // that exist.
    for (const std::string& k : room.row.lobbyKeys) {
        auto it = room.props.find(k);
        if (it != room.props.end()) listed[k] = it->second;
    }
    const int32_t members = static_cast<int32_t>(room.actors.size());
    // Has to be read before the entry is overwritten. Otherwise a room that stops being listed
    // would look as if it never was, and the lobby would get no removal.
    const bool wasListed = Listed(e);
    const bool changed = !(e.row == room.row) || e.listed != listed || e.members != members;
    e.row = room.row;
    e.listed = std::move(listed);
    e.members = members;
    // A fourth member joining a listed room gives true. The same change in a room that was not
    // listed before and is not now gives false.
    return changed && (wasListed || Listed(e));
}

// Returns the chosen master while that actor is active, otherwise the first active actor in the
// map. Actor numbers start at 1, so 0 is free to mean that nobody is active, and the idle checks
// rely on that.
int32_t RoomEngine::Master(const Room& room) const {
    if (room.row.masterActor != 0) {
        auto it = room.actors.find(room.row.masterActor);
        if (it != room.actors.end() && !it->second.inactive) return room.row.masterActor;
    }
    for (const auto& [nr, a] : room.actors)
        if (!a.inactive) return nr;
    return 0;
}

// The fixed fields have byte keys and the clients' properties have text keys, so one cannot
// overwrite the other in the shared table.
wire::Table RoomEngine::RoomTable(const Room& room) const {
    Table t = room.props;
    t[wire::roomkey::MaxPlayers] = room.row.maxPlayers;
    t[wire::roomkey::IsOpen] = room.row.open;
    t[wire::roomkey::IsVisible] = room.row.visible;
    wire::Array keys;
    for (const std::string& k : room.row.lobbyKeys) keys.push_back(k);
    t[wire::roomkey::LobbyKeys] = std::move(keys);
    // Sends the actor who is master in effect. The stored masterActor may be 0 when nobody was
    // chosen.
    t[wire::roomkey::MasterActor] = Master(room);
    return t;
}

// Works like RoomTable: custom text keys first, then the fixed fields under byte keys.
wire::Table RoomEngine::ActorTable(const Actor& a) const {
    Table t = a.props;
    t[wire::actorkey::ActorNr] = a.nr;
    t[wire::actorkey::Nickname] = a.nickname;
    t[wire::actorkey::UserId] = a.userId;
    t[wire::actorkey::IsInactive] = a.inactive;
    return t;
}

wire::Array RoomEngine::ActorNumbers(const Room& room) const {
    wire::Array out;
    for (const auto& [nr, a] : room.actors) out.push_back(nr);
    return out;
}

// Gives an entering client the whole room in one answer. Inactive members are included, so the
// newcomer knows actors who may come back.
std::map<uint8_t, Value> RoomEngine::EntryParams(const Room& room, const Actor& a) const {
    wire::Array actors;
    for (const auto& [nr, other] : room.actors) actors.push_back(ActorTable(other));
    return {{key::ActorNr, Value(a.nr)},
            {key::RoomName, Value(room.row.name)},
            {key::RoomProperties, Value(RoomTable(room))},
            {key::ActorList, Value(std::move(actors))},
            {key::MasterActorNr, Value(Master(room))}};
}

// Holds back messages until the change they announce is stored. The room in memory has already
// changed when this is called. Callers make it their last step, because a failed commit destroys
// the room they refer to.
void RoomEngine::Gate(Room& room, std::vector<StoreOp> ops, std::vector<std::function<void()>> sends) {
    if (ops.empty()) {
        // Nothing to store, so the batch counts as committed, but it still queues behind earlier
        // ones. An event raised just after a property write therefore does not overtake that
        // write.
        room.outbox.push_back(Batch{true, std::move(sends)});
        Flush(room);
        return;
    }
    room.outbox.push_back(Batch{false, std::move(sends)});
    Batch* batch = &room.outbox.back();
    // A deque keeps its elements in place when pushed at the back and popped at the front.
    storage_.Commit(std::move(ops),
                    [this, alive = alive_, name = room.row.name, gen = room.generation, batch](bool ok) {
                        // A room can be closed and loaded again under the same name while a commit
                        // is running. The generation tells the two apart, and only when it matches
                        // does batch still point into a living outbox.
                        if (!*alive) return;
                        Room* r = LoadedRoom(name);
                        if (!r || r->generation != gen) return;
                        if (!ok) return FailRoom(name, gen);
                        batch->committed = true;
                        Flush(*r);
                    });
}

// Sends from the front and stops at the first batch still waiting. If A is pending and B is
// committed, B stays; once A commits, both go out, A first.
void RoomEngine::Flush(Room& room) {
    while (!room.outbox.empty() && room.outbox.front().committed) {
        std::vector<std::function<void()>> sends = std::move(room.outbox.front().sends);
        // The batch leaves the queue before its functions run, so a nested Flush cannot run them a
        // second time.
        room.outbox.pop_front();
        for (auto& s : sends) s();
    }
}

// Memory is now ahead of the store, so the loaded room is thrown away instead of repaired. Its
// outbox goes with it, and the messages waiting there are never sent.
void RoomEngine::FailRoom(const std::string& name, uint64_t gen) {
    auto it = rooms_.find(name);
    if (it == rooms_.end() || it->second->generation != gen) return;
    LogError("room " + name + " closed: a commit failed");
    for (auto& [nr, a] : it->second->actors) {
        if (!a.client) continue;
        if (Client* c = FindClient(a.client)) {
            // Unlinking the client first means that its later OnDisconnect finds no room and
            // writes nothing to the store.
            c->room.clear();
            c->actor = 0;
        }
        transport_.Close(a.client, wire::closecode::InternalError, "room closed");
    }
    rooms_.erase(it);
    // What the store holds is the truth now: the next join reads it back.
    auto e = index_.find(name);
    if (e != index_.end()) e->second.loaded = false;
}

// Rebuilds a room from its stored rows. Undecodable properties are dropped, and the caller has to
// set the generation and the idle time.
std::unique_ptr<RoomEngine::Room> RoomEngine::FromStored(const StoredRoom& s) const {
    auto room = std::make_unique<Room>();
    room->row = s.room;
    for (const auto& [k, bytes] : s.props) {
        if (auto v = wire::DecodeValue(bytes)) {
            room->props[k] = *v;
            // The size is the key length plus the encoded length, the same measure FinishCreate
            // and SetProperties use. The three must stay alike or the byte limit drifts.
            room->propBytes += k.size() + bytes.size();
        }
    }
    for (const ActorRow& row : s.actors) {
        Actor a;
        a.nr = row.nr;
        a.userId = row.userId;
        a.nickname = row.nickname;
        a.inactive = true;  // nobody is connected to a room that was just read back
        auto p = s.actorProps.find(row.nr);
        if (p != s.actorProps.end())
            for (const auto& [k, bytes] : p->second)
                if (auto v = wire::DecodeValue(bytes)) a.props[k] = *v;
        room->actors[row.nr] = std::move(a);
    }
    return room;
}

// A new generation makes callbacks from an earlier load of this room harmless.
void RoomEngine::Restore(const std::string& name, const StoredRoom& stored) {
    auto room = FromStored(stored);
    room->generation = ++generations_;
    // Nobody is active yet, so the idle time starts now. If the join that caused the load is
    // refused, Tick can unload the room again.
    room->emptySince = lastNowMs_;
    rooms_[name] = std::move(room);
    index_[name].loaded = true;
}

// Checks name and password, then hashes the password if there is one. Without a password
// FinishCreate runs directly with an empty hash, which JoinRoom later takes as no password needed.
void RoomEngine::CreateRoom(Client& c, const Frame& f, int64_t nowMs) {
    if (!c.room.empty()) return Reply(c.id, f, rc::NotAllowedInState, "already in a room");
    auto name = ShortText(f.Param(key::RoomName), kMaxNameLength);
    if (!name) return Reply(c.id, f, rc::InvalidArgument, "room name missing");
    if (index_.count(*name)) return Reply(c.id, f, rc::GameIdExists, "game id already exists");
    auto password = wire::AsString(f.Param(key::Password));
    if (password && password->size() > 256) return Reply(c.id, f, rc::InvalidArgument, "password too long");
    if (!password || password->empty()) return FinishCreate(c.id, f, {});
    c.busy = true;
    const int iterations = settings_.pbkdf2Iterations;
    crypto_.Run([pw = *password, iterations] { return HashPassword(pw, iterations); },
                [this, alive = alive_, id = c.id, f](std::string hash) {
                    if (!*alive) return;
                    Client* cl = FindClient(id);
                    if (!cl) return;
                    cl->busy = false;
                    FinishCreate(id, f, std::move(hash));
                });
}

namespace {

// Checks one property table against the room's or actor's rules; fills the error on refusal.
bool ReadActorProps(const Value* v, std::string& nickname, Table& props, std::string& error) {
    // A missing table is fine and leaves nickname and props as they were.
    if (!v) return true;
    const Table* t = v->Get<Table>();
    // The comma operator sets the error text and returns false in one statement. On refusal props
    // may already hold some entries, so the caller must drop them.
    if (!t) return (error = "actor properties are not a table"), false;
    for (const auto& [k, val] : *t) {
        if (const uint8_t* b = ByteKey(k)) {
            if (*b != wire::actorkey::Nickname || !val.Is<std::string>() ||
                val.Get<std::string>()->size() > 128)
                return (error = "actor property not allowed"), false;
            nickname = *val.Get<std::string>();
        } else if (!val.IsNull()) {
            // Null values are skipped, because a new actor has nothing for them to delete.
            props[*TextKey(k)] = val;
        }
    }
    return true;
}

}  // namespace

// Builds the room apart from the shared maps and puts it in place only after every check has
// passed, so a refusal leaves no trace. The frame is taken by value because it may come from a
// callback.
void RoomEngine::FinishCreate(ClientId id, Frame f, std::string passwordHash) {
    Client* c = FindClient(id);
    if (!c) return;
    if (!c->room.empty()) return Reply(id, f, rc::NotAllowedInState, "already in a room");
    // CreateRoom has already checked that the name is present and within length, so it is read
    // without a test.
    const std::string name = *wire::AsString(f.Param(key::RoomName));
    // Another client may have taken the name while the password was being hashed.
    if (index_.count(name)) return Reply(id, f, rc::GameIdExists, "game id already exists");
    auto room = std::make_unique<Room>();
    room->row.name = name;
    room->row.passwordHash = std::move(passwordHash);
    if (const Value* v = f.Param(key::RoomProperties)) {
        const Table* t = v->Get<Table>();
        if (!t) return Reply(id, f, rc::InvalidArgument, "room properties are not a table");
        for (const auto& [k, val] : *t) {
            if (const std::string* s = TextKey(k)) {
                if (val.IsNull()) continue;
                room->propBytes += s->size() + wire::EncodeValue(val).size();
                room->props[*s] = val;
                continue;
            }
            // A key that is not text must be a byte, so this pointer is not null.
            const uint8_t b = *ByteKey(k);
            if (b == wire::roomkey::MaxPlayers && val.Is<int32_t>() && *val.Get<int32_t>() >= 0 &&
                *val.Get<int32_t>() <= 255) {
                room->row.maxPlayers = *val.Get<int32_t>();
            } else if (b == wire::roomkey::IsOpen && val.Is<bool>()) {
                room->row.open = *val.Get<bool>();
            } else if (b == wire::roomkey::IsVisible && val.Is<bool>()) {
                room->row.visible = *val.Get<bool>();
            } else if (b == wire::roomkey::LobbyKeys && val.Is<wire::Array>() &&
                       val.Get<wire::Array>()->size() <= kMaxLobbyKeys) {
                for (const Value& k2 : *val.Get<wire::Array>()) {
                    auto s = ShortText(&k2, 64);
                    if (!s) return Reply(id, f, rc::InvalidArgument, "lobby key is not a text");
                    room->row.lobbyKeys.push_back(*s);
                }
            } else {
                // Reached for an unknown byte key as well as for a known one with the wrong type
                // or range, such as a MaxPlayers of 256.
                return Reply(id, f, rc::InvalidArgument, "room property not allowed");
            }
        }
    }
    if (room->props.size() > settings_.maxRoomProperties || room->propBytes > settings_.maxRoomBytes)
        return Reply(id, f, rc::InvalidArgument, "room properties too large");
    Actor a;
    a.nr = 1;
    a.userId = c->userId;
    a.client = id;
    std::string error;
    if (!ReadActorProps(f.Param(key::ActorProperties), a.nickname, a.props, error))
        return Reply(id, f, rc::InvalidArgument, error);
    if (a.props.size() > settings_.maxActorProperties)
        return Reply(id, f, rc::InvalidArgument, "actor properties too large");
    // The creator takes number 1, so the next to join gets 2.
    room->row.nextActor = 2;
    room->generation = ++generations_;
    // Room, properties and creator go to the store in one commit, so the creator's answer waits
    // for all of them together.
    std::vector<StoreOp> ops{StoreOp::PutRoom(room->row)};
    for (const auto& [k, v] : room->props)
        ops.push_back(StoreOp::PutProp(name, std::get<std::string>(k), wire::EncodeValue(v)));
    ops.push_back(StoreOp::PutActor(name, ActorRow{a.nr, a.userId, a.nickname, false}));
    for (const auto& [k, v] : a.props)
        ops.push_back(StoreOp::PutActorProp(name, a.nr, *TextKey(k), wire::EncodeValue(v)));
    room->actors[a.nr] = std::move(a);
    // The room lives on the heap, so this reference stays valid when the pointer to it moves into
    // rooms_.
    Room& r = *room;
    rooms_[name] = std::move(room);
    c->room = name;
    c->actor = 1;
    c->inLobby = false;
    lobby_.erase(id);
    const bool lobbyNews = UpdateIndex(r);
    // UpdateIndex has just made the entry, which reserves the name. It is marked uncommitted to
    // keep the room out of lobby lists until the first send below sets it back.
    index_[name].committed = false;
    LogInfo("room " + name + " created by " + c->userId);
    const Actor& creator = r.actors.at(1);
    Frame response;
    response.kind = FrameKind::Response;
    response.code = f.code;
    response.params = EntryParams(r, creator);
    const Frame join = EventFrame(ev::Join, {{key::ActorNr, Value(1)},
                                             {key::ActorProperties, Value(ActorTable(creator))},
                                             {key::ActorList, Value(ActorNumbers(r))}});
    // The order matters: the room becomes listable, the creator gets the answer, then its own join
    // event, and only then the lobby and the hooks hear of it.
    std::vector<std::function<void()>> sends{[this, name] {
                                                 auto e = index_.find(name);
                                                 if (e != index_.end()) e->second.committed = true;
                                             },
                                             [this, id, response] { transport_.Send(id, response); },
                                             [this, id, join] { transport_.Send(id, join); }};
    if (lobbyNews) sends.push_back([this, name] { LobbyBroadcast(name); });
    sends.push_back([this, name, userId = creator.userId, nick = creator.nickname, max = r.row.maxPlayers,
                     props = r.props] { hooks_->MemberJoined(name, 1, userId, nick, max, props); });
    Gate(r, std::move(ops), std::move(sends));
}

// May run up to three times for one request: first, after the room is loaded, and after the
// password is verified. Each run starts from the top, since the room may have filled or closed
// meanwhile. passwordChecked is true only on the run after verification.
void RoomEngine::JoinRoom(Client& c, const Frame& f, int64_t nowMs, bool passwordChecked) {
    if (!c.room.empty()) return Reply(c.id, f, rc::NotAllowedInState, "already in a room");
    auto name = ShortText(f.Param(key::RoomName), kMaxNameLength);
    if (!name) return Reply(c.id, f, rc::InvalidArgument, "room name missing");
    auto entry = index_.find(*name);
    if (entry == index_.end()) return Reply(c.id, f, rc::GameDoesNotExist, "game does not exist");
    Room* room = LoadedRoom(*name);
    if (!room) {
        IndexEntry& e = entry->second;
        // Requests that arrive during a load wait in the index entry. Only the first of them
        // starts a read, and one result serves them all.
        e.waiting.emplace_back(c.id, f);
        c.busy = true;
        if (e.loading) return;
        e.loading = true;
        storage_.Load(*name, [this, alive = alive_, n = *name](bool ok, std::optional<StoredRoom> stored) {
            if (!*alive) return;
            auto it = index_.find(n);
            if (it == index_.end()) return;
            // The list is moved out before anything else, because the entry may be erased and the
            // resumed joins may touch it again.
            std::vector<std::pair<ClientId, Frame>> waiting = std::move(it->second.waiting);
            it->second.waiting.clear();
            it->second.loading = false;
            if (ok && stored)
                Restore(n, *stored);
            else if (ok)
                index_.erase(it);
            for (auto& [id, request] : waiting) {
                Client* cl = FindClient(id);
                if (!cl) continue;
                cl->busy = false;
                if (!ok)
                    Reply(id, request, rc::InternalError, "room could not be read");
                else
                    JoinRoom(*cl, request, lastNowMs_, false);
            }
        });
        return;
    }
    std::string nickname;
    Table props;
    std::string error;
    if (!ReadActorProps(f.Param(key::ActorProperties), nickname, props, error))
        return Reply(c.id, f, rc::InvalidArgument, error);
    // Membership goes by user id, not by connection. That is how a returning user finds the old
    // actor under a new client id.
    Actor* member = nullptr;
    for (auto& [nr, a] : room->actors)
        if (a.userId == c.userId) member = &a;
    std::vector<StoreOp> ops;
    // A returning member keeps its number and properties and skips the open, capacity and password
    // checks, as it passed those when it first joined. Only a new, non-empty nickname is taken
    // over.
    if (member) {
        if (!member->inactive) return Reply(c.id, f, rc::AlreadyActive, "already active in this room");
        member->inactive = false;
        member->client = c.id;
        if (!nickname.empty()) member->nickname = nickname;
        ops.push_back(
            StoreOp::PutActor(*name, ActorRow{member->nr, member->userId, member->nickname, false}));
    } else {
        if (wire::AsBool(f.Param(key::RejoinOnly)).value_or(false))
            return Reply(c.id, f, rc::RejoinerNotFound, "not a member of this room");
        if (!room->row.open) return Reply(c.id, f, rc::GameClosed, "game closed");
        // Inactive members count as well, because their places are kept for them. With maxPlayers
        // 4, three active and one inactive member make the room full for a newcomer; with 0 the
        // limit is 255.
        const size_t cap = room->row.maxPlayers > 0 ? static_cast<size_t>(room->row.maxPlayers) : kMaxMembers;
        if (room->actors.size() >= std::min(cap, kMaxMembers))
            return Reply(c.id, f, rc::GameFull, "game full");
        if (props.size() > settings_.maxActorProperties)
            return Reply(c.id, f, rc::InvalidArgument, "actor properties too large");
        if (!room->row.passwordHash.empty() && !passwordChecked) {
            auto password = wire::AsString(f.Param(key::Password));
            if (!password || password->empty() || password->size() > 256)
                return Reply(c.id, f, rc::WrongPassword, "wrong password");
            // The checks above come before this costly step, so a full or closed room costs no
            // hashing.
            c.busy = true;
            crypto_.Run(
                [pw = *password, hash = room->row.passwordHash] {
                    return VerifyPassword(pw, hash) ? std::string("1") : std::string("0");
                },
                [this, alive = alive_, id = c.id, f](std::string result) {
                    if (!*alive) return;
                    Client* cl = FindClient(id);
                    if (!cl) return;
                    cl->busy = false;
                    if (result != "1") return Reply(id, f, rc::WrongPassword, "wrong password");
                    // If the room was unloaded during the check, this run queues for a load, and
                    // the resumed join verifies the password again.
                    JoinRoom(*cl, f, lastNowMs_, true);
                });
            return;
        }
        Actor a;
        // Numbers are not reused when a member leaves. The raised counter is stored with the actor
        // in the same commit, so this also holds after a reload.
        a.nr = room->row.nextActor++;
        a.userId = c.userId;
        a.nickname = nickname;
        a.client = c.id;
        a.props = std::move(props);
        ops.push_back(StoreOp::PutRoom(room->row));
        ops.push_back(StoreOp::PutActor(*name, ActorRow{a.nr, a.userId, a.nickname, false}));
        for (const auto& [k, v] : a.props)
            ops.push_back(StoreOp::PutActorProp(*name, a.nr, *TextKey(k), wire::EncodeValue(v)));
        member = &(room->actors[a.nr] = std::move(a));
    }
    // Minus one marks the room as in use; Tick ignores negative values.
    room->emptySince = -1;
    c.room = *name;
    c.actor = member->nr;
    c.inLobby = false;
    lobby_.erase(c.id);
    const bool lobbyNews = UpdateIndex(*room);
    Frame response;
    response.kind = FrameKind::Response;
    response.code = f.code;
    response.params = EntryParams(*room, *member);
    const Frame join = EventFrame(ev::Join, {{key::ActorNr, Value(member->nr)},
                                             {key::ActorProperties, Value(ActorTable(*member))},
                                             {key::ActorList, Value(ActorNumbers(*room))},
                                             {key::MasterActorNr, Value(Master(*room))}});
    // The receivers are fixed now, when the change happens, and not when the commit returns.
    // Somebody who joins in between already gets this state in the answer to their own join. The
    // joining client is in the list too.
    std::vector<ClientId> receivers;
    for (const auto& [nr, a] : room->actors)
        if (!a.inactive && a.client) receivers.push_back(a.client);
    std::vector<std::function<void()>> sends{[this, id = c.id, response] { transport_.Send(id, response); },
                                             [this, receivers, join] {
                                                 for (ClientId r : receivers) transport_.Send(r, join);
                                             }};
    if (lobbyNews) sends.push_back([this, n = *name] { LobbyBroadcast(n); });
    sends.push_back([this, n = *name, nr = member->nr, userId = member->userId, nick = member->nickname,
                     max = room->row.maxPlayers,
                     props = room->props] { hooks_->MemberJoined(n, nr, userId, nick, max, props); });
    Gate(*room, std::move(ops), std::move(sends));
}

// Keeps the actor and its place but cuts the link to the client. The caller must then refresh the
// idle time and the index.
void RoomEngine::DeactivateActor(Room& room, Actor& a, int64_t nowMs, std::vector<StoreOp>& ops) {
    a.inactive = true;
    a.client = 0;
    ops.push_back(StoreOp::PutActor(room.row.name, ActorRow{a.nr, a.userId, a.nickname, true}));
    // Clearing the choice lets Master fall back to another active actor. Someone who comes back
    // does not regain the role through it.
    if (room.row.masterActor == a.nr) {
        room.row.masterActor = 0;
        ops.push_back(StoreOp::PutRoom(room.row));
    }
}

// A client either gives up its place, which deletes the actor, or leaves as inactive and may
// rejoin under the same number. The client is unlinked at once, while the answer waits for the
// commit.
void RoomEngine::LeaveRoom(Client& c, const Frame& f, int64_t nowMs) {
    Room* room = CurrentRoom(c);
    if (!room) return Reply(c.id, f, rc::NotAllowedInState, "not in a room");
    const bool inactive = wire::AsBool(f.Param(key::IsInactive)).value_or(false);
    const int32_t nr = c.actor;
    std::vector<StoreOp> ops;
    if (inactive) {
        DeactivateActor(*room, room->actors.at(nr), nowMs, ops);
    } else {
        room->actors.erase(nr);
        ops.push_back(StoreOp::DeleteActor(room->row.name, nr));
        if (room->row.masterActor == nr) {
            room->row.masterActor = 0;
            ops.push_back(StoreOp::PutRoom(room->row));
        }
    }
    c.room.clear();
    c.actor = 0;
    // Has to come after the actor is removed or deactivated, otherwise the leaver would still
    // count as active.
    if (Master(*room) == 0) room->emptySince = nowMs;
    const bool lobbyNews = UpdateIndex(*room);
    std::map<uint8_t, Value> params{{key::ActorNr, Value(nr)}, {key::MasterActorNr, Value(Master(*room))}};
    if (inactive) params[key::IsInactive] = true;
    const Frame leave = EventFrame(ev::Leave, params);
    // The leaver is already gone from the active actors, so it gets the reply but not the leave
    // event.
    std::vector<ClientId> receivers;
    for (const auto& [n, a] : room->actors)
        if (!a.inactive && a.client) receivers.push_back(a.client);
    std::vector<std::function<void()>> sends{[this, id = c.id, f, n = room->row.name] {
                                                 Reply(id, f, rc::Ok, {}, {{key::RoomName, Value(n)}});
                                             },
                                             [this, receivers, leave] {
                                                 for (ClientId r : receivers) transport_.Send(r, leave);
                                             }};
    if (lobbyNews) sends.push_back([this, n = room->row.name] { LobbyBroadcast(n); });
    sends.push_back([this, n = room->row.name, nr, inactive] { hooks_->MemberLeft(n, nr, !inactive); });
    Gate(*room, std::move(ops), std::move(sends));
}

// A lost connection is treated as an inactive leave, so the user can return. Calling it again for
// the same id does nothing, because the client is no longer in the map.
void RoomEngine::OnDisconnect(ClientId id, int64_t nowMs) {
    lastNowMs_ = nowMs;
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    // Moved out before the erase because its room and actor number are needed below. From here on
    // pending callbacks for this id find no client.
    Client c = std::move(it->second);
    clients_.erase(it);
    lobby_.erase(id);
    Room* room = CurrentRoom(c);
    if (!room) return;
    auto a = room->actors.find(c.actor);
    if (a == room->actors.end()) return;
    std::vector<StoreOp> ops;
    DeactivateActor(*room, a->second, nowMs, ops);
    if (Master(*room) == 0) room->emptySince = nowMs;
    const bool lobbyNews = UpdateIndex(*room);
    const Frame leave = EventFrame(ev::Leave, {{key::ActorNr, Value(c.actor)},
                                               {key::IsInactive, Value(true)},
                                               {key::MasterActorNr, Value(Master(*room))}});
    std::vector<ClientId> receivers;
    for (const auto& [n, other] : room->actors)
        if (!other.inactive && other.client) receivers.push_back(other.client);
    std::vector<std::function<void()>> sends{[this, receivers, leave] {
        for (ClientId r : receivers) transport_.Send(r, leave);
    }};
    if (lobbyNews) sends.push_back([this, n = room->row.name] { LobbyBroadcast(n); });
    sends.push_back([this, n = room->row.name, nr = c.actor] { hooks_->MemberLeft(n, nr, false); });
    Gate(*room, std::move(ops), std::move(sends));
}

// Works in three passes: check the fixed fields, compare the expected values, then work out the
// new sizes. The room is written only after all three have passed. Target 0 means the room, and
// otherwise it must be the caller's own actor.
void RoomEngine::SetProperties(Client& c, const Frame& f) {
    Room* room = CurrentRoom(c);
    if (!room) return Reply(c.id, f, rc::NotAllowedInState, "not in a room");
    const Value* pv = f.Param(key::Properties);
    const Table* props = pv ? pv->Get<Table>() : nullptr;
    if (!props) return Reply(c.id, f, rc::InvalidArgument, "properties missing");
    const int32_t target = static_cast<int32_t>(wire::AsInteger(f.Param(key::TargetActorNr)).value_or(0));
    if (target != 0 && target != c.actor)
        return Reply(c.id, f, rc::InvalidOperation, "only the own actor's properties can be written");
    // This variable shares its name with the ev namespace. Names before :: are looked up without
    // regard to variables, so ev::PropertiesChanged below still works.
    const Value* ev = f.Param(key::ExpectedValues);
    const Table* expected = ev ? ev->Get<Table>() : nullptr;
    if (ev && !expected) return Reply(c.id, f, rc::InvalidArgument, "expected values are not a table");
    const int64_t webFlags = wire::AsInteger(f.Param(key::WebFlags)).value_or(0);
    Actor* actor = target ? &room->actors.at(c.actor) : nullptr;
    Table& current = actor ? actor->props : room->props;

    // Check everything first: a refused write changes nothing.
    RoomRow row = room->row;
    std::string nickname = actor ? actor->nickname : std::string();
    for (const auto& [k, val] : *props) {
        if (TextKey(k)) continue;
        const uint8_t b = *ByteKey(k);
        bool ok = false;
        if (actor) {
            ok = b == wire::actorkey::Nickname && val.Is<std::string>() &&
                 val.Get<std::string>()->size() <= 128;
            if (ok) nickname = *val.Get<std::string>();
        } else if (b == wire::roomkey::IsOpen && val.Is<bool>()) {
            row.open = *val.Get<bool>();
            ok = true;
        } else if (b == wire::roomkey::IsVisible && val.Is<bool>()) {
            row.visible = *val.Get<bool>();
            ok = true;
        } else if (b == wire::roomkey::MaxPlayers && val.Is<int32_t>() && *val.Get<int32_t>() >= 0 &&
                   *val.Get<int32_t>() <= 255) {
            row.maxPlayers = *val.Get<int32_t>();
            ok = true;
        } else if (b == wire::roomkey::MasterActor && val.Is<int32_t>()) {
            auto m = room->actors.find(*val.Get<int32_t>());
            // Only an active member can be made master, as Master would pass over an inactive one
            // anyway.
            ok = m != room->actors.end() && !m->second.inactive;
            if (ok) row.masterActor = m->first;
        } else if (b == wire::roomkey::LobbyKeys && val.Is<wire::Array>() &&
                   val.Get<wire::Array>()->size() <= kMaxLobbyKeys) {
            row.lobbyKeys.clear();
            ok = true;
            for (const Value& k2 : *val.Get<wire::Array>()) {
                auto s = ShortText(&k2, 64);
                if (!s)
                    ok = false;
                else
                    row.lobbyKeys.push_back(*s);
            }
        }
        if (!ok) return Reply(c.id, f, rc::InvalidArgument, "property not allowed");
    }
    if (expected) {
        // Compare and set: the write goes through only if each named property still has the
        // expected value. An expected null means the property must not exist, which lets one of
        // several clients claim a key first.
        for (const auto& [k, want] : *expected) {
            const std::string* s = TextKey(k);
            if (!s) return Reply(c.id, f, rc::InvalidArgument, "expected values take text keys");
            auto it = current.find(*s);
            const bool match =
                want.IsNull() ? it == current.end() : (it != current.end() && it->second == want);
            if (!match) return Reply(c.id, f, rc::CasRefused, "expected values do not match");
        }
    }
    // Works out the totals as if the write were done. With 3 properties, replacing one gives 3 - 1
    // + 1 = 3 and deleting one gives 2.
    size_t count = current.size();
    size_t bytes = room->propBytes;
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;
    for (const auto& [k, val] : *props) {
        const std::string* s = TextKey(k);
        if (!s) continue;
        auto it = current.find(*s);
        if (it != current.end()) {
            --count;
            // The minimum keeps the unsigned total from wrapping below zero. Bytes are tracked for
            // room properties only.
            if (!actor) bytes -= std::min(bytes, s->size() + wire::EncodeValue(it->second).size());
        }
        if (val.IsNull()) {
            // A null value deletes the property. Deleting one that does not exist is accepted and
            // changes no total.
            changes.emplace_back(*s, std::nullopt);
        } else {
            std::string enc = wire::EncodeValue(val);
            ++count;
            if (!actor) bytes += s->size() + enc.size();
            changes.emplace_back(*s, std::move(enc));
        }
    }
    const size_t maxCount = actor ? settings_.maxActorProperties : settings_.maxRoomProperties;
    if (count > maxCount || bytes > settings_.maxRoomBytes)
        return Reply(c.id, f, rc::InvalidArgument, "properties full");

    std::vector<StoreOp> ops;
    const std::string& name = room->row.name;
    for (auto& [k, enc] : changes) {
        const Value& val = props->at(k);
        if (!enc) {
            current.erase(k);
            ops.push_back(actor ? StoreOp::DeleteActorProp(name, c.actor, k) : StoreOp::DeleteProp(name, k));
        } else {
            current[k] = val;
            ops.push_back(actor ? StoreOp::PutActorProp(name, c.actor, k, std::move(*enc))
                                : StoreOp::PutProp(name, k, std::move(*enc)));
        }
    }
    if (!actor) room->propBytes = bytes;
    // The writer is connected, so its row is stored as active.
    if (actor && nickname != actor->nickname) {
        actor->nickname = nickname;
        ops.push_back(StoreOp::PutActor(name, ActorRow{actor->nr, actor->userId, actor->nickname, false}));
    }
    if (!(row == room->row)) {
        room->row = row;
        ops.push_back(StoreOp::PutRoom(row));
    }
    const bool lobbyNews = UpdateIndex(*room);
    // A write with expected values is also echoed to the writer, who thus sees it in the same
    // order as everyone else. After a plain write the writer gets just the reply.
    const bool all = expected != nullptr;
    const Frame changed = EventFrame(ev::PropertiesChanged, {{key::Properties, Value(*props)},
                                                             {key::TargetActorNr, Value(target)},
                                                             {key::ActorNr, Value(c.actor)}});
    std::vector<ClientId> receivers;
    for (const auto& [n, a] : room->actors)
        if (!a.inactive && a.client && (all || a.client != c.id)) receivers.push_back(a.client);
    std::vector<std::function<void()>> sends{[this, id = c.id, f] { Reply(id, f, rc::Ok); },
                                             [this, receivers, changed] {
                                                 for (ClientId r : receivers) transport_.Send(r, changed);
                                             }};
    if (lobbyNews) sends.push_back([this, name] { LobbyBroadcast(name); });
    if (webFlags)
        sends.push_back([this, name, actorNr = c.actor, target, p = *props] {
            hooks_->ForwardedWrite(name, actorNr, target, p);
        });
    Gate(*room, std::move(ops), std::move(sends));
}

// Passes an event on to the members without storing it. A success gets no reply; only refusals are
// answered.
void RoomEngine::RaiseEvent(Client& c, const Frame& f) {
    Room* room = CurrentRoom(c);
    if (!room) return Reply(c.id, f, rc::NotAllowedInState, "not in a room");
    const auto code = wire::AsInteger(f.Param(key::EventCode));
    if (!code || *code < 0 || *code > ev::MaxCustom) return Reply(c.id, f, rc::InvalidArgument, "event code");
    // Without a receiver group the sender is left out.
    const int64_t group = wire::AsInteger(f.Param(key::ReceiverGroup)).value_or(wire::receivers::Others);
    if (group != wire::receivers::Others && group != wire::receivers::All)
        return Reply(c.id, f, rc::InvalidArgument, "receiver group");
    std::map<uint8_t, Value> params{{key::ActorNr, Value(c.actor)}};
    if (const Value* d = f.Param(key::Data)) params[key::Data] = *d;
    const Frame event = EventFrame(static_cast<uint8_t>(*code), std::move(params));
    std::vector<ClientId> receivers;
    for (const auto& [n, a] : room->actors)
        if (!a.inactive && a.client && (group == wire::receivers::All || a.client != c.id))
            receivers.push_back(a.client);
    std::vector<std::function<void()>> sends{[this, receivers, event] {
        for (ClientId r : receivers) transport_.Send(r, event);
    }};
    if (wire::AsInteger(f.Param(key::WebFlags)).value_or(0))
        sends.push_back([this, name = room->row.name, actorNr = c.actor, event] {
            const Value* d = event.Param(key::Data);
            hooks_->ForwardedEvent(name, actorNr, event.code, d ? *d : Value());
        });
    // With no store operations the event goes out at once, unless an earlier change of this room
    // is still being committed.
    Gate(*room, {}, std::move(sends));
}

// Answers with two lists of the same length as the request, matched by position. An unknown or
// non-text id gives false and an empty room name, so the positions stay aligned.
void RoomEngine::FindFriends(Client& c, const Frame& f) {
    const Value* v = f.Param(key::FriendIds);
    const wire::Array* ids = v ? v->Get<wire::Array>() : nullptr;
    if (!ids || ids->size() > settings_.maxFriends) return Reply(c.id, f, rc::InvalidArgument, "friend ids");
    // The pointers lead into clients_ and hold only for this call. If a user has several
    // connections, the last one visited counts.
    std::map<std::string, const Client*> byUser;
    for (const auto& [id, other] : clients_)
        if (other.authenticated) byUser[other.userId] = &other;
    wire::Array online, rooms;
    for (const Value& idv : *ids) {
        const std::string* s = idv.Get<std::string>();
        auto it = s ? byUser.find(*s) : byUser.end();
        online.push_back(it != byUser.end());
        std::string roomName;
        if (it != byUser.end() && !it->second->room.empty()) {
            auto e = index_.find(it->second->room);
            // The name of a hidden room is not given away: the friend shows as online, with an
            // empty room.
            if (e != index_.end() && e->second.row.visible) roomName = it->second->room;
        }
        rooms.push_back(roomName);
    }
    Reply(c.id, f, rc::Ok, {},
          {{key::FriendOnline, Value(std::move(online))}, {key::FriendRooms, Value(std::move(rooms))}});
}

// Does not mark the client as busy, so several calls may run at once. The call's name is sent back
// with the result to help the client match them.
void RoomEngine::WebCall(Client& c, const Frame& f) {
    auto name = ShortText(f.Param(key::RpcName), 128);
    if (!name) return Reply(c.id, f, rc::InvalidArgument, "web call name missing");
    const Value* p = f.Param(key::RpcParams);
    hooks_->Call(
        c.userId, *name, p ? *p : Value(),
        [this, alive = alive_, id = c.id, f, n = *name](int32_t code, std::string message, Value result) {
            if (!*alive || !FindClient(id)) return;
            Reply(id, f, code, std::move(message),
                  {{key::RpcName, Value(n)}, {key::RpcParams, std::move(result)}});
        });
}

// Drops rooms that have had no active member for emptyRoomTtlMs. A room with inactive members is
// only unloaded and stays in the index, so the next join loads it again.
void RoomEngine::Tick(int64_t nowMs) {
    lastNowMs_ = nowMs;
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        Room& r = *it->second;
        // A room with a waiting outbox is kept, since a commit still has to report back to it.
        // With a lifetime of 60000, a room empty since 100000 goes at the first tick from 160000
        // on.
        const bool idle = Master(r) == 0 && r.outbox.empty() && r.emptySince >= 0 &&
                          nowMs - r.emptySince >= settings_.emptyRoomTtlMs;
        if (!idle) {
            ++it;
            continue;
        }
        // A copy is needed because the map's own key is destroyed with the entry below, while the
        // name is still used afterwards.
        const std::string name = it->first;
        if (r.actors.empty()) {
            // Nobody can come back to a room without members: it goes for good.
            storage_.Commit({StoreOp::DeleteRoom(name)}, [](bool) {});
            index_.erase(name);
            hooks_->RoomRemoved(name);
            LogInfo("room " + name + " removed");
        } else {
            index_[name].loaded = false;
            LogInfo("room " + name + " unloaded");
        }
        const bool removed = !index_.count(name);
        it = rooms_.erase(it);
        // The index entry is already gone, so the broadcast finds nothing and sends a removal row.
        if (removed) LobbyBroadcast(name);
    }
}

}  // namespace server
