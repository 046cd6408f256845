#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/wire/Value.h"
#include "server/Store.h"

namespace server {

using ClientId = uint64_t;

// Where the engine's frames go. Sending to a client that has gone is a no-op.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual void Send(ClientId client, const wire::Frame& frame) = 0;
    virtual void Close(ClientId client, uint16_t code, const std::string& reason) = 0;
};

// The durability gate's other side: Commit applies one batch of changes as a transaction; done(false)
// when it failed. Load reads one room back. Both answer later, on the engine's thread.
class RoomStorage {
  public:
    virtual ~RoomStorage() = default;
    virtual void Commit(std::vector<StoreOp> ops, std::function<void(bool ok)> done) = 0;
    virtual void Load(const std::string& room,
                      std::function<void(bool ok, std::optional<StoredRoom>)> done) = 0;
};

// Runs slow checks (token HMACs, password hashes) off the engine's thread; done runs on it.
class CryptoRunner {
  public:
    virtual ~CryptoRunner() = default;
    virtual void Run(std::function<std::string()> work, std::function<void(std::string result)> done) = 0;
};

// The game's web service, filled by a later service: web calls and web-forwarded writes and events.
class WebHooks {
  public:
    virtual ~WebHooks() = default;
    using Reply = std::function<void(int32_t returnCode, std::string message, wire::Value result)>;
    virtual void Call(const std::string& userId, const std::string& name, const wire::Value& params,
                      Reply reply);
    virtual void ForwardedWrite(const std::string& room, int32_t actor, int32_t target,
                                const wire::Table& props) {}
    virtual void ForwardedEvent(const std::string& room, int32_t actor, uint8_t code,
                                const wire::Value& data) {}
    // Room membership, so that the service knows whose lists a room belongs to: a creation, join or
    // rejoin (with the room's properties at that moment), a departure (for good or as inactive member)
    // and the end of a room.
    virtual void MemberJoined(const std::string& room, int32_t actor, const std::string& userId,
                              const std::string& nickname, int32_t maxPlayers, const wire::Table& roomProps) {
    }
    virtual void MemberLeft(const std::string& room, int32_t actor, bool forGood) {}
    virtual void RoomRemoved(const std::string& room) {}
};

struct EngineSettings {
    std::string appId;
    std::string appVersion = "1.2.5";
    std::string tokenKey;
    int pbkdf2Iterations = 200000;
    int64_t emptyRoomTtlMs = 60000;
    int messagesPerSecond = 100;
    size_t maxRoomProperties = 2048;
    size_t maxRoomBytes = 8u << 20;
    size_t maxActorProperties = 64;
    size_t maxLobbyRows = 500;
    size_t maxFriends = 200;
    // Seconds since the epoch for token expiry; the real clock unless a test sets its own.
    std::function<int64_t()> nowSeconds;
};

// The room service: authentication, lobby, rooms, actors, properties and events. One thread calls it
// (no locks inside); every change is committed through RoomStorage before anything it sends leaves.
class RoomEngine {
  public:
    RoomEngine(EngineSettings settings, Transport& transport, RoomStorage& storage, CryptoRunner& crypto,
               WebHooks* hooks = nullptr);
    ~RoomEngine();

    // The rooms the store holds at start (ListRooms), so that the lobby and joins know them.
    void SetKnownRooms(const std::vector<StoredRoom>& rooms);

    void OnConnect(ClientId client, int64_t nowMs);
    void OnFrame(ClientId client, const wire::Frame& frame, int64_t nowMs);
    void OnDisconnect(ClientId client, int64_t nowMs);
    // Unloads rooms that stayed without an active member for the empty-room time.
    void Tick(int64_t nowMs);

    size_t LoadedRoomCount() const { return rooms_.size(); }
    size_t KnownRoomCount() const { return index_.size(); }
    size_t ClientCount() const { return clients_.size(); }

    struct Actor {
        int32_t nr = 0;
        std::string userId;
        std::string nickname;
        bool inactive = false;
        ClientId client = 0;
        wire::Table props;
    };
    struct Batch {
        bool committed = false;
        std::vector<std::function<void()>> sends;
    };
    struct Room {
        RoomRow row;
        wire::Table props;  // text keys only
        size_t propBytes = 0;
        std::map<int32_t, Actor> actors;
        std::deque<Batch> outbox;
        int64_t emptySince = -1;
        uint64_t generation = 0;
    };

  private:
    struct Client {
        ClientId id = 0;
        bool authenticated = false;
        bool busy = false;  // a check is running on the crypto pool or a room is loading
        std::string userId;
        bool inLobby = false;
        std::string room;
        int32_t actor = 0;
        double tokens = 0;
        int64_t refilledAt = 0;
    };
    struct IndexEntry {
        RoomRow row;
        wire::Table listed;
        int32_t members = 0;
        bool loaded = false;
        bool loading = false;
        bool committed = true;  // false while the creation is still on its way to the store
        std::vector<std::pair<ClientId, wire::Frame>> waiting;
    };

    void Handle(Client& c, const wire::Frame& f, int64_t nowMs);
    void Authenticate(Client& c, const wire::Frame& f);
    void JoinLobby(Client& c, const wire::Frame& f);
    void CreateRoom(Client& c, const wire::Frame& f, int64_t nowMs);
    void FinishCreate(ClientId id, wire::Frame f, std::string passwordHash);
    void JoinRoom(Client& c, const wire::Frame& f, int64_t nowMs, bool passwordChecked);
    void LeaveRoom(Client& c, const wire::Frame& f, int64_t nowMs);
    void SetProperties(Client& c, const wire::Frame& f);
    void RaiseEvent(Client& c, const wire::Frame& f);
    void FindFriends(Client& c, const wire::Frame& f);
    void WebCall(Client& c, const wire::Frame& f);

    void Reply(ClientId id, const wire::Frame& request, int32_t rc, std::string message = {},
               std::map<uint8_t, wire::Value> params = {});
    Client* FindClient(ClientId id);
    Room* CurrentRoom(Client& c);
    Room* LoadedRoom(const std::string& name);

    // Queues sends behind the room's earlier ones; with ops, they wait for their commit.
    void Gate(Room& room, std::vector<StoreOp> ops, std::vector<std::function<void()>> sends);
    void Flush(Room& room);
    void FailRoom(const std::string& name, uint64_t generation);

    void DeactivateActor(Room& room, Actor& a, int64_t nowMs, std::vector<StoreOp>& ops);
    int32_t Master(const Room& room) const;
    wire::Table RoomTable(const Room& room) const;
    wire::Table ActorTable(const Actor& a) const;
    wire::Array ActorNumbers(const Room& room) const;
    std::map<uint8_t, wire::Value> EntryParams(const Room& room, const Actor& a) const;
    // Refreshes the room's lobby row; true when lobby clients should hear of it.
    bool UpdateIndex(const Room& room);
    void LobbyBroadcast(const std::string& name);
    wire::Table LobbyRow(const std::string& name, const IndexEntry& e, bool removed) const;
    bool Listed(const IndexEntry& e) const { return e.row.open && e.row.visible; }
    void Restore(const std::string& name, const StoredRoom& stored);
    std::unique_ptr<Room> FromStored(const StoredRoom& stored) const;

    EngineSettings settings_;
    Transport& transport_;
    RoomStorage& storage_;
    CryptoRunner& crypto_;
    WebHooks defaultHooks_;
    WebHooks* hooks_;
    std::map<ClientId, Client> clients_;
    std::map<std::string, IndexEntry> index_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    std::set<ClientId> lobby_;
    uint64_t generations_ = 0;
    int64_t lastNowMs_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace server
